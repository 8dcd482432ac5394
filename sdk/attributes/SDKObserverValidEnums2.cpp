/*
 * Supplies the string element type and one "<value>:<description>" string per enumerator for the
 * shared enumerators payload.
 */
#include "sdk/attributes/SDKObserverValidEnums2.h"

#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"
#include "sdk/attributes/ObserverPayloads.h"

#include <string>

VARTYPE CSDKObserverValidEnums2::ElementType() const
{
    return VT_BSTR;
}

void CSDKObserverValidEnums2::PutElement(SAFEARRAY& array, LONG index, ICDDEnumerator& enumerator) const
{
    LONG value = 0;
    plat::CBstr description;
    enumerator.get_Value(&value);
    enumerator.get_Description(description.Out());
    const std::string number = std::to_string(value);
    // Example: value 3 with an English description "Off" gives "3:Off". An unreadable value shows
    // as "0:".
    const std::u16string text =
        std::u16string(number.begin(), number.end()) + u":" + observer_payloads::EnglishText(description.Get());
    plat::CBstr element(text);
    // SafeArrayPutElement copies a BSTR element, so the local element can be freed when it goes
    // out of scope.
    SafeArrayPutElement(&array, &index, element.Get());
}
