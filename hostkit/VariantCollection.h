#pragma once
// An ordered collection of VARIANT values with optional, case-insensitive
// text keys and 1-based positions. A key that is text names an entry by its
// key (lower-cased through Windows-1252 and compared exactly); any other key
// is a position (VariantChangeType to a 32-bit integer, so 1.6 is 2).
#include "hostkit/HostkitLib.h"

#include <cstddef>
#include <vector>

namespace hostkit {

class CVariantCollection final
    : public plat::CDispatchObject<CVariantCollection, plat::CAtomicRefCount, IVariantCollection> {
public:
    static const plat::CDispatchTable& DispatchTable();

    HRESULT get_Item(const VARIANT* key, VARIANT* result) override;
    HRESULT putref_Item(const VARIANT* key, const VARIANT* value) override;
    HRESULT put_Item(const VARIANT* key, const VARIANT* value) override;
    HRESULT get_Count(LONG* result) override;
    HRESULT get_NewEnum(IUnknown** result) override;
    // A text key must be new; a missing key (VT_ERROR) adds the value
    // without one; any other key is E_INVALIDARG.
    HRESULT Add(const VARIANT* value, joinery::COptionalVariant key) override;
    HRESULT Remove(const VARIANT* key) override;
    HRESULT RemoveAll() override;
    HRESULT Exists(const VARIANT* key, VARIANT_BOOL* result) override;

private:
    struct SEntry {
        plat::CVariant key; // VT_BSTR in lower case, or VT_EMPTY
        plat::CVariant value;
    };

    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

    std::size_t Find(const VARIANT& key) const;

    std::vector<SEntry> m_entries;
};

} // namespace hostkit
