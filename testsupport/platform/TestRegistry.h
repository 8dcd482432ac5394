#pragma once
// CTestRegistry: an empty in-memory registry store installed as the
// process's registry for its lifetime; the store installed before comes
// back afterwards.
#include "platform/registry/Registry.h"

#include <string>
#include <string_view>

class CTestRegistry : public plat::CRegistryStore {
private:
    plat::CScopedRegistry m_scope {*this};
};

// The default text of a key of the installed store; "(none)" when it has none.
inline std::u16string DefaultText(std::u16string_view key)
{
    plat::CRegistryValue value;
    if (plat::CRegistry::Machine().GetValue(key, u"", value) != plat::ERegistryResult::Ok)
        return u"(none)";
    return value.Text();
}
