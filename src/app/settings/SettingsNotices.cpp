/*
 * Turns what happened to the host's settings edits into error banners the host sees. The banners
 * name settings, weekdays, event types and focus blocks in the locale's words. Translatable
 * phrases are looked up in fixed tables keyed by field name. nameOf() names one change, and
 * ofMerge() builds up to four banners from a merge report. The remaining functions make single
 * banners for an edit that was let go or could not be restored. Every banner comes from notice(),
 * so all of them share one kind and subject.
 */
#include "app/settings/SettingsNotices.h"

#include <QCoreApplication>
#include <QLocale>
#include <QUrl>

namespace {

// The context matches the one given to QT_TRANSLATE_NOOP below, so the phrases marked there find
// their translations here.
QString tr(const char *text) { return QCoreApplication::translate("SettingsNotices", text); }

Banner notice(const QString &message)
{
    // All banners of this file are built here: an error of the notice subject.
    return Banner{message, Banner::Kind::error, false, false, Banner::Subject::notice};
}

// Wraps the text in typographic double quotes, left and right.
QString quoted(const QString &text) { return QStringLiteral("\u201C") + text + QStringLiteral("\u201D"); }

QString listed(const QList<SettingsMerge::Change> &changes)
{
    QStringList names;
    for (const SettingsMerge::Change &change : changes)
        names.append(SettingsNotices::nameOf(change));
    // Joins the names with the current locale's list separators, so in English three names read as
    // "a, b and c".
    return QLocale().createSeparatedList(names);
}

QString settingName(const QString &key)
{
    // Built once; it holds untranslated source strings, translated only at lookup so the language
    // in use at that moment applies.
    static const QHash<QString, const char *> names{
        {QStringLiteral("owner"), QT_TRANSLATE_NOOP("SettingsNotices", "your name")},
        {QStringLiteral("handle"), QT_TRANSLATE_NOOP("SettingsNotices", "your handle")},
        {QStringLiteral("timezone"), QT_TRANSLATE_NOOP("SettingsNotices", "the time zone")},
        {QStringLiteral("maxMeetingsPerDay"), QT_TRANSLATE_NOOP("SettingsNotices", "the meetings per day")},
        {QStringLiteral("minNoticeMinutes"), QT_TRANSLATE_NOOP("SettingsNotices", "the minimum notice")},
        {QStringLiteral("horizonDays"), QT_TRANSLATE_NOOP("SettingsNotices", "how far ahead guests can book")},
        {QStringLiteral("alertMinutesBefore"), QT_TRANSLATE_NOOP("SettingsNotices", "the calendar alert")},
        {QStringLiteral("busyCalendarIDs"), QT_TRANSLATE_NOOP("SettingsNotices", "the calendars checked for conflicts")},
        {QStringLiteral("bookingCalendarID"), QT_TRANSLATE_NOOP("SettingsNotices", "the calendar new bookings go to")},
        {QStringLiteral("addMeet"), QT_TRANSLATE_NOOP("SettingsNotices", "the Google Meet links")},
    };
    const char *name = names.value(key);
    // A key without an entry is shown as it stands, untranslated.
    return name ? tr(name) : key;
}

// One field of an event type, as the editor names it.
QString typeFieldName(const QString &key, const QString &type)
{
    // Each phrase takes the quoted event type title as %1.
    static const QHash<QString, const char *> names{
        {QStringLiteral("slug"), QT_TRANSLATE_NOOP("SettingsNotices", "the link of %1")},
        {QStringLiteral("title"), QT_TRANSLATE_NOOP("SettingsNotices", "the title of %1")},
        {QStringLiteral("minutes"), QT_TRANSLATE_NOOP("SettingsNotices", "the duration of %1")},
        {QStringLiteral("bufferBefore"), QT_TRANSLATE_NOOP("SettingsNotices", "the buffer before %1")},
        {QStringLiteral("bufferAfter"), QT_TRANSLATE_NOOP("SettingsNotices", "the buffer after %1")},
        {QStringLiteral("colorHex"), QT_TRANSLATE_NOOP("SettingsNotices", "the color of %1")},
        {QStringLiteral("isActive"), QT_TRANSLATE_NOOP("SettingsNotices", "whether %1 is active")},
        {QStringLiteral("description"), QT_TRANSLATE_NOOP("SettingsNotices", "the description of %1")},
        {QStringLiteral("location"), QT_TRANSLATE_NOOP("SettingsNotices", "the location of %1")},
        {QStringLiteral("locationDetail"), QT_TRANSLATE_NOOP("SettingsNotices", "the location details of %1")},
        {QStringLiteral("questions"), QT_TRANSLATE_NOOP("SettingsNotices", "the questions of %1")},
    };
    const char *name = names.value(key);
    // A field without an entry falls back to the quoted title alone, as if the whole event type
    // were named.
    return name ? tr(name).arg(type) : type;
}

} // namespace

