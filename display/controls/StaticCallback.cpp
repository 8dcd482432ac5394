#include "display/controls/StaticCallback.h"

namespace valuelens {

plat::SClassEntry CallbackClassEntry(REFCLSID clsid, std::u16string_view progId, plat::CreateInstanceFn create)
{
    const std::u16string name(progId);
    // The registry's descriptions name the classes under the product's
    // other prefix: "X27Gui.StaticUnitCallback" is "X27DTM.StaticUnitCallback Class".
    std::u16string description = u"X27DTM" + name.substr(name.find(u'.')) + u" Class";
    return {.clsid = clsid,
            .progId = name,
            .versionedProgId = name + u".1",
            .description = std::move(description),
            .typeLib = LIBID_VALUELENSLib,
            .create = create};
}

} // namespace valuelens
