/*
 * Hides widgets from screen readers. hide tags a widget with a dynamic property, and on its first
 * call installs an accessibility factory. The factory answers for tagged widgets with an invisible
 * graphic element that has no text. isHidden reads the same property.
 */
#include "ui/shared/Decorative.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

constexpr char kProperty[] = "brindaroDecorative";

class HiddenElement : public QAccessibleWidget {
public:
    explicit HiddenElement(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
    // An icon font's private code point read aloud means nothing.
    QString text(QAccessible::Text) const override { return {}; }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && object->property(kProperty).toBool())
        return new HiddenElement(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

namespace Decorative {

void hide(QWidget *widget)
{
    // The lambda initialises a function-local static, so it runs once and the factory is installed
    // on the first hide only.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kProperty, true);
}

bool isHidden(const QWidget *widget)
{
    return widget->property(kProperty).toBool();
}

} // namespace Decorative
