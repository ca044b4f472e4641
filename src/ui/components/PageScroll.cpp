/*
 * Wraps a page in a margin-free layout holding one scroll area, which `prepare` sets up.
 */
#include "ui/components/PageScroll.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace PageScroll {

QScrollArea *install(QWidget *page)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    prepare(scroll);
    outer->addWidget(scroll);
    return scroll;
}

void prepare(QScrollArea *scroll)
{
    // The content widget is resized to the viewport, so with the horizontal bar off it takes the
    // visible width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
}

} // namespace PageScroll
