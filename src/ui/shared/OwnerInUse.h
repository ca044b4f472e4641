#pragma once

#include "app/AccountInUse.h"

#include <optional>

class AppModel;

// Whose account the screens work for: whether the host is signed in, and the
// account in use with its server once the model knows it. The model may move
// from one account to another without a moment of not knowing it (a keyring
// token of another account than the one the last run kept): the snapshot of
// the new account tells that, `canActChanged` does not.
struct OwnerInUse {
    using Owner = AccountInUse::Owner;

    bool signedIn = false;
    // None while the account in use is not known (loading, or signed out).
    std::optional<Owner> owner;

    static OwnerInUse of(const AppModel &model);

    // The same account on the same service, or both unknown.
    static bool same(const std::optional<Owner> &a, const std::optional<Owner> &b);
    bool sameAs(const OwnerInUse &other) const { return signedIn == other.signedIn && same(owner, other.owner); }
};
