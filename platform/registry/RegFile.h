#pragma once
// The .reg text form of a registry store, in UTF-8:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Kavex\EDD]
//   @="default text"
//   "MarshalMode"=dword:00000001
//   "Blob"=hex:01,02,ff
//   "Path"="C:\\Program Files\\x"
//
// Other value types are written as hex(N): with their raw bytes, and so are
// strings that the quoted form cannot carry exactly (control characters, a
// missing terminator). Reading also accepts "REGEDIT4", comment lines (";"),
// hex lines continued with a trailing "\", "[-key]" and "name"=- deletions.
#include "platform/registry/RegistryStore.h"

#include <string>
#include <string_view>
#include <vector>

namespace plat {

class CRegFile {
public:
    // Applies the text to the store. Every line that cannot be read is
    // reported with its number and skipped; the rest still loads.
    static std::vector<SRegistryLoadError> Read(std::string_view text, CRegistryStore& store);
    static std::string Write(const CRegistryStore& store);
};

} // namespace plat
