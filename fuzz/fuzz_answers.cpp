// The service's answer bodies the client reads: the first byte picks the
// reader, the rest is the body. Lists that decode must encode to documents
// that read back the same; the text members never fail.
#include "core/models/ServiceAnswers.h"

#include <QJsonArray>

#include <cstdint>
#include <cstdlib>

namespace {

template <class T> QByteArray wrap(const QString &key, const QList<T> &list)
{
    return JSON::encode(QJsonObject{{key, JSON::writeList(list)}});
}

template <class T> void roundTrip(const QString &key, const QList<T> &list, QList<T> (*read)(const QByteArray &))
{
    const QByteArray encoded = wrap(key, list);
    try {
        if (wrap(key, read(encoded)) != encoded)
            abort();
    } catch (const JSON::DecodingError &) {
        abort(); // what we wrote ourselves must read back
    }
}

QList<Booking> upcoming(const QByteArray &body) { return ServiceAnswers::bookings(body, QStringLiteral("bookings")); }
QList<Booking> changed(const QByteArray &body) { return ServiceAnswers::changes(body).changes; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    try {
        switch (data[0] % 5) {
        case 0:
            roundTrip(QStringLiteral("bookings"), upcoming(body), upcoming);
            break;
        case 1: {
            const ServiceAnswers::Changes answer = ServiceAnswers::changes(body);
            if (answer.serverTime && !answer.serverTime->isValid())
                abort();
            roundTrip(QStringLiteral("changes"), answer.changes, changed);
            break;
        }
        case 2:
            roundTrip(QStringLiteral("polls"), ServiceAnswers::polls(body), ServiceAnswers::polls);
            break;
        case 3:
            (void)ServiceAnswers::errorMessage(body);
            break;
        case 4:
            (void)ServiceAnswers::url(body);
            break;
        }
    } catch (const JSON::DecodingError &) {
    }
    return 0;
}
