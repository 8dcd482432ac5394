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
    // An ActiveX control also registers the Control and Insertable keys,
    // its toolbox bitmap (a bitmap resource of the module), its MiscStatus
    // bits (for the content aspect) and its version.
    bool control = false;
    int toolboxBitmap = 0;
    DWORD miscStatus = 0;
    std::u16string version = {};
};

} // namespace plat
