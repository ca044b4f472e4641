/*
 * A read-only QTextEdit that acts as a wrapping label. Its height is measured on a throwaway
 * QTextDocument set up like the widget's own (no margin, the same font, the same wrap mode), so
 * heightForWidth is a pure function of the text, the font and the width. fitHeight pins that
 * height as the minimum on each text, size or font change.
 */
#include "ui/bookings/WrappedText.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QTextDocument>

namespace {

QTextOption wrapping()
{
    QTextOption option;
    // Matches the constructor's setWordWrapMode, so the measured lines break where the shown ones
    // do.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

} // namespace

WrappedText::WrappedText(QWidget *parent, bool selectable)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDocumentMargin(0);
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                       : Qt::NoTextInteraction);
    setFocusPolicy(selectable ? Qt::ClickFocus : Qt::NoFocus);
    setContextMenuPolicy(selectable ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    // Reads as a label on the window's background.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappedText::setText(const QString &text)
{
    // Skips a repeat of the same text only while the document has content, so an empty text always
    // goes through.
    if (text == m_text && !document()->isEmpty())
        return;
    m_text = text;
    setPlainText(text); // never markup: guests write these
    setAccessibleName(text);
    fitHeight();
}

int WrappedText::heightForWidth(int width) const
{
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font());
    doc.setDefaultTextOption(wrapping());
    // An empty text is measured as a single space, so the widget keeps one line's height.
    doc.setPlainText(m_text.isEmpty() ? QStringLiteral(" ") : m_text);
    // Clamped to 1, since a negative text width turns wrapping off and would measure the text as
    // unwrapped lines.
    doc.setTextWidth(std::max(1, width));
    return int(std::ceil(doc.size().height()));
}

QSize WrappedText::sizeHint() const
{
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font());
    doc.setPlainText(m_text.isEmpty() ? QStringLiteral(" ") : m_text);
    const int ideal = int(std::ceil(doc.idealWidth())) + 2;
    // Before the widget has a width, the height is measured at the ideal width, that is, on
    // unwrapped lines.
    return {ideal, heightForWidth(width() > 0 ? width() : ideal)};
}

QSize WrappedText::minimumSizeHint() const
{
    // Any width will do: the text breaks wherever it must.
    return {fontMetrics().averageCharWidth() * 4, fontMetrics().height()};
}

void WrappedText::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    fitHeight();
}

void WrappedText::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitHeight();
}

void WrappedText::fitHeight()
{
    // Layouts that ignore height-for-width still get the lines' height.
    const int wanted = heightForWidth(width());
    // Only on a change, so a resize that keeps the height does not ask for a new layout.
    if (minimumHeight() != wanted) {
        setMinimumHeight(wanted);
        updateGeometry();
    }
}
