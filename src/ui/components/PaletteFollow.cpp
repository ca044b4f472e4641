#include "ui/components/PaletteFollow.h"

#include <QApplication>
#include <QEvent>
#include <QMap>
#include <QPointer>
#include <QWidget>

namespace PaletteFollow {

namespace {

// A parent before its children: what a child works out from its parent's
// palette reads the new one.
void reachStyleSheets(QWidget *widget)
{
    const QObjectList children = widget->children();
    for (QObject *child : children) {
        auto *below = qobject_cast<QWidget *>(child);
        if (!below || below->isWindow())
            continue;
        if (below->testAttribute(Qt::WA_StyleSheet)) {
            QEvent change(QEvent::ApplicationPaletteChange);
            QCoreApplication::sendEvent(below, &change);
        }
        reachStyleSheets(below);
    }
}

class StyleSheetReach : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window hands the change down while it handles this event, after
        // this filter: the widgets with a style sheet below it follow later,
        // when the palettes around them are new.
        if (event->type() == QEvent::ApplicationPaletteChange && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            QPointer<QWidget> window = static_cast<QWidget *>(watched);
            QMetaObject::invokeMethod(
                this,
                [window] {
                    if (window)
                        reachStyleSheets(window);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

class Follower : public QObject {
public:
    explicit Follower(QWidget *widget)
        : QObject(widget)
        , m_widget(widget)
    {
        widget->installEventFilter(this);
    }

    void set(Aspect aspect, Derive derive)
    {
        if (derive)
            m_derive.insert(aspect, std::move(derive));
        else
            m_derive.remove(aspect);
    }

    void run(Aspect aspect)
    {
        const auto it = m_derive.constFind(aspect);
        if (it != m_derive.constEnd())
            (*it)(m_widget, surroundings());
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // What a derivation sets on the widget's palette sends this again;
        // unchanged the second time, it sends nothing more.
        if (event->type() == QEvent::PaletteChange) {
            const auto derive = m_derive; // a derivation may replace another
            for (const Derive &each : derive)
                each(m_widget, surroundings());
        }
        return false;
    }

private:
    const QWidget *surroundings() const { return m_widget->isWindow() ? nullptr : m_widget->parentWidget(); }

    QWidget *m_widget;
    QMap<Aspect, Derive> m_derive;
};

} // namespace

void install()
{
    static StyleSheetReach *installed = nullptr;
    if (installed || !qApp)
        return;
    installed = new StyleSheetReach(qApp);
    qApp->installEventFilter(installed);
}

void follow(QWidget *widget, Aspect aspect, Derive derive)
{
    Follower *follower = nullptr;
    for (QObject *child : widget->children()) {
        if ((follower = dynamic_cast<Follower *>(child)))
            break;
    }
    if (!follower) {
        if (!derive)
            return;
        follower = new Follower(widget);
    }
    follower->set(aspect, std::move(derive));
    follower->run(aspect);
}

void setStyleSheet(QWidget *widget, std::function<QString(const QWidget *surroundings)> sheet)
{
    follow(widget, Aspect::styleSheet, [sheet = std::move(sheet)](QWidget *styled, const QWidget *surroundings) {
        // The same sheet again would polish the widget anew for nothing.
        const QString text = sheet(surroundings);
        if (styled->styleSheet() != text)
            styled->setStyleSheet(text);
    });
}

} // namespace PaletteFollow
