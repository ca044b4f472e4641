// The device sign-in answers: the first byte picks the reader, the rest is the
// body. A start answer that reads depends on its three members only.
#include "core/models/SignInAnswers.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0:
        if (const std::optional<SignInAnswers::Start> start = SignInAnswers::start(body)) {
            if (!start->approval.isValid())
                abort();
            // Only the three members count: the same texts alone read the same.
            const QString approval =
                QJsonDocument::fromJson(body).object().value(QStringLiteral("verification_uri_complete")).toString();
            const QJsonObject again{{QStringLiteral("device_code"), start->deviceCode},
                                    {QStringLiteral("user_code"), start->userCode},
                                    {QStringLiteral("verification_uri_complete"), approval}};
            if (SignInAnswers::start(QJsonDocument(again).toJson()) != start)
                abort();
        }
        break;
    case 1:
        if (const std::optional<QString> token = SignInAnswers::accessToken(body); token && token->isEmpty())
            abort();
        break;
    case 2:
        (void)SignInAnswers::expired(body);
        break;
    }
    return 0;
}
