/*
 * Supplies the integer element type and the per-enumerator value for the shared enumerators
 * payload.
 */
#include "sdk/attributes/SDKObserverValidEnums.h"

#include "platform/com/SafeArray.h"

VARTYPE CSDKObserverValidEnums::ElementType() const
{
    return VT_I4;
}

void CSDKObserverValidEnums::PutElement(SAFEARRAY& array, LONG index, ICDDEnumerator& enumerator) const
{
    LONG value = 0;
    enumerator.get_Value(&value);
    // If the value cannot be read, it stays 0 and 0 is put into the element.
    SafeArrayPutElement(&array, &index, &value);
}
