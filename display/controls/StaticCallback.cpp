/*
 * Builds the registry entry for a callback class under the Valuelens type library, using the
 * display control's helper.
 */
#include "display/controls/StaticCallback.h"

#include "display/base/BaseDisplayCtrl.h"

namespace valuelens {

plat::SClassEntry CallbackClassEntry(REFCLSID clsid, std::u16string_view progId, plat::CreateInstanceFn create)
{
    return display::CBaseDisplayCtrl::LibraryClassEntry(clsid, progId, LIBID_VALUELENSLib, create);
}

} // namespace valuelens
