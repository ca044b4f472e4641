/*
 * Maps the symbol names the views use to code points of an icon font, each with a fallback
 * character, and draws those symbols into labels and icons. The table and one shared State live in
 * function-local statics: the state records whether loading was tried, whether it worked and which
 * font family it gave. `text`, `font` and the glyph drawing first call `fontAvailable`, which runs
 * `load` once with `defaultFontPaths` unless `load` ran earlier, so a direct `load` call picks
 * other paths. The icon engine at the bottom draws on first paint and caches the result until the
 * ink changes.
 */
#include "ui/components/Icons.h"

#include "ui/components/Decorative.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOption>

namespace Icons {

namespace {

// `codepoint` is the glyph in the icon font; `fallback` is a UTF-8 character drawn in the
// application font when that font is missing.
struct Entry {
    char32_t codepoint;
    const char *fallback;
};

// Code points from the font package's own codepoint list (its scss variables).
const QHash<QString, Entry> &table()
{
    // Built once, on the first call. Several names share a glyph, e.g. "paperplane" and
    // "paperplane.fill" both map to 0xe163.
    static const QHash<QString, Entry> entries = {
        // sections
        {QStringLiteral("sun.max"), {0xe430, "☀"}},
        {QStringLiteral("calendar"), {0xe935, "▦"}},
        {QStringLiteral("square.stack.3d.up"), {0xe53b, "≡"}},
        {QStringLiteral("clock"), {0xe8b5, "◷"}},
        {QStringLiteral("chart.bar.doc.horizontal"), {0xe801, "▤"}},
        {QStringLiteral("chart.xyaxis.line"), {0xe6e1, "↗"}},
        {QStringLiteral("chart.bar"), {0xe26b, "▥"}},
        // toolbar and actions
        {QStringLiteral("paperplane"), {0xe163, "➤"}},
        {QStringLiteral("paperplane.fill"), {0xe163, "➤"}},
        // The palette's symbol: a keyboard, as Linux keys have no command key.
        {QStringLiteral("command"), {0xe312, "⌨"}},
        {QStringLiteral("arrow.clockwise"), {0xe5d5, "⟳"}},
        {QStringLiteral("arrow.triangle.2.circlepath"), {0xe627, "⟳"}},
        {QStringLiteral("link"), {0xe157, "🔗"}},
        {QStringLiteral("plus"), {0xe145, "+"}},
        {QStringLiteral("minus"), {0xe15b, "−"}},
        {QStringLiteral("minus.circle.fill"), {0xe15c, "⊖"}},
        {QStringLiteral("trash"), {0xe872, "🗑"}},
        {QStringLiteral("xmark"), {0xe5cd, "✕"}},
        {QStringLiteral("xmark.circle"), {0xe5c9, "⊗"}},
        {QStringLiteral("checkmark"), {0xe5ca, "✓"}},
        {QStringLiteral("doc.on.doc"), {0xe14d, "⧉"}},
        {QStringLiteral("plus.square.on.square"), {0xe02e, "⧉"}},
        {QStringLiteral("magnifyingglass"), {0xe8b6, "⌕"}},
        {QStringLiteral("line.3.horizontal.decrease.circle"), {0xe152, "≡"}},
        {QStringLiteral("wand.and.stars"), {0xe663, "✦"}},
        {QStringLiteral("ellipsis"), {0xe5d3, "…"}},
        {QStringLiteral("chevron.right.2"), {0xeac9, "»"}},
        {QStringLiteral("chevron.left.2"), {0xeac3, "«"}},
        {QStringLiteral("chevron.down.2"), {0xead0, "⌄"}},
        {QStringLiteral("gearshape"), {0xe8b8, "⚙"}},
        {QStringLiteral("power"), {0xe8ac, "⏻"}},
        {QStringLiteral("safari"), {0xe87a, "◎"}},
        {QStringLiteral("globe"), {0xe80b, "◍"}},
        {QStringLiteral("macwindow"), {0xe051, "▭"}},
        {QStringLiteral("menubar.rectangle"), {0xe069, "▭"}},
        {QStringLiteral("sidebar.right"), {0xf114, "▯"}},
        {QStringLiteral("envelope"), {0xe158, "✉"}},
        {QStringLiteral("star.fill"), {0xe838, "★"}},
        // states
        {QStringLiteral("exclamationmark.triangle.fill"), {0xe002, "⚠"}},
        {QStringLiteral("wifi.slash"), {0xe648, "⚠"}},
        {QStringLiteral("wifi.exclamationmark"), {0xe1da, "⚠"}},
        {QStringLiteral("checkmark.circle.fill"), {0xe86c, "✔"}},
        {QStringLiteral("info.circle"), {0xe88e, "ⓘ"}},
        {QStringLiteral("questionmark.bubble"), {0xe94c, "?"}},
        {QStringLiteral("bell.badge"), {0xe7f7, "🔔"}},
        {QStringLiteral("bell.slash"), {0xe7f6, "🔕"}},
        {QStringLiteral("arrow.down.circle"), {0xf181, "↓"}},
        {QStringLiteral("arrow.forward.circle"), {0xeaaa, "→"}},
        // calendar and meetings
        {QStringLiteral("calendar.badge.exclamationmark"), {0xe615, "!"}},
        {QStringLiteral("calendar.badge.checkmark"), {0xe614, "✓"}},
        {QStringLiteral("calendar.badge.clock"), {0xe616, "◷"}},
        {QStringLiteral("clock.badge.questionmark"), {0xf1bb, "?"}},
        {QStringLiteral("cup.and.saucer"), {0xe541, "☕"}},
        {QStringLiteral("sparkles"), {0xe65f, "✦"}},
        {QStringLiteral("video"), {0xe04b, "▶"}},
        {QStringLiteral("video.fill"), {0xe04b, "▶"}},
        {QStringLiteral("phone.fill"), {0xe0cd, "✆"}},
        {QStringLiteral("mappin.and.ellipse"), {0xe55f, "⌖"}},
        {QStringLiteral("text.bubble.fill"), {0xe0ca, "✎"}},
        // people
        {QStringLiteral("person"), {0xe7fd, "☺"}},
        {QStringLiteral("person.badge.key"), {0xe73c, "⚿"}},
        {QStringLiteral("person.crop.circle"), {0xe853, "☺"}},
        {QStringLiteral("person.crop.square"), {0xe851, "☺"}},
        {QStringLiteral("person.fill.questionmark"), {0xf106, "?"}},
    };
    return entries;
}

// `loaded` means a load was attempted, not that it succeeded; `available` and `family` are set
// together, only by a successful load.
struct State {
    bool loaded = false;
    bool available = false;
    QString family;
};

State &state()
{
    static State s;
    return s;
}

// A failed attempt is not retried, because `load` leaves `loaded` true either way.
void ensureLoaded()
{
    if (!state().loaded)
        load(defaultFontPaths());
}

} // namespace

// The path found through the standard data locations comes first, then the fixed system path; both
// may name the same file, which is harmless because `load` stops at the first success.
QStringList defaultFontPaths()
{
    const QString relative = QStringLiteral("fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
    QStringList paths;
    const QString located = QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
    if (!located.isEmpty())
        paths << located;
    paths << QStringLiteral("/usr/share/") + relative;
    return paths;
}

bool load(const QStringList &candidates)
{
    State &s = state();
    // Reset before any check, so a second call replaces the earlier result. Because `loaded` is
    // set first, a call made before a GUI application exists keeps the fallback for later calls as
    // well, until `load` runs again.
    s.loaded = true;
    s.available = false;
    s.family.clear();
    // Font loading needs a GUI application; without one the fallback stays in force.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    for (const QString &path : candidates) {
        if (path.isEmpty() || !QFile::exists(path))
            continue;
        // A file that fails to register (id below 0) or has no families is skipped and the next
        // candidate is tried.
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!families.isEmpty()) {
            // The file's first family is the one used.
            s.family = families.first();
            s.available = true;
            return true;
        }
    }
    return false;
}

