#pragma once
// The library's built-in pictures are icon resources of the module that
// carries it (the server module, a test, ui_demo: FIELDWIDGETS_RESOURCES).
#include "platform/com/ComPtr.h"
#include "platform/com/WinTypes.h"

struct IPictureDisp;

// The icon resource `resourceId` of this module as a picture object; the
// empty picture when the module carries none.
plat::CComPtr<IPictureDisp> ModuleIconPicture(WORD resourceId);
