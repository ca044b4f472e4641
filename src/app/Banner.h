#pragma once

#include <QMetaType>
#include <QString>

// A message across the top of the main window: an error, being offline, or a
// short confirmation.
struct Banner {
    enum class Kind { error, offline, info };

    QString message;
    Kind kind = Kind::error;
    bool retry = false;
    // The banner offers "Sign In…": the host has to sign in again (an expired
    // session, or a token issued by another server) while cached data shows.
    bool signIn = false;
    // What it reports: the service's state (the main window's concern), or a
    // change of the host's own that did not go through, which the settings
    // window shows too. Retry on unsaved changes sends them again.
    enum class Subject { service, unsavedChanges, signOut };
    Subject subject = Subject::service;

    bool operator==(const Banner &) const = default;
};

Q_DECLARE_METATYPE(Banner)
