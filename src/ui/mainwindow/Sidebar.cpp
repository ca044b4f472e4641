/*
 * Builds the sidebar: a list of sections painted row by row by BadgeDelegate, a group of
 * share-link buttons below it, both in one scroll area, and the account footer pinned under them.
 * Model signals schedule the ViewRefresh m_pending, whose callback is refresh; refresh rewrites
 * changed badge counts, reselects the current section and passes the model's share links to
 * updateShareLinks. Picking a row sets the model's section, and the model's sectionChanged selects
 * the matching row, so list and model stay in step. Share rows are kept by m_shareRows, keyed by
 * event type id.
 */
#include "ui/mainwindow/Sidebar.h"

#include "app/AppModel.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/components/AccessibleRole.h"
#include "ui/components/Decorative.h"
#include "ui/components/ElidedLabel.h"
#include "ui/components/HexColor.h"
#include "ui/components/Icons.h"
#include "ui/components/ListFocus.h"
#include "ui/components/PageScroll.h"
#include "ui/components/ServiceText.h"
#include "ui/components/Style.h"
#include "ui/components/TypeDot.h"
#include "ui/mainwindow/AccountFooter.h"
#include "ui/mainwindow/MainWindowLogic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Item data roles start above Qt::UserRole so they never clash with Qt's own: the badge count, the
// section case as an int, and the symbol name the delegate draws.
constexpr int BadgeRole = Qt::UserRole + 1;
constexpr int SectionRole = Qt::UserRole + 2;
constexpr int SymbolRole = Qt::UserRole + 3;
// The highlight of a row stands this far in from the window's edge, and its
// content this far in from the highlight's.
constexpr int rowMargin = 10;
// Share-link rows use the same padding, so their dots start where the section icons do.
constexpr int rowPadding = 8;
constexpr int iconSize = 18;

// The count's capsule: a faint shade of the number's own colour on the
// window; on the selection, which its number reads on only just, a shade
// away from the number, so that it reads the better for it.
QColor badgeFill(const QColor &ink, const QColor &ground)
{
    // The 14 % tint of the number's colour is kept when, laid over the ground, it still leaves the
    // number a contrast of at least 4.5; otherwise an 18 % shade of black or white is used,
    // whichever lies farther from the ink, so white text on a selection gets a darker capsule.
    if (Style::contrast(Style::composite(Style::withAlpha(ink, 0.14), ground), ink) >= 4.5)
        return Style::withAlpha(ink, 0.14);
    const bool lightInk = Style::contrast(ink, Qt::black) > Style::contrast(ink, Qt::white);
    return Style::withAlpha(lightInk ? Qt::black : Qt::white, 0.18);
}

// The whole row: one rounded highlight inset from the edges when selected,
// icon and title in the highlight's text colour, the count badge at the end.
class BadgeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Rows are at least 30 pixels tall, whatever the font alone would ask for.
        size.setHeight(std::max(size.height(), 30));
        return size;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool selected = option.state & QStyle::State_Selected;
        // Inset 10 pixels on each side and one pixel top and bottom, so neighbouring highlights
        // never touch.
        const QRectF row = QRectF(option.rect).adjusted(rowMargin, 1, -rowMargin, -1);
        QPainterPath shape;
        shape.addRoundedRect(row, 6, 6);
        if (selected)
            painter->fillPath(shape, Style::selectionFill(option.widget));
        else if (option.state & QStyle::State_MouseOver)
            painter->fillPath(shape, Style::quaternaryFill(option.widget));
        // The ring shows only while the list itself has focus, not merely because the row holds
        // the list's current index.
        if ((option.state & QStyle::State_HasFocus) && option.widget && option.widget->hasFocus())
            Style::paintFocusRing(*painter, row, 6, option.widget);

        const QColor text = selected ? option.palette.color(QPalette::HighlightedText)
                                     : option.palette.color(QPalette::WindowText);
        // An 18-pixel square starting rowPadding inside the highlight, centred and nudged down a
        // pixel; its glyph comes from the icon font at 13.5 points, blue unless selected.
        const QRect icon(int(row.left()) + rowPadding, option.rect.center().y() - iconSize / 2 + 1, iconSize, iconSize);
        painter->setFont(Icons::font(iconSize * 0.75));
        painter->setPen(selected ? text : Style::blue());
        painter->drawText(icon, Qt::AlignCenter, Icons::text(index.data(SymbolRole).toString()));
        // The title fills from after the icon to the highlight's right edge less padding on both
        // sides, elided at the right; a badge is then painted over its end.
        const QRect title(icon.right() + 1 + rowPadding, option.rect.top(),
                          int(row.right()) - icon.right() - 2 * rowPadding, option.rect.height());
        painter->setFont(option.font);
        painter->setPen(text);
        painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                        title.width()));
        painter->restore();

        // Rows without a count read as 0 too, and 0 draws no capsule at all.
        const int count = index.data(BadgeRole).toInt();
        if (count == 0)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QFont font = Style::weighted(Style::caption(), QFont::DemiBold);
        painter->setFont(font);
        const QString number = QString::number(count);
        const QFontMetrics metrics(font);
        // The number's width plus 12, but never under 20: a 7-pixel digit gives 19, raised to 20,
        // so one digit still sits in a round pill.
        const int w = std::max(metrics.horizontalAdvance(number) + 12, 20);
        const int h = metrics.height() + 2;
        // The capsule's right edge ends about 14 pixels in from the row's, inside the highlight's
        // padding, centred vertically and nudged down a pixel like the icon.
        const QRect badge(option.rect.right() - rowMargin - rowPadding - w + 4, option.rect.center().y() - h / 2 + 1, w, h);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(badge), h / 2.0, h / 2.0);
        const QColor ink = option.palette.color(selected ? QPalette::HighlightedText : QPalette::WindowText);
        // The fill is judged against the ground the row actually sits on: the selection fill when
        // selected, the window colour otherwise.
        painter->fillPath(capsule, badgeFill(ink, selected ? Style::selectionFill(option.widget)
                                                            : option.palette.color(QPalette::Window)));
        painter->setPen(ink);
        painter->drawText(badge, Qt::AlignCenter, number);
        painter->restore();
    }
};

} // namespace

