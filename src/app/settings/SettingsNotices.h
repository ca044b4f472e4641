#pragma once

#include "app/Banner.h"
#include "core/logic/SettingsMerge.h"

#include <QList>
#include <QString>

// What the host is told about their settings changes that did not all make it:
// each a notice that stays until dismissed.
namespace SettingsNotices {

// What the merge could not make of the host's changes; none when it made them all.
QList<Banner> ofMerge(const SettingsMerge::Report &report);
// An edit made for another service, waiting for it, gave way to one made here
// for the service at `inUse`.
Banner otherServiceEditDropped(const QString &server, const QString &inUse);
// The service in use now signs the host in to another account than the edit's.
Banner otherAccountEditDropped();
// An earlier run's edit file did not read.
Banner restoreFailed();

// A change named as the host knows it: "the minimum notice", "Monday's hours", "“Intro Call”".
QString nameOf(const SettingsMerge::Change &change);

} // namespace SettingsNotices
