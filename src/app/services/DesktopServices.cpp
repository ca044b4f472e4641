/*
 * Static helpers decide what counts as a web address and build mailto links. The system
 * implementation uses them to refuse anything else before handing an address to QDesktopServices,
 * and also fills the clipboard and raises windows.
 */
#include "app/services/DesktopServices.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QWindow>

bool DesktopServices::isWebAddress(const QUrl &url)
{
    // Invalid, relative or hostless addresses are refused before the scheme is looked at; the
    // scheme is lowercased before comparing.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

QUrl DesktopServices::mailLink(const QString &address)
{
    if (address.trimmed().isEmpty())
        return {};
    // Encoded as a whole, so "?", "&" or "#" in the text cannot add headers or a body.
    const QByteArray encoded = QUrl::toPercentEncoding(address.trimmed(), "@");
    // Parsed strictly, so openMail refuses a link that does not come out valid.
    return QUrl(QStringLiteral("mailto:") + QString::fromLatin1(encoded), QUrl::StrictMode);
}

namespace {
class SystemDesktopServices final : public DesktopServices {
public:
    void copy(const QString &text) override
    {
        // Without a clipboard, as with no GUI application, the text is dropped.
        if (auto *clipboard = QGuiApplication::clipboard()) {
            clipboard->clear();
            clipboard->setText(text);
        }
    }

    bool open(const QUrl &url) override
    {
        if (!isWebAddress(url))
            return false;
        return QDesktopServices::openUrl(url);
    }

    bool openMail(const QString &address) override
    {
        const QUrl link = mailLink(address);
        if (link.isEmpty() || !link.isValid())
            return false;
        return QDesktopServices::openUrl(link);
    }

    void bringToFront() override
    {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            // Hidden windows, popups and tooltips are skipped. Minimized windows are restored with
            // their other states kept, then raised and activated.
            if (!window->isVisible() || window->flags().testFlag(Qt::Popup) || window->flags().testFlag(Qt::ToolTip))
                continue;
            if (window->windowStates().testFlag(Qt::WindowMinimized))
                window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
            window->raise();
            window->requestActivate();
        }
    }
};
} // namespace

std::shared_ptr<DesktopServices> DesktopServices::system()
{
    static const std::shared_ptr<DesktopServices> services = std::make_shared<SystemDesktopServices>();
    return services;
}