Sidebar::Sidebar(AppModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_list(new QListWidget(this))
    , m_shareLinks(new QWidget(this))
    , m_shareLayout(new QVBoxLayout(m_shareLinks))
    , m_footer(new AccountFooter(model, this))
    , m_pending(new ViewRefresh(this, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("sidebar"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Sections and share links scroll together; the footer stays pinned below them.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sidebarScroll"));
    PageScroll::prepare(scroll);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(4);

    m_list->setObjectName(QStringLiteral("sectionList"));
    m_list->setAccessibleName(QStringLiteral("Sections"));
    ListFocus::install(m_list);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setItemDelegate(new BadgeDelegate(m_list));
    m_list->setIconSize(QSize(18, 18));
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    // One row per section in allCases order; the white pixmap is the icon's Selected variant,
    // though the delegate paints the SymbolRole glyph itself.
    for (const AppSection &section : AppSection::allCases()) {
        QIcon icon = Icons::icon(section.symbol(), Style::blue(), 36);
        icon.addPixmap(Icons::icon(section.symbol(), Qt::white, 36).pixmap(36, 36), QIcon::Selected);
        auto *item = new QListWidgetItem(icon, section.title(), m_list);
        item->setData(SectionRole, int(AppSection::Case(section)));
        item->setData(SymbolRole, section.symbol());
        item->setData(Qt::AccessibleDescriptionRole, accessibilityHint(section));
    }
    // The list is as tall as the frame plus every row's hint plus 4, so it never scrolls by
    // itself; the outer scroll area carries sections and share links together.
    int height = 2 * m_list->frameWidth();
    for (int i = 0; i < m_list->count(); ++i)
        height += m_list->sizeHintForRow(i);
    m_list->setFixedHeight(height + 4);
    layout->addWidget(m_list);

    // Selecting a row selects its section; an empty selection is never taken over.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> selected = m_list->selectedItems();
        // An emptied selection, as a Ctrl-click on the selected row would make, is put back on the
        // next turn of the event loop, not inside this signal.
        if (selected.isEmpty()) {
            QTimer::singleShot(0, this, &Sidebar::selectCurrent);
            return;
        }
        // Single selection leaves at most one row, and its stored case becomes the model's
        // section.
        m_model->setSection(AppSection::Case(selected.first()->data(SectionRole).toInt()));
    });

    m_shareLinks->setObjectName(QStringLiteral("shareLinks"));
    // Share rows stand in from the edge as far as the section highlights; their
    // dots and the header start where the section icons do.
    m_shareLayout->setContentsMargins(rowMargin, 10, rowMargin, 0);
    m_shareLayout->setSpacing(2);
    auto *header = new QLabel(QStringLiteral("Share links"), m_shareLinks);
    header->setObjectName(QStringLiteral("shareLinksHeader"));
    header->setFont(Style::weighted(Style::caption(), QFont::DemiBold));
    header->setContentsMargins(rowPadding, 0, 0, 0);
    Style::setForeground(header, Style::secondaryText);
    m_shareLayout->addWidget(header);
    layout->addWidget(m_shareLinks);
    layout->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto *footerBox = new QVBoxLayout;
    footerBox->setContentsMargins(10, 10, 10, 10);
    footerBox->addWidget(m_footer);
    outer->addLayout(footerBox);

    // The badges follow the snapshot and the clock, the share links also the
    // address and whether the account in use is known.
    connect(model, &AppModel::snapshotChanged, m_pending, &ViewRefresh::schedule);
    connect(model, &AppModel::serverURLChanged, m_pending, &ViewRefresh::schedule);
    connect(model, &AppModel::canActChanged, m_pending, &ViewRefresh::schedule);
    connect(model, &AppModel::ticked, m_pending, &ViewRefresh::schedule);
    // Section changes select directly rather than through m_pending, so the highlight moves at
    // once.
    connect(model, &AppModel::sectionChanged, this, &Sidebar::selectCurrent);
    // Filled once now, so counts, selection and links are there before any signal arrives.
    refresh();
}

QString Sidebar::accessibilityHint(AppSection section)
{
    // "Shortcut " followed by the label of the command that opens this section.
    return QStringLiteral("Shortcut ") + CommandRegistry::shortcutLabel(CommandRegistry::sectionCommand(section));
}

void Sidebar::selectCurrent()
{
    const int current = int(AppSection::Case(m_model->section()));
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        // Skipping a row already selected stops a section set by a click from selecting again and
        // calling setSection a second time.
        if (item->data(SectionRole).toInt() == current && !item->isSelected())
            ListFocus::select(m_list, m_list->indexFromItem(item));
    }
}

