#include "ui/components/Confirmation.h"

#include "ui/components/Style.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>

#include <algorithm>

namespace {

// Room the window manager takes beside a title: icon and window buttons.
constexpr int titleBarChrome = 180;
constexpr int leastWidth = 380;

} // namespace

namespace Confirmation {

QMessageBox *make(const Texts &texts, QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(texts.title);
    box->setText(texts.question);
    box->setInformativeText(texts.detail);
    // Guest and service texts stay plain: the box's own format does not reach
    // its second label, which would also open links.
    for (QLabel *label : box->findChildren<QLabel *>()) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
        label->setWordWrap(true);
    }

    QPushButton *destroy = box->addButton(texts.destroy, QMessageBox::DestructiveRole);
    destroy->setProperty("confirmationDestroy", true);
    destroy->setAutoDefault(false);
    Style::makeDestructive(destroy);
    QPushButton *keep = box->addButton(QMessageBox::Cancel);
    keep->setText(texts.keep);
    // The way out harms nothing: no style's alarming icon on it.
    keep->setIcon(QIcon());
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);

    // The box sizes itself to its texts; a spacer under them keeps the window
    // wide enough that the window manager shows its whole title.
    const QFontMetrics title(QApplication::font());
    int width = std::max(leastWidth, title.horizontalAdvance(texts.title) + titleBarChrome);
    if (const QScreen *screen = parent ? parent->screen() : QApplication::primaryScreen())
        width = std::min(width, screen->availableGeometry().width() * 2 / 3);
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout())) {
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
        // The box's own margins leave its buttons 4 px from the edge: the desktop's dialog margins instead.
        const QStyle *style = box->style();
        grid->setContentsMargins(style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, box),
                                 style->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, box),
                                 style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, box),
                                 style->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, box));
    }
    return box;
}

QPushButton *destroyButton(const QMessageBox *box)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->property("confirmationDestroy").toBool())
            return qobject_cast<QPushButton *>(button);
    }
    return nullptr;
}

} // namespace Confirmation
