#include "app/ServiceAddresses.h"

#include "core/BuildInfo.h"

#include <QStringList>

namespace {

// Read from the text alone: the address classes of the network library are
// not worth loading it for before anything is sent.
bool isLoopbackHost(const QString &host)
{
    QString address = host.toLower();
    if (address == QLatin1String("localhost") || address == QLatin1String("::1"))
        return true;
    // An IPv4 address written as IPv6 (QUrl gives hosts in canonical form).
    if (address.startsWith(QLatin1String("::ffff:")))
        address = address.mid(7);
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        bool number = false;
        if (part.isEmpty() || part.toUInt(&number) > 255 || !number)
            return false;
    }
    return parts.first().toUInt() == 127;
}

} // namespace

namespace ServiceAddresses {

QUrl baseURL(const QString &serverURL)
{
    const QUrl url(serverURL, QUrl::StrictMode);
    if (url.isValid() && !url.isRelative() && !url.host().isEmpty()) {
        const QString scheme = url.scheme().toLower();
        // Plain http only reaches this computer; the token never crosses a network in the clear.
        if (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host())))
            return url;
    }
    return QUrl(QString::fromUtf8(BuildInfo::defaultServer));
}

bool sameService(const QUrl &base, const QString &recorded)
{
    const QUrl other(recorded, QUrl::StrictMode);
    const auto path = [](const QUrl &url) {
        QString p = url.path(QUrl::FullyEncoded);
        while (p.endsWith(QLatin1Char('/')))
            p.chop(1);
        return p;
    };
    return other.isValid() && base.scheme().compare(other.scheme(), Qt::CaseInsensitive) == 0
        && base.host().compare(other.host(), Qt::CaseInsensitive) == 0
        && base.port(base.scheme() == QLatin1String("https") ? 443 : 80)
               == other.port(other.scheme() == QLatin1String("https") ? 443 : 80)
        && path(base) == path(other);
}

QString typeLink(const QUrl &base, const Snapshot &snapshot, const EventType &type)
{
    QString handle;
    if (snapshot.account && snapshot.account->handle)
        handle = *snapshot.account->handle;
    else if (snapshot.settings)
        handle = snapshot.settings->handle;
    return base.toString() + QLatin1Char('/') + handle + QLatin1Char('/') + type.slug;
}

QString pageLink(const QUrl &base, const Snapshot &snapshot)
{
    QString handle;
    if (snapshot.account && snapshot.account->handle)
        handle = *snapshot.account->handle;
    return base.toString() + QLatin1Char('/') + handle;
}

QString pollLink(const QUrl &base, const QString &pollID)
{
    return base.toString() + QStringLiteral("/poll/") + pollID;
}

} // namespace ServiceAddresses
