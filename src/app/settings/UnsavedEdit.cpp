/*
 * Turns an UnsavedEdit into compact JSON and back. The base document is stored whole, while the
 * edited value and any sent value are stored only as the fields where they differ from it. Reading
 * lays those fields over the base and rebuilds full documents. The key constants below serve both
 * directions, so renaming one changes the file format and makes older files fail to read. fromFile
 * gives none, never a partial edit, whenever any part does not check out.
 */
#include "app/settings/UnsavedEdit.h"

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
const QString SentKey = QStringLiteral("sent");

// The fields of `value` that differ from `base`.
QJsonObject changedFields(const HostSettings &base, const HostSettings &value)
{
    // Compares field by field in the JSON form, looking only at keys present in `value`; e.g. base
    // {a: 60, b: 10} and value {a: 120, b: 10} give {a: 120}.
    const QJsonObject before = base.fieldsToJson();
    const QJsonObject after = value.fieldsToJson();
    QJsonObject changed;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    return changed;
}

// `base` with `fields` replaced; none when a field does not read back as written.
std::optional<HostSettings> withFields(const HostSettings &base, const QJsonObject &fields)
{
    // insert replaces the base's key, so each field from `fields` wins over the base value.
    QJsonObject merged = base.fieldsToJson();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        merged.insert(it.key(), it.value());
    const HostSettings read = HostSettings::fromJson(merged);
    const QJsonObject readBack = read.fieldsToJson();
    // A written value that reads back differently, or not at all, refuses the whole result rather
    // than keeping a changed edit.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (readBack.value(it.key()) != it.value())
            return std::nullopt;
    }
    // Those fields on the base document, so what is sent is that document
    // with only them replaced.
    return SettingsMerge::rebase(base, read, base);
}

} // namespace

bool UnsavedEdit::Owner::sameAs(const Owner &other) const
{
    // Two absent accounts compare equal; the stored server text is parsed as a URL before the
    // service comparison.
    return account == other.account && ServiceAddresses::sameService(QUrl(server), other.server);
}

QByteArray UnsavedEdit::toFile() const
{
    // edits is always written, as an empty object when nothing changed; the optional members below
    // are added only when set, and unsent only when true, so fromFile reads a missing member as
    // the default.
    QJsonObject file{{ServerKey, owner.server}, {BaseKey, base.toJson()}, {EditsKey, changedFields(base, edited)}};
    if (sent)
        file.insert(SentKey, changedFields(base, *sent));
    if (owner.account)
        file.insert(AccountKey, *owner.account);
    if (kept) {
        file.insert(CauseKey, Failure::name(kept->cause));
        file.insert(ReasonKey, kept->reason);
        if (kept->unsent)
            file.insert(UnsentKey, true);
    }
    return QJsonDocument(file).toJson(QJsonDocument::Compact);
}

std::optional<UnsavedEdit> UnsavedEdit::fromFile(const QByteArray &bytes)
{
    // Bytes that are not a JSON object give an empty object here, which then fails the server
    // check below.
    const QJsonObject file = QJsonDocument::fromJson(bytes).object();
    const QJsonValue server = file.value(ServerKey);
    const QJsonValue account = file.value(AccountKey);
    const QJsonValue baseValue = file.value(BaseKey);
    // A missing or non-object edits member reads as no changes, so edited then equals base.
    const QJsonObject edits = file.value(EditsKey).toObject();
    const QJsonValue sent = file.value(SentKey);
    // An account, when given, must be a number and sent must be an object; cause is checked
    // further down.
    if (!server.isString() || !baseValue.isObject() || !(account.isUndefined() || account.isDouble())
        || !(sent.isUndefined() || sent.isObject()))
        return std::nullopt;
    try {
        UnsavedEdit edit;
        edit.owner.server = server.toString();
        if (account.isDouble())
            edit.owner.account = account.toInteger();
        edit.base = HostSettings::fromJson(baseValue);
        // A field that does not read back as written is not the host's edit.
        std::optional<HostSettings> edited = withFields(edit.base, edits);
        if (!edited)
            return std::nullopt;
        edit.edited = std::move(*edited);
        if (sent.isObject()) {
            // The sent document is rebuilt the same way as the edit and must round-trip too, or
            // the file is refused.
            edit.sent = withFields(edit.base, sent.toObject());
            if (!edit.sent)
                return std::nullopt;
        }
        // An unknown cause name refuses the whole file; a missing reason reads as empty text and a
        // missing unsent as false.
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