namespace SettingsNotices {

QString nameOf(const SettingsMerge::Change &change)
{
    using Kind = SettingsMerge::Change::Kind;
    switch (change.kind) {
    case Kind::setting:
        return settingName(change.name);
    case Kind::weekday: {
        // 1 = Sunday, as the service counts; Qt counts from Monday.
        const int day = change.name.toInt();
        // The service's 1 (Sunday) becomes Qt's 7, and its 2 (Monday) becomes Qt's 1; every other
        // day moves down by one.
        const QString dayName = QLocale().standaloneDayName(day == 1 ? 7 : day - 1, QLocale::LongFormat);
        return tr("the hours on %1").arg(dayName);
    }
    case Kind::eventType:
        // An empty field means the event type as a whole, named by its quoted title.
        return change.field.isEmpty() ? quoted(change.name) : typeFieldName(change.field, quoted(change.name));
    case Kind::focusBlock:
        return tr("the focus block %1").arg(quoted(change.name));
    case Kind::eventTypes:
        return tr("the event types");
    case Kind::focusBlocks:
        return tr("the focus blocks");
    case Kind::availability:
        return tr("the working hours");
    }
    // Reached only for a kind outside the cases above, which then has an empty name.
    return {};
}

QList<Banner> ofMerge(const SettingsMerge::Report &report)
{
    QList<Banner> out;
    // Banners come in a fixed order: deleted event types, changes made again on the web, web
    // changes overridden, then changes that could not be placed. An empty list adds none.
    if (!report.deletedTypes.isEmpty()) {
        QStringList titles;
        for (const EventType &type : report.deletedTypes)
            titles.append(quoted(type.title));
        // One deleted type gets the singular wording; more get the plural, with the titles joined
        // as a list.
        out.append(notice(report.deletedTypes.size() == 1
                              ? tr("Your change to %1 wasn't kept: the event type was deleted on the web.")
                                    .arg(titles.first())
                              : tr("Your changes to %1 weren't kept: the event types were deleted on the web.")
                                    .arg(QLocale().createSeparatedList(titles))));
    }
    if (!report.changedAgain.isEmpty()) {
        out.append(notice(report.changedAgain.size() == 1
                              ? tr("Your change to %1 wasn't kept: it was changed again on the web.")
                                    .arg(listed(report.changedAgain))
                              : tr("Your changes to %1 weren't kept: they were changed again on the web.")
                                    .arg(listed(report.changedAgain))));
    }
    if (!report.overridden.isEmpty()) {
        out.append(notice(report.overridden.size() == 1
                              ? tr("The change made on the web to %1 wasn't kept: you changed it here at the same time.")
                                    .arg(listed(report.overridden))
                              : tr("The changes made on the web to %1 weren't kept: you changed them here at the same time.")
                                    .arg(listed(report.overridden))));
    }
    if (!report.unplaced.isEmpty()) {
        // This case has a single wording whatever the number of changes.
        out.append(notice(tr("Your change to %1 wasn't kept: they were changed on the web at the same time.")
                              .arg(listed(report.unplaced))));
    }
    return out;
}

Banner otherServiceEditDropped(const QString &server, const QString &inUse)
{
    // The host alone, unless the service in use has the same one: then as much
    // of the address as tells the two apart.
    const QUrl dropped(server);
    const QUrl current(inUse);
    const auto withPort = [](const QUrl &url) {
        return url.host() + QLatin1Char(':') + QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
    };
    QString name = dropped.host();
    if (name.compare(current.host(), Qt::CaseInsensitive) == 0)
        name = withPort(dropped) == withPort(current) ? server : withPort(dropped);
    return notice(tr("Your unsaved change for %1 was let go: only the change made here is kept.").arg(name));
}

Banner otherAccountEditDropped()
{
    return notice(tr("Your unsaved change to your settings was let go: it was made for another account."));
}

Banner restoreFailed() { return notice(tr("An unsaved change to your settings couldn't be restored.")); }

} // namespace SettingsNotices
