/*
 * Decides whether an account page shows its loading placeholder.
 */
#include "ui/shared/PageLoading.h"

namespace PageLoading {

bool showsPlaceholder(bool firstLoadDone, bool accountLoading)
{
    return !firstLoadDone || accountLoading;
}

} // namespace PageLoading
