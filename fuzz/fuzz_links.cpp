// The links the service sends, as the app checks them before it opens one:
// a booking's meeting link (also as a notification's Join carries it), the
// calendar connect link, a poll's page. The first byte picks the link, the
// rest is its text (for the connect link, the service's answer). Whatever is
// opened is a web address, and the browser is handed the very address that
// was checked.
#include "app/ServiceAddresses.h"
#include "app/services/DesktopServices.h"
#include "core/api/BrindaroAPI.h"
#include "core/models/Booking.h"
#include "ui/polls/PollsLogic.h"
#include "ui/shell/AppDelegate.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Answers every request at once with one body.
class Answering : public HTTPTransport {
public:
    explicit Answering(QByteArray body) : m_body(std::move(body)) {}
    QCoro::Task<HTTPResponse> send(HTTPRequest, CancelToken) override
    {
        HTTPResponse response;
        response.status = 200;
        response.body = m_body;
        co_return response;
    }

private:
    QByteArray m_body;
};

struct Outcome {
    bool done = false;
    std::optional<QUrl> link;
};

QCoro::Task<void> askConnectLink(BrindaroAPI client, Outcome *outcome)
{
    try {
        std::optional<QUrl> link = co_await client.connectLink();
        outcome->link = std::move(link);
    } catch (const APIError &) {
    }
    outcome->done = true;
}

// What QDesktopServices hands on is the encoded form: read back, it must name
// the same place.
void openedAsChecked(const QUrl &url)
{
    if (!DesktopServices::isWebAddress(url))
        return; // refused by the desktop seam
    const QUrl handed(QString::fromLatin1(url.toEncoded()), QUrl::StrictMode);
    if (!DesktopServices::isWebAddress(handed) || handed.scheme().toLower() != url.scheme().toLower()
        || handed.host() != url.host() || handed.port() != url.port())
        abort();
}

const QUrl &base(uint8_t pick)
{
    static const QUrl bases[] = {
        ServiceAddresses::baseURL(QStringLiteral("https://brindaro.app")),
        ServiceAddresses::baseURL(QStringLiteral("http://127.0.0.1:39217/api")),
        ServiceAddresses::baseURL(QStringLiteral("https://x.example:8443/a%20b/")),
    };
    return bases[pick % std::size(bases)];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const QString text = QString::fromUtf8(bytes);
    switch (data[0] % 3) {
    case 0: {
        Booking booking;
        booking.meet = text;
        const std::optional<QUrl> meet = booking.meetURL();
        if (meet) {
            if (!DesktopServices::isWebAddress(*meet))
                abort();
            openedAsChecked(*meet);
        }
        // A reminder's Join carries the text of a link the app would open, else nothing.
        const QVariantMap carried{{QStringLiteral("meet"), meet ? text : QString()}};
        if (AppDelegate::joinLink(QStringLiteral("JOIN"), carried) != meet)
            abort();
        // Whatever a notification carries, Join opens only a web address.
        if (const auto join = AppDelegate::joinLink(QStringLiteral("JOIN"), {{QStringLiteral("meet"), text}}))
            openedAsChecked(*join);
        break;
    }
    case 1: {
        const BrindaroAPI client(base(data[0] / 3), [] { return std::optional<QString>(QStringLiteral("t0k3n")); },
                                 std::make_shared<Answering>(bytes));
        Outcome outcome;
        askConnectLink(client, &outcome);
        if (!outcome.done)
            abort(); // every step answers at once
        if (outcome.link)
            openedAsChecked(*outcome.link);
        break;
    }
    case 2: {
        // A poll's page stays on the service, at its own id.
        const QUrl service = base(data[0] / 3);
        const QUrl page(PollsLogic::link(service, text));
        if (!page.isValid())
            break;
        const QString path = service.path(QUrl::FullyEncoded) + QStringLiteral("/poll/");
        if (!DesktopServices::isWebAddress(page) || page.host() != service.host() || page.port() != service.port()
            || page.hasQuery() || page.hasFragment() || !page.path(QUrl::FullyEncoded).startsWith(path)
            || QUrl::fromPercentEncoding(page.path(QUrl::FullyEncoded).mid(path.size()).toLatin1()) != text)
            abort();
        openedAsChecked(page);
        break;
    }
    }
    return 0;
}
