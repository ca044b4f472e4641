/*
 * Keeps one process-wide SettingsServices, made on first use with its default members.
 */
#include "ui/settings/SettingsServices.h"

SettingsServices &SettingsServices::shared()
{
    static SettingsServices services;
    return services;
}
