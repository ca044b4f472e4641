#include "ui/components/WheelGuard.h"

#include <QEvent>
#include <QWidget>

namespace {

class Filter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || static_cast<QWidget *>(watched)->hasFocus())
            return false;
        // Unaccepted, the event goes on to the parents: the page scrolls.
        event->ignore();
        return true;
    }
};

} // namespace

namespace WheelGuard {

void install(QWidget *control)
{
    // Wheel focus would hand the control focus by the very turn that should pass it by.
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new Filter(control));
}

} // namespace WheelGuard
