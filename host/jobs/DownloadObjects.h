#pragma once
// What the download job asks of the core's variables and arrays, shared by
// its steps. Failures of the core's objects raise EHostError.
#include "core/com/ContextInterfaces.h"
#include "host/documents/WrapperRead.h"
#include "platform/com/VariantBool.h"

namespace download_objects {

// A variable or an array of the local class lives in the DTM only.
template <typename Item>
bool IsLocal(Item* item)
{
    const plat::CComPtr<ICDDVariableClass> classes = WrapperRead(item, &Item::get_Class);
    return plat::IsTrue(WrapperRead(classes.Get(), &ICDDVariableClass::get_ClassInfo, i_ddvCLocal));
}

inline bool IsWritable(ICDDVariable* variable)
{
    return plat::IsTrue(WrapperRead(variable, &ICDDVariable::get_Handling, i_ddvhTWrite));
}

inline bool IsReadable(ICDDVariable* variable)
{
    return plat::IsTrue(WrapperRead(variable, &ICDDVariable::get_Handling, i_ddvhTRead));
}

// Forgets the error an earlier exchange left on the object.
template <typename Item>
void ClearError(Item* item)
{
    if (WrapperRead(item, &Item::get_ErrorCode) == 0)
        return;
    wrapper_read::Check(item->put_ErrorCode(0));
    const plat::CBstr empty(u"");
    wrapper_read::Check(item->put_ErrorText(empty.Get()));
}

inline void Write(IDDStatus* store, ICDDObject* object)
{
    VARIANT_BOOL done = VARIANT_FALSE;
    wrapper_read::Check(store->WriteObject(object, &done));
}

// True when the store's variable of the definition holds another value
// than `variable`: another value type, or the same type and another value.
inline bool ValueDiffers(ICDDVariable* variable, IDDStatus* store, ICDDDefinition* definition)
{
    const plat::CComPtr<ICDDObject> stored = WrapperRead(store, &IDDStatus::ReadObject, definition);
    const plat::CComPtr<ICDDVariable> other = WrapperRead(stored.Get(), &ICDDObject::get_CastToVariable);
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable, &ICDDVariable::get_Value);
    const plat::CComPtr<ICDDCommonVariant> otherValue = WrapperRead(other.Get(), &ICDDVariable::get_Value);
    if (WrapperRead(value.Get(), &ICDDCommonVariant::get_VariantType) !=
        WrapperRead(otherValue.Get(), &ICDDCommonVariant::get_VariantType))
        return true;
    return !plat::IsTrue(WrapperRead(value.Get(), &ICDDCommonVariant::CompareToCDDCommonVariant, otherValue.Get()));
}

} // namespace download_objects
