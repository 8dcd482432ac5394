#pragma once
// IEnumVARIANT, and plat::CEnumVariant, which enumerates its own copy of a
// list of values taken when it was made: later changes of the source never
// reach an enumeration already begun.
#include "platform/com/ComObject.h"
#include "platform/com/Variant.h"

#include <vector>

struct IEnumVARIANT : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("00020404-0000-0000-C000-000000000046");
    using Base = IUnknown;

    // Copies up to `count` values into `values`; S_FALSE when fewer remain.
    virtual HRESULT Next(ULONG count, VARIANT* values, ULONG* fetched) = 0;
    // S_FALSE when fewer than `count` remained to skip.
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumVARIANT** copy) = 0;

protected:
    ~IEnumVARIANT() = default;
};

namespace plat {

class CEnumVariant final : public CComObject<CPlainRefCount, IEnumVARIANT> {
public:
    explicit CEnumVariant(std::vector<CVariant> values, std::size_t position = 0)
        : m_values(std::move(values)), m_position(position) {}

    // A new enumerator over copies of `values`, as IUnknown (for _NewEnum).
    static HRESULT Create(const std::vector<CVariant>& values, IUnknown** result);

    HRESULT Next(ULONG count, VARIANT* values, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumVARIANT** copy) override;

private:
    std::vector<CVariant> m_values;
    std::size_t m_position;
};

} // namespace plat
