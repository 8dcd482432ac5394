#pragma once
// The bodies that wrapper members share. Each runs its reading or writing
// under dtm::Guarded (an exception gives E_FAIL), answers E_FAIL for a
// missing out argument and stores a result only once it has been worked
// out in full:
//
//   HRESULT get_Label(BSTR* result) override
//   {
//       return dtm::GetText(result, [&] { return Wrapped()->getLabel(); });
//   }
#include "core/automation/AutomationConversions.h"
#include "core/automation/Wrappers.h"

#include <cstdint>
#include <utility>

namespace dtm {

// A number or enumeration, stored as the out type.
template <typename T, typename Read>
HRESULT GetScalar(T* result, Read&& read)
{
    if (!result)
        return E_FAIL;
    return Guarded([&] {
        *result = static_cast<T>(read());
        return S_OK;
    });
}

template <typename Read>
HRESULT GetFlag(VARIANT_BOOL* result, Read&& read)
{
    if (!result)
        return E_FAIL;
    return Guarded([&] {
        *result = ToVariantBool(read());
        return S_OK;
    });
}

// A text through the ANSI code page.
template <typename Read>
HRESULT GetText(BSTR* result, Read&& read)
{
    if (!result)
        return E_FAIL;
    return Guarded([&] { return StoreText(result, read()); });
}

// Runs a setter: put operations have no out argument.
template <typename Write>
HRESULT Put(Write&& write)
{
    return Guarded([&] {
        write();
        return S_OK;
    });
}

// A sub-object (or a cast of the object itself) wrapped by interface I with
// `binding`: the registry, owner and node of the wrapper it came from. A
// null sub-object gives null with S_OK.
template <typename I, typename Read>
HRESULT GetWrapped(I** result, const SWrapBinding& binding, Read&& read)
{
    if (!result)
        return E_FAIL;
    return Guarded([&] {
        *result = WrapAs<I>(read(), binding);
        return S_OK;
    });
}

// Runs `write` with the object behind the wrapper `value` and answers what
// it answers; E_FAIL, with nothing written, when `value` is not one of this
// module's wrappers of I.
template <typename I, typename Write>
HRESULT WithUnwrapped(I* value, Write&& write)
{
    return Guarded([&] {
        auto* object = Unwrap(value);
        return object ? write(*object) : E_FAIL;
    });
}

// Compares `mine` with the object behind the wrapper `other` by `equal`;
// E_FAIL when `other` is not one of this module's wrappers of I.
template <typename I, typename Equal>
HRESULT CompareWrapped(I* other, VARIANT_BOOL* result, Equal&& equal)
{
    if (!result)
        return E_FAIL;
    return Guarded([&] {
        const auto* theirs = Unwrap(other);
        if (!theirs)
            return E_FAIL;
        *result = ToVariantBool(equal(*theirs));
        return S_OK;
    });
}

// Whether the bit of an enumeration value is set: `read` runs only for a
// value from 0 to `max`, so that no bit beyond the enumeration is read; any
// other value answers clear.
template <typename Read>
bool EnumeratedBit(std::int32_t value, std::int32_t max, Read&& read)
{
    return value >= 0 && value <= max && read();
}

} // namespace dtm
