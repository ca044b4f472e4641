/*
 * Builds the borderless link button and makes screen readers treat it as a link. The constructor
 * registers an accessibility factory once per process. That factory gives each LinkButton a
 * LinkAccessible, which reports the Link role and uses the button's visible text as its name when
 * no accessible name is set.
 */
#include "ui/about/LinkButton.h"

#include "ui/components/ClickAccessible.h"
#include "ui/components/PaletteFollow.h"
#include "ui/components/Style.h"

#include <QAccessible>

namespace {

class LinkAccessible : public ClickAccessible {
public:
    explicit LinkAccessible(LinkButton *link) : ClickAccessible(link, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override
    {
        // An explicit accessible name wins, and only an empty one falls back to the label, so a
        // button labelled "Privacy" is read as "Privacy".
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->text();
        return ClickAccessible::text(kind);
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("LinkButton") && object && object->isWidgetType())
        return new LinkAccessible(static_cast<LinkButton *>(object));
    return nullptr;
}

} // namespace

LinkButton::LinkButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    // The function-local static runs the lambda once, so building many buttons still installs the
    // factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    PaletteFollow::setStyleSheet(this, [](const QWidget *surroundings) {
        return QStringLiteral("QPushButton { border: none; padding: 0; color: %1; }"
                              "QPushButton:hover { text-decoration: underline; }")
            .arg(Style::linkText(surroundings).name());
    });
}
