// CBitArrayWrapper: ICDDBitArray over a set of flags: its size, its mask
// text and single flags.
#include "core/automation/WrapperMembers.h"

namespace {

class CBitArrayWrapper final : public CPlainWrapper<CBitArrayWrapper, ICDDBitArray> {
public:
    explicit CBitArrayWrapper(CDDBitArray* bits) : CPlainWrapper(bits) {}

    HRESULT CompareToCDDBitArray(ICDDBitArray* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDBitArray& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_ArraySize(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->GetArraySize(); });
    }

    // "10000000 01000000": bit 0 first, a blank before every eighth bit.
    HRESULT get_StringMask(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->GetStringMask(); });
    }

    // "1" for a set bit, "" for a clear one. A number outside the array
    // reads as clear: the spare bits of the last byte are not the array's.
    HRESULT get_At(LONG bit, BSTR* result) override
    {
        return dtm::GetText(result, [&] { return CStrPP(IsSet(bit) ? "1" : ""); });
    }

private:
    bool IsSet(LONG bit) const { return bit >= 0 && bit < Wrapped()->GetArraySize() && Wrapped()->GetAt(bit); }
};

} // namespace

ICDDBitArray* WrapCDDBitArray(CDDBitArray* object, const SWrapBinding& binding)
{
    return MakeWrapper<CBitArrayWrapper>(object, binding);
}
