/*
 * Runs the same bytes through two decoders of one type, FastDecode's reader and JSON's tree
 * reader. It catches JSON::DecodingError from each side separately, so a throw on one side never
 * skips the other. run picks the pair of readers by Reader. compare records each side's error text
 * and whether both values came out equal under same(). Outcome::agree then accepts two failures,
 * whatever their messages, or two successes with equal values.
 */
#pragma once

#include "core/api/FastDecode.h"
#include "core/api/ISODate.h"

// Decodes the same bytes with the fast readers and with the tree readers, and
// tells whether both agree: both fail, or both give equal values.
namespace DecodeBothWays {

// readerCount repeats the number of enumerators by hand, six, so adding a Reader also means
// raising it.
enum class Reader { snapshot, account, googleStatus, bookings, changes, polls };
inline constexpr int readerCount = 6;

struct Outcome {
    std::optional<QString> fastError;
    std::optional<QString> treeError;
    bool equal = false; // both decoded to equal values

    // Example: fast fails and tree succeeds gives false at the first test. Both fail gives true
    // even when the messages differ. Both succeed gives true only when equal is set.
    bool agree() const { return fastError.has_value() == treeError.has_value() && (fastError || equal); }
};

// These overloads are chosen ahead of the template for Snapshot and Changes; they compare only the
// fields listed.
inline bool same(const Snapshot &a, const Snapshot &b)
{
    return a.account == b.account && a.settings == b.settings && a.upcoming == b.upcoming && a.history == b.history
        && a.polls == b.polls && a.google == b.google && a.savedAt == b.savedAt;
}

inline bool same(const ServiceAnswers::Changes &a, const ServiceAnswers::Changes &b)
{
    return a.changes == b.changes && a.serverTime == b.serverTime;
}

template <class T> bool same(const T &a, const T &b)
{
    return a == b;
}

template <class T, class Fast, class Tree> Outcome compare(Fast &&fast, Tree &&tree)
{
    Outcome outcome;
    std::optional<T> fastValue, treeValue;
    try {
        fastValue = fast();
    } catch (const JSON::DecodingError &error) {
        outcome.fastError = error.description();
    }
    try {
        treeValue = tree();
    } catch (const JSON::DecodingError &error) {
        outcome.treeError = error.description();
    }
    // equal stays false whenever either side threw, so agree() then rests on the error flags
    // alone.
    outcome.equal = fastValue && treeValue && same(*fastValue, *treeValue);
    return outcome;
}

// Parses the body, requires an object at the top with an empty path, and reads the list under key.
// A missing or malformed list surfaces as a DecodingError that compare catches.
template <class T> QList<T> treeList(const QByteArray &body, QStringView key)
{
    QJsonObject storage;
    const JSON::Path top;
    return JSON::readList<T>(JSON::requireObject(JSON::parse(body), top, storage), key, top);
}

inline Outcome run(Reader reader, const QByteArray &bytes)
{
    switch (reader) {
    case Reader::snapshot:
        return compare<Snapshot>([&] { return FastDecode::snapshot(bytes); },
                                 [&] { return JSON::decodeTree<Snapshot>(bytes); });
    case Reader::account:
        return compare<Account>([&] { return FastDecode::account(bytes); },
                                [&] { return JSON::decodeTree<Account>(bytes); });
    case Reader::googleStatus:
        return compare<GoogleStatus>([&] { return FastDecode::googleStatus(bytes); },
                                     [&] { return JSON::decodeTree<GoogleStatus>(bytes); });
    case Reader::bookings:
        return compare<QList<Booking>>([&] { return FastDecode::bookingList(bytes, u"bookings"); },
                                       [&] { return treeList<Booking>(bytes, u"bookings"); });
    case Reader::changes:
        return compare<ServiceAnswers::Changes>([&] { return FastDecode::changes(bytes); },
                                                [&] {
                                                    // The tree side of changes is built here from its
                                                    // two fields; serverTime stays unset when the key is
                                                    // absent.
                                                    ServiceAnswers::Changes c;
                                                    QJsonObject storage;
                                                    const JSON::Path top;
                                                    const QJsonObject &o =
                                                        JSON::requireObject(JSON::parse(bytes), top, storage);
                                                    c.changes = JSON::readList<Booking>(o, u"changes", top);
                                                    if (auto t = JSON::readOptionalString(o, u"serverTime", top))
                                                        c.serverTime = ISO::parse(*t);
                                                    return c;
                                                });
    case Reader::polls:
        return compare<QList<Poll>>([&] { return FastDecode::pollList(bytes, u"polls"); },
                                    [&] { return treeList<Poll>(bytes, u"polls"); });
    }
    // Reached only for a value outside the enum. The default Outcome has no errors and equal
    // false, so it never agrees.
    return {};
}

} // namespace DecodeBothWays