bool fontAvailable()
{
    ensureLoaded();
    return state().available;
}

char32_t codepoint(const QString &symbol)
{
    const auto it = table().constFind(symbol);
    return it == table().constEnd() ? 0 : it->codepoint;
}

QStringList symbols()
{
    // Hash keys come out in no fixed order; sorting gives a stable alphabetical list.
    QStringList names = table().keys();
    names.sort();
    return names;
}

// Three cases: font loaded and name known gives the glyph; name known without the font gives the
// fallback character; an unknown name gives a bullet in either case.
QString text(const QString &symbol)
{
    const auto it = table().constFind(symbol);
    if (fontAvailable() && it != table().constEnd()) {
        const char32_t cp = it->codepoint;
        return QString::fromUcs4(&cp, 1);
    }
    if (it != table().constEnd())
        return QString::fromUtf8(it->fallback);
    return QStringLiteral("•");
}

QFont font(qreal pointSize)
{
    // A size of zero or below becomes 12 points.
    QFont f = fontAvailable() ? QFont(state().family) : QApplication::font();
    f.setPointSizeF(pointSize > 0 ? pointSize : 12);
    return f;
}

void apply(QLabel *label, const QString &symbol, qreal pointSize, const QColor &color, const QString &meaning)
{
    Decorative::mark(label);
    label->setAccessibleName(meaning);
    // Plain text, so a glyph or fallback character is never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font(pointSize));
    label->setText(text(symbol));
    label->setAlignment(Qt::AlignCenter);
    // An invalid colour leaves the palette alone and the label keeps its inherited text colour;
    // the tone overload relies on this.
    if (color.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
}

void apply(QLabel *label, const QString &symbol, qreal pointSize, Style::Tone tone, const QString &meaning)
{
    apply(label, symbol, pointSize, QColor(), meaning);
    // The colour step is skipped by passing an invalid colour, so the tone set here is not
    // overwritten.
    Style::setForeground(label, std::move(tone));
}

} // namespace Icons

