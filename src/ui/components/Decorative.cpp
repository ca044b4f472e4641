/*
 * Marks widgets with a dynamic property and, on the first mark, installs an accessibility factory
 * that answers for marked widgets with an interface kept hidden until the widget gets an
 * accessible name. The factory is installed once through a function-local static; is only reads
 * the property.
 */
#include "ui/components/Decorative.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace Decorative {

namespace {

constexpr const char *DecorativeProperty = "brindaroDecorative";

// Without this a glyph label reaches screen readers as a private-use character.
class DecorativeAccessible : public QAccessibleWidget {
public:
    explicit DecorativeAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::NoRole)
    {
    }
    QAccessible::Role role() const override
    {
        // Unnamed, it has no role, so screen readers pass over it; once named it reads as static
        // text.
        return widget()->accessibleName().isEmpty() ? QAccessible::NoRole : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? widget()->accessibleName() : QString();
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (widget()->accessibleName().isEmpty())
            s.invisible = true;
        return s;
    }
};

QAccessibleInterface *decorativeFactory(const QString &, QObject *object)
{
    // Returning null for any other object leaves it to Qt's other factories.
    if (object && object->isWidgetType() && object->property(DecorativeProperty).toBool())
        return new DecorativeAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void mark(QWidget *widget)
{
    // The static's initialiser runs once, so the factory is installed a single time however many
    // widgets are marked.
    static const bool installed = [] {
        QAccessible::installFactory(decorativeFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(DecorativeProperty, true);
}

bool is(const QWidget *widget)
{
    return widget->property(DecorativeProperty).toBool();
}

} // namespace Decorative
