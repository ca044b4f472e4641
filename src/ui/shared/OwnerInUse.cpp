/*
 * Takes a snapshot of the sign-in state and the account in use, and compares owners, counting two
 * unknown owners as the same.
 */
#include "ui/shared/OwnerInUse.h"

#include "app/AppModel.h"

OwnerInUse OwnerInUse::of(const AppModel &model)
{
    OwnerInUse whose;
    whose.signedIn = !model.needsSignIn();
    whose.owner = model.ownerInUse();
    return whose;
}

bool OwnerInUse::same(const std::optional<Owner> &a, const std::optional<Owner> &b)
{
    if (!a || !b)
        return !a && !b;
    return a->sameAs(*b);
}
