#include "ui/components/PageScroll.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace PageScroll {

QScrollArea *install(QWidget *page)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    return scroll;
}

} // namespace PageScroll
