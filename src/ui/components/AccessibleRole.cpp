/*
 * Gives widgets the screen-reader interfaces chosen by dynamic properties set on them, through one
 * accessibility factory installed with Qt. The public functions store a role and a kind (plain,
 * choice, link, menu, combined), or a picker flag, on the widget. They then delete any interface
 * Qt already built for it, so the next query reaches the factory. The factory checks the picker
 * flag first, then a page-tab role, then the kind. It builds a PickerAccessible, TabAccessible,
 * ClickAccessible, CombinedAccessible or OwnFocusAccessible, and returns null to leave other
 * widgets to Qt.
 */
#include "ui/components/AccessibleRole.h"

#include "ui/components/ClickAccessible.h"
#include "ui/components/FocusRing.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

namespace AccessibleRole {

namespace {

// The factory reads these properties back each time Qt asks for an interface, so they are the only
// link between a setter and the interface chosen.
constexpr const char *RoleProperty = "brindaroAccessibleRole";
constexpr const char *PickerProperty = "brindaroNamedPicker";
constexpr const char *ModalProperty = "brindaroModal";
// What kind of interface the role property asks for.
constexpr const char *KindProperty = "brindaroAccessibleKind";
// Stored as an int in KindProperty; a widget without that property reads as 0, which is plain.
enum class Kind { plain = 0, choice, link, menu, combined };

// Drops the single ampersands that mark mnemonics and keeps a doubled one as a literal ampersand:
// "Save && &Quit" becomes "Save \x01 &Quit", then "Save \x01 Quit", then "Save & Quit".
QString withoutMnemonic(QString text)
{
    text.replace(QLatin1String("&&"), QChar(0x1));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

// Focused only while it holds the keyboard itself: Qt's reading also calls
// a widget focused when its focus proxy is, and two elements would say so.
class OwnFocusAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Compared with the widget itself, so a widget whose focus proxy holds the keyboard is not
        // reported as focused.
        s.focused = QApplication::focusWidget() == widget();
        // Set by makeModal; added on top of the base state, never cleared here.
        if (widget()->property(ModalProperty).toBool())
            s.modal = true;
        return s;
    }
};

class TabAccessible : public ::ClickAccessible {
public:
    explicit TabAccessible(QAbstractButton *tab)
        : ::ClickAccessible(tab, QAccessible::PageTab)
    {
    }

    // Selected while its pane shows, rather than checked.
    QAccessible::State state() const override
    {
        // Calls QAccessibleWidget::state directly, so any state ClickAccessible computes is passed
        // over.
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = button()->isChecked();
        return s;
    }
    // A tab is pressed, not toggled, whatever its button's checkable flag.
    QStringList actionNames() const override { return QStringList{pressAction()}; }
};

// Qt's own picker on Linux gives its choice as the name; here the name is
// the label and the choice is the value.
class PickerAccessible : public QAccessibleWidget {
public:
    explicit PickerAccessible(QComboBox *picker)
        : QAccessibleWidget(picker, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return picker()->currentText();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // Follows the popup list's visibility; collapsed is its negation, so exactly one of the
        // two is set.
        s.expanded = picker()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }
    // The list that pops up.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        // Only index 0 exists; any other index gives null, matching childCount.
        return index == 0 ? QAccessible::queryAccessibleInterface(picker()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == picker()->view() ? 0 : -1;
    }
    // No hit testing: a point never resolves to the popup list.
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    // Both accepted actions toggle the popup, hiding it when it shows and showing it otherwise;
    // any other action name does nothing.
    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (picker()->view()->isVisible())
            picker()->hidePopup();
        else
            picker()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *picker() const { return static_cast<QComboBox *>(widget()); }
};

bool isControl(const QWidget *widget)
{
    // A label with no Tab focus is no control, so collectControls looks inside it instead.
    return qobject_cast<const QAbstractButton *>(widget) || (widget->focusPolicy() & Qt::TabFocus);
}

// The controls inside `widget`, looked for below the parts that are not controls.
void collectControls(const QWidget *widget, QList<QWidget *> &found)
{
    // Child windows are skipped, and the search stops at each control, so controls nested inside a
    // control are not listed separately.
    for (QObject *child : widget->children()) {
        auto *part = qobject_cast<QWidget *>(child);
        if (!part || part->isWindow())
            continue;
        if (isControl(part))
            found.append(part);
        else
            collectControls(part, found);
    }
}

// An element read by its own name, with only its controls below it.
class CombinedAccessible : public QAccessibleWidget {
public:
    CombinedAccessible(QWidget *element, QAccessible::Role role)
        : QAccessibleWidget(element, role)
    {
    }

