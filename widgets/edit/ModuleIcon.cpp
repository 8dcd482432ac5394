/*
 * Loads an icon resource of this module and wraps it in an OLE picture object, falling back to the
 * empty picture when either step fails.
 */
#include "widgets/edit/ModuleIcon.h"

#include "platform/ui/ModuleResources.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/ole/OlePicture.h"

plat::CComPtr<IPictureDisp> ModuleIconPicture(WORD resourceId)
{
    HANDLE icon = LoadImageW(plat::ThisModuleInstance(), MAKEINTRESOURCEW(resourceId), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR);
    plat::CComPtr<IPictureDisp> picture;
    PICTDESC description;
    description.picType = PICTYPE_ICON;
    description.icon.hicon = static_cast<HICON>(icon);
    // TRUE gives the picture ownership of the icon handle, so the picture frees it when released.
    if (!icon || FAILED(OleCreatePictureIndirect(&description, IPictureDisp::kIid, TRUE, picture.OutVoid())))
        return plat::EmptyPicture();
    return picture;
}
