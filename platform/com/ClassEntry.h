#pragma once
// What a creatable class declares about itself: identifiers, names,
// threading model and how to make an instance.
#include "platform/com/Guid.h"

#include <string>

namespace plat {

// Makes a new instance and answers the interface `iid` (one reference).
using CreateInstanceFn = HRESULT (*)(REFIID iid, void** object);

struct SClassEntry {
    CLSID clsid = {};
    // Version-independent ("Devlore.Context") and versioned ("Devlore.Context.1").
    std::u16string progId = {};
    std::u16string versionedProgId = {};
    std::u16string description = {};
    // "Apartment", "Both", "Free".
    std::u16string threadingModel = u"Apartment";
    bool programmable = true;
    // Whether the version-independent ProgID names the versioned one (CurVer).
    bool currentVersion = true;
    GUID typeLib{};
    CreateInstanceFn create = nullptr;
    // ActiveX controls: the keys Control and Insertable, ToolboxBitmap32
    // ("<module path>, <bitmap id>", when an id is given) and MiscStatus
    // ("0", with `miscStatusContent` for aspect 1 when given).
    bool control = false;
    int toolboxBitmap = 0;
    std::u16string miscStatusContent = {};
    // The class's "Version", its type library's ("1.0"); none when empty.
    std::u16string version = {};
};

} // namespace plat
