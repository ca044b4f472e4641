#include "ui/shared/OwnerInUse.h"

#include "app/AppModel.h"

OwnerInUse OwnerInUse::of(const AppModel &model)
{
    OwnerInUse whose;
    whose.signedIn = !model.needsSignIn();
    // While the model can act, it acts for the account its snapshot shows, on the address in use.
    if (model.canAct()) {
        const std::optional<Account> account = model.account();
        whose.owner = Owner{model.baseURL().toString(QUrl::FullyEncoded),
                            account ? std::optional<qint64>(account->id) : std::nullopt};
    }
    return whose;
}

bool OwnerInUse::same(const std::optional<Owner> &a, const std::optional<Owner> &b)
{
    if (!a || !b)
        return !a && !b;
    return a->sameAs(*b);
}
