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
    // What it reports: the service's state (the main window's concern), a
    // change of the host's own that did not go through, which the settings
    // window shows too (Retry sends it again), a sign-out the keyring did not
    // finish, a host action that did not happen (Retry runs it again), or a
    // notice about the host's changes that stays until dismissed.
    enum class Subject { service, unsavedChanges, signOut, action, notice };
    Subject subject = Subject::service;
    // The banner offers "Discard Changes": the host may let a kept edit go.
    bool discard = false;

    bool operator==(const Banner &) const = default;
};

Q_DECLARE_METATYPE(Banner)
