/*
 * Builds a payload of every element value of an array definition, read by index through ValueOf.
 * It reports that payload as news at every update without comparing it to what was sent.
 */
#include "sdk/attributes/SDKObserverArray.h"

#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverArray::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKArrayDef;
}

bool CSDKObserverArray::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    plat::CComPtr<ICDDArray> array;
    object.get_CastToArray(array.Out());
    if (!array)
        return false;
    LONG count = 0;
    array->get_NumberOfElements(&count);
    // A negative element count is clamped, giving an empty vector.
    payload = VariantVector(std::max<LONG>(count, 0), [&array](LONG index) {
        plat::CComPtr<ICDDCommonVariant> item;
        array->get_Item(index, item.Out());
        return ValueOf(item.Get());
    });
    return true;
}

bool CSDKObserverArray::IsNews(const VARIANT& /*payload*/)
{
    return true;
}
