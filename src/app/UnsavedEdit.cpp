/*
 * Stores a host's unsaved settings edit as compact JSON. The file holds the server, an optional
 * account, the whole base document, only the fields that differ from it, and an optional kept
 * failure. fromFile lays those fields back over the base, rejects any field that does not read
 * back unchanged, and rebases the result onto the base document.
 */
#include "app/UnsavedEdit.h"

#include "app/ServiceAddresses.h"
#include "core/logic/SettingsMerge.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

const QString ServerKey = QStringLiteral("server");
const QString AccountKey = QStringLiteral("account");
const QString BaseKey = QStringLiteral("base");
const QString EditsKey = QStringLiteral("edits");
const QString CauseKey = QStringLiteral("cause");
const QString ReasonKey = QStringLiteral("reason");
const QString UnsentKey = QStringLiteral("unsent");

} // namespace

// Accounts must be equal, and two absent accounts count as equal. The servers need only be the
// same service, not the same string.
bool UnsavedEdit::Owner::sameAs(const Owner &other) const
{
    return account == other.account && ServiceAddresses::sameService(QUrl(server), other.server);
}

QByteArray UnsavedEdit::toFile() const
{
    const QJsonObject before = base.fieldsToJson();
    const QJsonObject after = edited.fieldsToJson();
    QJsonObject edits;
    // A key with no value in the base reads as undefined, so a field present only in the edited
    // settings is written too.
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.value(it.key()) != it.value())
            edits.insert(it.key(), it.value());
    }
    QJsonObject file{{ServerKey, owner.server}, {BaseKey, base.toJson()}, {EditsKey, edits}};
    // When there is no account, the key is omitted, and fromFile reads its absence as no account.
    if (owner.account)
        file.insert(AccountKey, *owner.account);
    if (kept) {
        file.insert(CauseKey, Failure::name(kept->cause));
        file.insert(ReasonKey, kept->reason);
        // Only written when true; a missing key reads back as false through toBool.
        if (kept->unsent)
            file.insert(UnsentKey, true);
    }
    return QJsonDocument(file).toJson(QJsonDocument::Compact);
}

std::optional<UnsavedEdit> UnsavedEdit::fromFile(const QByteArray &bytes)
{
    const QJsonObject file = QJsonDocument::fromJson(bytes).object();
    const QJsonValue server = file.value(ServerKey);
    const QJsonValue account = file.value(AccountKey);
    const QJsonValue baseValue = file.value(BaseKey);
    const QJsonObject edits = file.value(EditsKey).toObject();
    // Bytes that are not a JSON object give an empty object, so a missing server rejects them
    // here. An account present but not a number is also rejected.
    if (!server.isString() || !baseValue.isObject() || !(account.isUndefined() || account.isDouble()))
        return std::nullopt;
    try {
        UnsavedEdit edit;
        edit.owner.server = server.toString();
        if (account.isDouble())
            edit.owner.account = account.toInteger();
        edit.base = HostSettings::fromJson(baseValue);
        QJsonObject merged = edit.base.fieldsToJson();
        // Edited fields override the base's; keys the settings do not know show up in the
        // read-back check below.
        for (auto it = edits.begin(); it != edits.end(); ++it)
            merged.insert(it.key(), it.value());
        const HostSettings fields = HostSettings::fromJson(merged);
        // A field that does not read back as written is not the host's edit.
        const QJsonObject readBack = fields.fieldsToJson();
        for (auto it = edits.begin(); it != edits.end(); ++it) {
            if (readBack.value(it.key()) != it.value())
                return std::nullopt;
        }
        // The host's fields on the base document, so what is sent is that
        // document with only those fields replaced.
        edit.edited = SettingsMerge::rebase(edit.base, fields, edit.base);
        // A cause name that does not resolve rejects the whole file rather than dropping only the
        // kept failure.
        if (const QJsonValue cause = file.value(CauseKey); !cause.isUndefined()) {
            const std::optional<Failure::Cause> named = Failure::causeNamed(cause.toString());
            if (!named)
                return std::nullopt;
            edit.kept = Kept{*named, file.value(ReasonKey).toString(), file.value(UnsentKey).toBool()};
        }
        return edit;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}
