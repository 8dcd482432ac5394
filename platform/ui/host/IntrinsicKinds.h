#pragma once
// The built-in control kinds that Controls.Add creates by name ("VB.Timer",
// "VB.TextBox", …), registered in-process once. To add a kind: give its
// class a kKind name and a DispatchTable, and list it in RegisterAll with a
// class id of its own.
#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"

#include <string>

namespace plat {

class CIntrinsicKinds {
public:
    // Makes every built-in kind creatable by name (once per process).
    static void RegisterAll();

    template <typename T>
    static void Register(const CLSID& clsid, const char16_t* description)
    {
        SClassEntry entry;
        entry.clsid = clsid;
        entry.progId = T::kKind;
        entry.versionedProgId = std::u16string(T::kKind) + u".1";
        entry.description = description;
        entry.create = &CreateInstanceOf<T>;
        CClassTable::RegisterInProcess(entry);
    }
};

} // namespace plat
