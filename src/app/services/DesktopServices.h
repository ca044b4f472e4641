#pragma once

#include <QString>
#include <QUrl>

#include <memory>

// Clipboard, browser and window activation. Addresses from the service or a
// guest reach the desktop only through here, and only as http(s).
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // Replaces the clipboard's contents with plain text.
    virtual void copy(const QString &text) = 0;
    // Opens an absolute http or https address; anything else is refused (false).
    virtual bool open(const QUrl &url) = 0;
    // Opens a mail to `address`, built here with the address percent-encoded.
    virtual bool openMail(const QString &address) = 0;
    // Shows, raises and activates the application's windows.
    virtual void bringToFront() = 0;

    // An absolute http(s) address with a host.
    static bool isWebAddress(const QUrl &url);
    // "mailto:" + the percent-encoded address; empty for an empty address.
    static QUrl mailLink(const QString &address);

    // QClipboard, QDesktopServices and the top-level windows.
    static std::shared_ptr<DesktopServices> system();
};
