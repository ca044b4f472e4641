/*
 * Keeps the full text apart from the text QLabel shows and works out the shown text again whenever
 * the width, font, line limit or mode changes. lines() does the work: on one line, or when the
 * text fits, the font metrics elide it; otherwise QTextLayout breaks it at words and the last
 * allowed line takes all the rest, elided at the right. heightForWidth counts those lines, so a
 * label of many lines grows as it wraps. The accessible name holds the full text, so screen
 * readers hear it uncut.
 */
#include "ui/components/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Ignored across, a layout may squeeze it below its text's width, which is what makes room for
    // the ellipsis.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_full = text;
    setAccessibleName(text);
    setToolTip(QString());
    elide();
    updateGeometry();
}

void ElidedLabel::setMaximumLines(int lines)
{
    m_lines = std::max(1, lines);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(m_lines > 1);
    setSizePolicy(policy);
    elide();
    updateGeometry();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    m_mode = mode;
    elide();
}

QStringList ElidedLabel::lines(int width) const
{
    const QFontMetrics metrics(font());
    // A text that fits goes through elidedText too and comes back unchanged.
    if (m_lines == 1 || metrics.horizontalAdvance(m_full) <= width)
        return {metrics.elidedText(m_full, m_mode, std::max(0, width))};
    QStringList result;
    QTextLayout layout(m_full, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(0, width));
        // With three lines, the layout gives the first two and the third takes everything from its
        // start to the end; this last line always ends at the right, whatever the elide mode.
        if (result.size() == m_lines - 1) {
            // The last line takes the rest, cut to fit.
            result.append(metrics.elidedText(m_full.mid(line.textStart()), Qt::ElideRight, std::max(0, width)));
            break;
        }
        result.append(m_full.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return result;
}

int ElidedLabel::heightForWidth(int width) const
{
    const int margins = contentsMargins().left() + contentsMargins().right();
    const int count = int(lines(width - margins).size());
    // One full line height plus one line spacing per further line: three lines at height 16 and
    // spacing 18 give 16 + 36, plus margins.
    return QFontMetrics(font()).lineSpacing() * (count - 1) + QFontMetrics(font()).height() + contentsMargins().top() +
           contentsMargins().bottom();
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QFontMetrics(font()).height()};
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_full) + 2, metrics.height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidedLabel::elide()
{
    const QString shown = lines(contentsRect().width()).join(QLatin1Char('\n'));
    // Skips setText, and the relayout it asks for, when the shown text has not changed.
    if (shown != text())
        setText(shown);
}
