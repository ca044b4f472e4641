#include "ui/components/AccessibleRole.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace AccessibleRole {

namespace {

constexpr const char *RoleProperty = "brindaroAccessibleRole";
constexpr const char *PickerProperty = "brindaroNamedPicker";

QString withoutMnemonic(QString text)
{
    text.replace(QLatin1String("&&"), QChar(0x1));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

// A button read as a page tab (selected while checked) or as a link, named by
// its text and pressed by its press action.
class ButtonAsAccessible : public QAccessibleWidget {
public:
    ButtonAsAccessible(QAbstractButton *button, QAccessible::Role role)
        : QAccessibleWidget(button, role)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && button()->accessibleName().isEmpty())
            return withoutMnemonic(button()->text());
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (role() == QAccessible::PageTab) {
            s.selectable = true;
            s.selected = button()->isChecked();
        } else if (role() == QAccessible::Link) {
            s.linked = true;
        }
        return s;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString &action) override
    {
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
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
        s.expanded = picker()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }
    // The list that pops up.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(picker()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == picker()->view() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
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

QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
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
    if (role.toInt() == QAccessible::PageTab || role.toInt() == QAccessible::Link) {
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            return new ButtonAsAccessible(button, QAccessible::Role(role.toInt()));
        return nullptr;
    }
    return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
}

void installFactory()
{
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
    QAccessibleInterface *earlier = QAccessible::queryAccessibleInterface(widget);
    if (earlier && !ours(earlier))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(earlier));
}

void setRole(QWidget *widget, QAccessible::Role role)
{
    installFactory();
    widget->setProperty(RoleProperty, int(role));
    forgetEarlier(widget, [](QAccessibleInterface *iface) {
        return iface->object()->property(RoleProperty).toInt() == int(iface->role());
    });
}

bool isField(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget) ||
           qobject_cast<const QComboBox *>(widget);
}

void markPicker(QWidget *field)
{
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
    segment->setCheckable(true);
    // Qt reads an exclusive checkable button as a radio button.
    segment->setAutoExclusive(true);
}

void makeChoiceGroup(QWidget *row, const QString &label)
{
    setRole(row, QAccessible::Grouping);
    row->setAccessibleName(label);
}

void makeTab(QAbstractButton *tab)
{
    setRole(tab, QAccessible::PageTab);
    tab->setCheckable(true);
    QObject::connect(tab, &QAbstractButton::toggled, tab, [tab] {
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

void makeLink(QAbstractButton *link)
{
    setRole(link, QAccessible::Link);
}

void nameBy(QWidget *field, QLabel *label)
{
    label->setBuddy(field);
    // A value shown as text or a link is read by its own text.
    if (!isField(field))
        return;
    // Screen readers find a buddy only among the label's siblings: the name says it wherever the label sits.
    field->setAccessibleName(withoutMnemonic(label->text()));
    markPicker(field);
}

void name(QWidget *field, const QString &label)
{
    field->setAccessibleName(label);
    markPicker(field);
}

} // namespace AccessibleRole