namespace {

// With the icon font the glyph is set to the full pixel size; the fallback character uses three
// quarters of it (32 gives 24 px) to leave a margin. The point size passed to `font` is replaced
// by the pixel size.
QPixmap drawGlyph(const QString &symbol, const QColor &ink, int pixelSize)
{
    QPixmap pixmap(pixelSize, pixelSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont f = Icons::fontAvailable() ? Icons::font(12) : QApplication::font();
    f.setPixelSize(Icons::fontAvailable() ? pixelSize : pixelSize * 3 / 4);
    painter.setFont(f);
    painter.setPen(ink);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, Icons::text(symbol));
    painter.end();
    return pixmap;
}

// Draws the glyph the first time something shows the icon: a window full of
// actions then costs nothing at start, and the icon font loads on first paint.
class GlyphIconEngine : public QIconEngine {
public:
    GlyphIconEngine(QString symbol, QColor color, int pixelSize)
        : m_symbol(std::move(symbol)), m_color(std::move(color)), m_pixelSize(pixelSize)
    {
    }

    // The copy also carries the cached pixmap and its ink.
    QIconEngine *clone() const override { return new GlyphIconEngine(*this); }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // Square and never larger than the drawn size: with 32, a request of 64×48 gives 32×32,
        // and 16×24 gives 16×16.
        return QSize(m_pixelSize, m_pixelSize).scaled(size.boundedTo(QSize(m_pixelSize, m_pixelSize)),
                                                      Qt::KeepAspectRatio);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Without a colour of its own it wears the palette's text, which a
        // desktop turning dark changes under it.
        const QColor ink = m_color.isValid() ? m_color : QApplication::palette().color(QPalette::WindowText);
        // Redrawn only when nothing is cached or the ink differs, e.g. after the palette switches
        // to dark.
        if (m_base.isNull() || ink != m_baseInk) {
            m_base = drawGlyph(m_symbol, ink, m_pixelSize);
            m_baseInk = ink;
        }
        QPixmap shown = m_base;
        const QSize wanted = actualSize(size, mode, state);
        // Only ever scales down, since `actualSize` caps the size at the cached one.
        if (wanted != shown.size())
            shown = shown.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Only the disabled mode changes the image; the on and off states draw alike.
        if (mode == QIcon::Disabled) {
            QStyleOption option;
            option.palette = QApplication::palette();
            shown = QApplication::style()->generatedIconPixmap(QIcon::Disabled, shown, &option);
        }
        return shown;
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The request is in device pixels: a 16×16 rect at ratio 2 asks for 32×32, which is then
        // shown as 16×16 logical pixels.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap shown = pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state);
        shown.setDevicePixelRatio(ratio);
        const QSize logical = (QSizeF(shown.size()) / ratio).toSize();
        // A smaller result is centred; a 24-pixel icon in that 16×16 rect at ratio 2 becomes 12×12
        // logical, offset by 2 on each side.
        const QRect target(rect.x() + (rect.width() - logical.width()) / 2,
                           rect.y() + (rect.height() - logical.height()) / 2, logical.width(), logical.height());
        painter->drawPixmap(target, shown);
    }

private:
    QString m_symbol;
    QColor m_color;
    int m_pixelSize;
    // Full-size drawing, cached together with the ink it was drawn in (`m_baseInk`).
    QPixmap m_base;
    QColor m_baseInk;
};

} // namespace

namespace Icons {

QIcon icon(const QString &symbol, const QColor &color, int pixelSize)
{
    // Nothing is drawn here; the icon owns the engine and draws on first use.
    return QIcon(new GlyphIconEngine(symbol, color, pixelSize));
}

} // namespace Icons