    // The controls are gathered again on every call, so count, index and child follow the live
    // widget tree.
    int childCount() const override { return int(controls().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> found = controls();
        return index >= 0 && index < found.size() ? QAccessible::queryAccessibleInterface(found.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        // A child that is not a widget or not among the controls gives -1.
        return int(controls().indexOf(qobject_cast<QWidget *>(child->object())));
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (QWidget *control : controls()) {
            // Returns the first control in tree order whose rectangle holds the point.
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
                iface && iface->rect().contains(x, y))
                return iface;
        }
        return nullptr;
    }
    QStringList actionNames() const override
    {
        auto *button = qobject_cast<QAbstractButton *>(widget());
        // Only an enabled button offers press; any other element has no action.
        return button && button->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &action) override
    {
        auto *button = qobject_cast<QAbstractButton *>(widget());
        if (!button || !button->isEnabled() || action != pressAction())
            return;
        // As the keyboard would press it: focus first.
        FocusRing::focusByKeyboard(button);
        // Clicks only after the focus is moved, so the button behaves as if pressed from the
        // keyboard.
        button->click();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QList<QWidget *> controls() const
    {
        QList<QWidget *> found;
        collectControls(widget(), found);
        return found;
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    // Null leaves non-widget objects to Qt's own interfaces.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // The picker flag is checked before the role, so a marked combo box is read as a picker
    // whatever role it also carries.
    if (widget->property(PickerProperty).toBool()) {
        auto *picker = qobject_cast<QComboBox *>(widget);
        // An editable picker shows its value in its own field: Qt's reading serves.
        if (picker && !picker->isEditable())
            return new PickerAccessible(picker);
        return nullptr;
    }
    const QVariant role = widget->property(RoleProperty);
    if (!role.isValid())
        return nullptr;
    // A page tab is decided by role alone, before the kind; a tab role on a widget that is not a
    // button gets no interface from here.
    if (role.toInt() == QAccessible::PageTab) {
        if (auto *tab = qobject_cast<QAbstractButton *>(widget))
            return new TabAccessible(tab);
        return nullptr;
    }
    const auto accessibleRole = QAccessible::Role(role.toInt());
    // A missing KindProperty reads as 0 and takes the plain case, ending in OwnFocusAccessible.
    switch (Kind(widget->property(KindProperty).toInt())) {
    case Kind::choice:
    case Kind::link:
    case Kind::menu:
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            return new ClickAccessible(button, accessibleRole);
        return nullptr;
    case Kind::combined:
        return new CombinedAccessible(widget, accessibleRole);
    case Kind::plain:
        break;
    }
    return new OwnFocusAccessible(widget, accessibleRole);
}

void installFactory()
{
    // The static is initialised once, so repeated calls register the factory only the first time.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Setting up a control (its text, its first item) already makes Qt's
// interface for it: that one goes, so that the next one asked for is ours.
void forgetEarlier(QWidget *widget, bool (*ours)(QAccessibleInterface *))
{
    // Asking for the interface builds and caches one if none exists; one that is not ours is
    // deleted by its id, so the cache no longer holds it.
    QAccessibleInterface *earlier = QAccessible::queryAccessibleInterface(widget);
    if (earlier && !ours(earlier))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(earlier));
}

void setRole(QWidget *widget, QAccessible::Role role, Kind kind = Kind::plain)
{
    installFactory();
    // Both properties are stored before forgetEarlier runs, because the predicates and the factory
    // read them.
    widget->setProperty(RoleProperty, int(role));
    widget->setProperty(KindProperty, int(kind));
    switch (kind) {
    case Kind::plain:
        // A plain interface counts as ours while its role still equals the stored role; a widget
        // first made a Grouping and later a Dialog has its cached Grouping interface replaced.
        forgetEarlier(widget, [](QAccessibleInterface *iface) {
            return iface->object()->property(RoleProperty).toInt() == int(iface->role());
        });
        break;
    case Kind::choice:
    case Kind::link:
    case Kind::menu:
        forgetEarlier(widget,
                      [](QAccessibleInterface *iface) { return dynamic_cast<ClickAccessible *>(iface) != nullptr; });
        break;
    case Kind::combined:
        forgetEarlier(widget,
                      [](QAccessibleInterface *iface) { return dynamic_cast<CombinedAccessible *>(iface) != nullptr; });
        break;
    }
}

bool isField(const QWidget *widget)
{
    // A combo box counts as a field, so nameBy names it and marks it as a picker.
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget) ||
           qobject_cast<const QComboBox *>(widget);
}

void markPicker(QWidget *field)
{
    // Only combo boxes are marked; any other field is left to Qt's reading.
    if (qobject_cast<QComboBox *>(field)) {
        installFactory();
        field->setProperty(PickerProperty, true);
        forgetEarlier(field,
                      [](QAccessibleInterface *iface) { return dynamic_cast<PickerAccessible *>(iface) != nullptr; });
    }
}

} // namespace

void makeChoice(QAbstractButton *segment)
{
    // Auto-exclusive: checking one segment unchecks its checkable siblings under the same parent.
    segment->setCheckable(true);
    segment->setAutoExclusive(true);
    // Qt's own reading toggles the segment without a click: the picker would not follow.
    setRole(segment, QAccessible::RadioButton, Kind::choice);
}

void makeChoiceGroup(QWidget *row, const QString &label)
{
    // Reads as a Grouping named by the label, like any group.
    makeGroup(row, label);
}

void makeGroup(QWidget *panel, const QString &name)
{
    setRole(panel, QAccessible::Grouping);
    panel->setAccessibleName(name);
}

void makeWindow(QWidget *window)
{
    setRole(window, QAccessible::Window);
}

void makeModal(QWidget *panel, const QString &name)
{
    panel->setProperty(ModalProperty, true);
    setRole(panel, QAccessible::Dialog);
    panel->setAccessibleName(name);
}

void makeLink(QAbstractButton *link)
{
    setRole(link, QAccessible::Link, Kind::link);
}

void makeMenuButton(QToolButton *button)
{
    setRole(button, QAccessible::ButtonMenu, Kind::menu);
}

void combine(QWidget *element, QAccessible::Role role)
{
    setRole(element, role, Kind::combined);
}

void makeTab(QAbstractButton *tab)
{
    setRole(tab, QAccessible::PageTab);
    // Made checkable so that TabAccessible's selected state follows isChecked.
    tab->setCheckable(true);
    QObject::connect(tab, &QAbstractButton::toggled, tab, [tab] {
        // Sent on every toggle, checked or unchecked, and only says the selected flag changed;
        // readers fetch the new value from TabAccessible.
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(tab, changed);
        QAccessible::updateAccessibility(&event);
    });
}

void makeTabList(QWidget *bar)
{
    setRole(bar, QAccessible::PageTabList);
}

void nameBy(QWidget *field, QLabel *label)
{
    // The buddy is set for every control, even one that is then left unnamed.
    label->setBuddy(field);
    // A value shown as text or a link is read by its own text.
    if (!isField(field))
        return;
    // Screen readers find a buddy only among the label's siblings: the name says it wherever the label sits.
    field->setAccessibleName(withoutMnemonic(label->text()));
    // Runs after the name is set, so the picker interface is built with its label as name.
    markPicker(field);
}

void name(QWidget *field, const QString &label)
{
    // Used as given; unlike nameBy, no mnemonic ampersands are removed.
    field->setAccessibleName(label);
    markPicker(field);
}

} // namespace AccessibleRole
