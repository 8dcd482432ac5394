#pragma once
// IPropertyBag (a container's store of a control's named settings),
// IPersistPropertyBag (an object the container loads from and saves into
// such a bag) and plat::CPropertyBag, an in-memory bag in insertion order. ReadProperty and
// WriteProperty implement the convention that a setting equal to its
// default is not written and a missing one reads as its default.
#include "platform/com/ComObject.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/Variant.h"

#include <string>
#include <utility>
#include <vector>

struct IErrorLog;

struct IPropertyBag : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("55272A00-42CB-11CE-8135-00AA004BB851");
    using Base = IUnknown;

    // `value->vt` on entry asks for a type (VT_EMPTY: as stored).
    // E_INVALIDARG when the bag has no such property.
    virtual HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* errorLog) = 0;
    virtual HRESULT Write(LPCOLESTR name, VARIANT* value) = 0;

protected:
    ~IPropertyBag() = default;
};

struct IPersist : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("0000010C-0000-0000-C000-000000000046");
    using Base = IUnknown;

    virtual HRESULT GetClassID(CLSID* clsid) = 0;

protected:
    ~IPersist() = default;
};

struct IPersistPropertyBag : IPersist {
    static constexpr IID kIid = plat::MakeGuid("37D84F60-42CB-11CE-8135-00AA004BB851");
    using Base = IPersist;

    // A new object: its settings from their defaults.
    virtual HRESULT InitNew() = 0;
    virtual HRESULT Load(IPropertyBag* bag, IErrorLog* errorLog) = 0;
    virtual HRESULT Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAllProperties) = 0;

protected:
    ~IPersistPropertyBag() = default;
};

namespace plat {

class CPropertyBag final : public CComObject<CPlainRefCount, IPropertyBag> {
public:
    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* errorLog) override;
    HRESULT Write(LPCOLESTR name, VARIANT* value) override;

    const std::vector<std::pair<std::u16string, CVariant>>& Entries() const { return m_entries; }

private:
    std::vector<std::pair<std::u16string, CVariant>> m_entries;
};

// Reads `name` converted to the default's type; the default when the bag
// lacks it. A stored value that does not convert is an error.
HRESULT ReadProperty(IPropertyBag* bag, const char16_t* name, const VARIANT& defaultValue, VARIANT* value);
// Writes `value` unless it equals `defaultValue` (numbers compare by value
// whatever their widths; texts exactly).
HRESULT WriteProperty(IPropertyBag* bag, const char16_t* name, const VARIANT& value, const VARIANT& defaultValue);
// Whether two values are the same for WriteProperty.
bool SameSetting(const VARIANT& left, const VARIANT& right);

} // namespace plat
