#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class DesktopServices;

// Icon, name, version, description, the product's links, the maker's card and
// the notice line. Reads only the build information.
class AboutView : public QWidget {
    Q_OBJECT
public:
    explicit AboutView(DesktopServices *desktop, QWidget *parent = nullptr);

    static constexpr int padding = 28;
    static constexpr int spacing = 10;

    struct Link {
        QString objectName;
        QString label;
        QUrl url;
        bool operator==(const Link &) const = default;
    };

    // Its width is fixed, so is its height: a scroll area holding it goes by
    // its least height, which lets the padding give way, not by the one it prefers.
    bool hasHeightForWidth() const override { return false; }

    // "Version 2.0 (200)"; a missing version reads "2.0", a missing build nothing.
    static QString versionLine(const std::optional<QString> &version, const std::optional<QString> &build);
    // Website, Privacy and Terms under the product's site address.
    static QList<Link> productLinks(const QUrl &site);
    // The maker's site, profile, the product and the contact mail link.
    static QList<Link> makerLinks();
    // The product's home: the default service address, never the stored one.
    static QUrl productSite();
    // "© <year> <holder>".
    static QString notice();

private:
    QWidget *linkRow(const QList<Link> &links);
    QWidget *authorCard();

    DesktopServices *m_desktop;
};
