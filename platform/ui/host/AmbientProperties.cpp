/*
 * Answer turns the fields of SAmbientProperties into a VARIANT for each ambient dispatch id it
 * knows. AmbientOf reads a value back from a site and falls back when the site is missing or the
 * call fails.
 */
#include "platform/ui/host/AmbientProperties.h"

#include "platform/ui/ole/OleFont.h"

namespace plat {

HRESULT SAmbientProperties::Answer(DISPID id, VARIANT* value) const
{
    if (!value)
        return E_POINTER;
    CVariant answer;
    switch (id) {
    case DISPID_AMBIENT_USERMODE:
        answer = CVariant(userMode);
        break;
    case DISPID_AMBIENT_BACKCOLOR:
        // The unsigned OLE colour is stored as a signed INT, so a system colour such as 0x8000000F
        // is carried as a negative value.
        answer = CVariant(static_cast<INT>(backColor));
        break;
    case DISPID_AMBIENT_FORECOLOR:
        answer = CVariant(static_cast<INT>(foreColor));
        break;
    case DISPID_AMBIENT_FONT:
        answer = CVariant(static_cast<IDispatch*>(CreateFontObject(font).Get()));
        break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    // Ownership passes to the caller; an unknown id returns earlier and leaves value as it was.
    answer.Detach(value);
    return S_OK;
}

CVariant AmbientOf(IControlSite* site, DISPID id, const CVariant& fallback)
{
    CVariant value;
    // Any failing HRESULT, not only DISP_E_MEMBERNOTFOUND, leads to the fallback.
    if (site && SUCCEEDED(site->GetAmbient(id, &value)))
        return value;
    return fallback;
}

} // namespace plat
