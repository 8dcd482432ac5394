#pragma once
// The ambient properties a container serves its controls: whether it runs
// (UserMode), its font and its background and foreground colours (OLE
// colours, so a system colour follows the scheme).
#include "platform/ui/FontSpec.h"
#include "platform/ui/host/ControlInterfaces.h"

namespace plat {

struct SAmbientProperties {
    bool userMode = true;
    CFontSpec font;
    OLE_COLOR backColor = 0x80000000u + 15; // button face
    OLE_COLOR foreColor = 0x80000000u + 18; // button text

    // The value for an ambient dispatch id (the font as a new font object);
    // DISP_E_MEMBERNOTFOUND for the others.
    HRESULT Answer(DISPID id, VARIANT* value) const;
};

// The OLE colour that names a system colour (COLOR_BTNFACE …).
constexpr OLE_COLOR SystemOleColor(int index)
{
    return 0x80000000u + static_cast<OLE_COLOR>(index);
}

// Reads an ambient property from a site; `fallback` when the site is null or does not serve it.
CVariant AmbientOf(IControlSite* site, DISPID id, const CVariant& fallback);

} // namespace plat
