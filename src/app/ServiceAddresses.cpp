#include "app/ServiceAddresses.h"

#include "core/BuildInfo.h"

#include <QHostAddress>

namespace {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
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