void Sidebar::refresh()
{
    const qsizetype upcoming = m_model->upcoming().size();
    const qsizetype today = m_model->today().size();
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        const AppSection section = AppSection::Case(item->data(SectionRole).toInt());
        const int count = MainWindowLogic::badge(section, upcoming, today);
        // Unchanged counts are left alone; the isValid check makes the first run write a 0 too,
        // since an unset role also reads as 0.
        if (item->data(BadgeRole).toInt() == count && item->data(BadgeRole).isValid())
            continue;
        item->setData(BadgeRole, count);
        // Screen readers hear the title and the count, such as "title, 3"; with no count only the
        // title.
        item->setData(Qt::AccessibleTextRole,
                      count ? QStringLiteral("%1, %2").arg(section.title(), QString::number(count)) : section.title());
    }
    selectCurrent();
    updateShareLinks(sidebarShareLinks(*m_model));
}

// One link per active type in the model's order; each is enabled only while the model can act.
QList<Sidebar::ShareLink> sidebarShareLinks(const AppModel &model)
{
    QList<Sidebar::ShareLink> links;
    for (const EventType &type : model.activeTypes())
        links.append({type, model.link(type), model.canAct()});
    return links;
}

namespace {

class ShareLinkRow : public QPushButton {
public:
    // `inset` is the left margin, so the dot lines up with the section icons.
    ShareLinkRow(AppModel *model, int inset, QWidget *parent)
        : QPushButton(parent)
        , m_dot(new TypeDot(Style::gray(), 9, this))
        , m_title(new ElidedLabel(this))
    {
        setObjectName(QStringLiteral("shareLink"));
        // Read as "Copy link for …" once, not again by the title inside.
        AccessibleRole::combine(this, QAccessible::Button);
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(inset, 4, 8, 4);
        row->setSpacing(8);
        row->addWidget(m_dot);
        m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The button's own name says it; read again, the title would come twice.
        Decorative::mark(m_title);
        row->addWidget(m_title, 1);
        auto *link = new QLabel(this);
        Icons::apply(link, QStringLiteral("link"), Style::body().pointSizeF(), Style::withAlpha(Style::gray(), 0.7));
        link->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(link);
        setMinimumHeight(row->sizeHint().height());
        // The guarded pointer makes a click after the model is gone do nothing.
        QPointer<AppModel> guarded = model;
        // The click copies the link for the type last displayed, read at click time, so a row
        // filled again copies its new type.
        connect(this, &QPushButton::clicked, this, [this, guarded] {
            if (guarded)
                guarded->copyLink(m_shown.type);
        });
    }

    void display(const Sidebar::ShareLink &link)
    {
        // m_hasShown makes the first call always apply, even for a link equal to the
        // default-constructed m_shown.
        if (m_hasShown && link == m_shown)
            return;
        m_hasShown = true;
        m_shown = link;
        setProperty("typeId", link.type.id);
        setEnabled(link.enabled);
        m_dot->setColor(HexColor::fromHex(link.type.colorHex));
        m_title->setFullText(link.type.title);
        // The title's own name is cleared; the button's name carries it.
        m_title->setAccessibleName(QString());
        ServiceText::setToolTip(this, QStringLiteral("Copy ") + link.link);
        setAccessibleName(QStringLiteral("Copy link for ") + link.type.title);
        setAccessibleDescription(link.link);
    }

private:
    TypeDot *m_dot;
    ElidedLabel *m_title;
    Sidebar::ShareLink m_shown;
    bool m_hasShown = false;
};

} // namespace

void Sidebar::updateShareLinks(const QList<ShareLink> &links)
{
    // An equal list changes nothing, so a schedule with nothing new leaves every row untouched.
    if (m_shownLinks == links)
        return;
    m_shownLinks = links;
    // The header hides together with the rows when no type is active.
    m_shareLinks->setVisible(!links.isEmpty());
    QList<QString> ids;
    for (const ShareLink &link : links)
        ids.append(link.type.id);
    // sync is given the ids in order, a maker for a new row, and a filler that shows links.at(i)
    // in the row at index i.
    m_shareRows.sync(
        ids, [this](qsizetype) { return new ShareLinkRow(m_model, rowPadding, m_shareLinks); },
        [&links](QWidget *row, qsizetype i) { static_cast<ShareLinkRow *>(row)->display(links.at(i)); });
}
