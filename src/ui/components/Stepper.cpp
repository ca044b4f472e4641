/*
 * Gives a spin box a step that every way of changing the value respects, and gives screen readers
 * a view of it. The first constructor call installs an accessibility factory for the whole
 * process, and each constructor drops any plain interface already cached for its widget. After
 * that, Qt asks the factory and gets a StepperAccessible. That interface reads and edits text
 * through the spin box's line edit. Its increase and decrease actions go through stepUp and
 * stepDown, and so reach stepBy. Typed text is snapped to a step in valueFromText.
 */
#include "ui/components/Stepper.h"

#include "ui/components/StepGrid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// Read as Qt reads a spin box (its text through its field), with the step
// that Qt leaves out, and increase and decrease that step by it.
class StepperAccessible : public QAccessibleWidget,
                          public QAccessibleValueInterface,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
public:
    explicit StepperAccessible(Stepper *stepper)
        : QAccessibleWidget(stepper, QAccessible::SpinBox)
    {
    }

    // Each base is cast separately so that the pointer handed back points at the right subobject
    // under multiple inheritance. Other interface types fall back to the widget's defaults.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface *>(this);
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface *>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface *>(this);
        default:
            return QAccessibleWidget::interface_cast(type);
        }
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return stepper()->text();
        return QAccessibleWidget::text(kind);
    }

    // Actions.
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // The step actions are offered only while the value can change, and doAction checks the
        // same condition again because a host may call it with an older list of actions.
        if (stepper()->isEnabled() && !stepper()->isReadOnly())
            names << increaseAction() << decreaseAction();
        return names;
    }
    void doAction(const QString &action) override
    {
        if (!stepper()->isEnabled() || stepper()->isReadOnly())
            return;
        if (action == increaseAction())
            stepper()->stepUp();
        else if (action == decreaseAction())
            stepper()->stepDown();
        else
            QAccessibleWidget::doAction(action);
    }

    // Value.
    QVariant currentValue() const override { return stepper()->value(); }
    // Non-numeric input, NaN and infinity are rejected. The value is clamped as a double before it
    // becomes an int, so 1e12 with a maximum of 100 gives 100 instead of overflowing. With a
    // minimum of 0 and a step of 5, 12.6 rounds to 13 and snaps to 15.
    void setCurrentValue(const QVariant &value) override
    {
        bool ok = false;
        const double wanted = value.toDouble(&ok);
        if (!ok || !std::isfinite(wanted))
            return;
        const double within = std::clamp(wanted, double(stepper()->minimum()), double(stepper()->maximum()));
        stepper()->setValue(stepper()->nearestStep(int(std::lround(within))));
    }
    QVariant maximumValue() const override { return stepper()->maximum(); }
    QVariant minimumValue() const override { return stepper()->minimum(); }
    QVariant minimumStepSize() const override { return stepper()->singleStep(); }

    // Text: the field's, which Qt gives no reading of its own inside a spin box.
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        // A line edit has at most one selection, so index 0 is the only one that exists.
        if (index == 0 && field()->hasSelectedText()) {
            *start = field()->selectionStart();
            *end = field()->selectionEnd();
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            field()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        // QLineEdit::setSelection takes a start and a length, so the length is found as end minus
        // start.
        if (index == 0)
            field()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int start, int end) const override { return field()->text().mid(start, end - start); }
    int characterCount() const override { return int(field()->text().size()); }
    // From the cursor's own rectangle, moved along by the text between it and `offset`.
    QRect characterRect(int offset) const override
    {
        // An offset past the end gives an empty mid(), which returns an empty rectangle.
        const QString all = field()->text();
        const QString character = all.mid(offset, 1);
        if (offset < 0 || character.isEmpty())
            return QRect();
        const QFontMetrics metrics(field()->font());
        const QRect cursor = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // With the cursor at 3 and its x at 40, offset 1 lies at 40 + width("a") - width("abc").
        // The result is then mapped to screen coordinates.
        const int x = cursor.x() + metrics.horizontalAdvance(all.left(offset)) -
                      metrics.horizontalAdvance(all.left(field()->cursorPosition()));
        const QRect local(x, cursor.y(), metrics.horizontalAdvance(character), cursor.height());
        return local.translated(field()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = field()->mapFromGlobal(point);
        // A point outside the field answers -1, meaning no character.
        if (!field()->rect().contains(local))
            return -1;
        return field()->inputMethodQuery(Qt::ImCursorPosition, QPointF(local)).toInt();
    }
    void scrollToSubstring(int start, int end) override
    {
        // The line edit scrolls to keep its cursor in view. Moving to the end and then to the
        // start leaves the start of the range showing.
        field()->setCursorPosition(end);
        field()->setCursorPosition(start);
    }
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = *end = offset;
        return QString();
    }
    // Edits go in as typing does, so the box reads them when the host leaves it.
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString &text) override
    {
        field()->setCursorPosition(offset);
        field()->insert(text);
    }
    void replaceText(int start, int end, const QString &text) override
    {
        // The selection is replaced by the insert, just as typing over it would.
        field()->setSelection(start, end - start);
        field()->insert(text);
    }

private:
    // widget() is the Stepper passed to the constructor, so the static_cast holds.
    Stepper *stepper() const { return static_cast<Stepper *>(widget()); }
    QLineEdit *field() const { return stepper()->field(); }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    // Any other object gets nullptr, so Qt builds its own interface for it.
    if (auto *stepper = qobject_cast<Stepper *>(object))
        return new StepperAccessible(stepper);
    return nullptr;
}

} // namespace

Stepper::Stepper(QWidget *parent)
    : QSpinBox(parent)
{
    // Initialising a function-local static runs the install once per process, however many
    // steppers are made.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    // One made while this was still a plain spin box goes, so the next one asked for is ours.
    QAccessibleInterface *earlier = QAccessible::queryAccessibleInterface(this);
    if (earlier && !dynamic_cast<StepperAccessible *>(earlier))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(earlier));
}

int Stepper::nearestStep(int value, int step, int min, int max)
{
    return int(StepGrid::nearest(value, step, min, max));
}

void Stepper::stepBy(int steps)
{
    // Text typed and not yet taken is read first, onto a step, by the spin box itself.
    const QString shown = value() == minimum() && !specialValueText().isEmpty()
                              ? specialValueText()
                              : prefix() + textFromValue(value()) + suffix();
    // The shown text is rebuilt the way the spin box displays its value. A mismatch means there is
    // typed text that has not been taken yet.
    if (text() != shown) {
        QSpinBox::stepBy(steps);
        return;
    }
    // Otherwise the value moves from where it stands along the step grid.
    setValue(int(StepGrid::next(value(), steps, singleStep(), minimum(), maximum())));
    // The text is selected after each step when the style asks for it.
    if (style()->styleHint(QStyle::SH_SpinBox_SelectOnStep, nullptr, this))
        selectAll();
}

int Stepper::valueFromText(const QString &text) const
{
    // The text is parsed by the spin box, then snapped. With a minimum of 0 and a step of 5, "12"
    // becomes 10 and "13" becomes 15.
    return nearestStep(QSpinBox::valueFromText(text));
}
