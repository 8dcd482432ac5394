/*
 * Maps an attribute observer kind number to a newly created observer of the matching concrete
 * class, returned through the common CSDKObserver pointer type. Made creates the COM object and
 * converts it to that base pointer, and the switch in CreateAttributeObserver chooses the class.
 * Nothing is cached: each call yields a new object, and an unknown kind yields null, so the caller
 * can skip that kind.
 */
#include "sdk/attributes/AttributeObserverFactory.h"

#include "sdk/attributes/SDKObserverValue.h"
#include "sdk/attributes/SDKObserverMenuItems.h"
#include "sdk/attributes/SDKObserverUnit.h"
#include "sdk/attributes/SDKObserverStatus.h"
#include "sdk/attributes/SDKObserverValidity.h"
#include "sdk/attributes/SDKObserverHandling.h"
#include "sdk/attributes/SDKObserverRanges.h"
#include "sdk/attributes/SDKObserverValidEnums.h"
#include "sdk/attributes/SDKObserverValidEnums2.h"
#include "sdk/attributes/SDKObserverFormatString.h"
#include "sdk/attributes/SDKObserverLabelRefString.h"
#include "sdk/attributes/SDKObserverMenuItemsExt.h"
#include "sdk/attributes/SDKObserverType.h"
#include "sdk/attributes/SDKObserverAvailable.h"
#include "sdk/attributes/SDKObserverUnitXLang.h"
#include "sdk/attributes/SDKObserverArray.h"
#include "sdk/attributes/SDKObserverItemArray.h"
#include "sdk/attributes/SDKObserverCollectionType.h"
#include "sdk/attributes/SDKObserverCollectionItemsExt.h"
#include "sdk/attributes/SDKObserverDefaultValue.h"
#include "sdk/attributes/SDKObserverInitialValue.h"

namespace {

// Creates one object of the concrete class through the platform COM factory and returns it as the
// base pointer, so every case of the switch below shares one return type.
template <typename Observer>
plat::CComPtr<CSDKObserver> Made()
{
    const plat::CComPtr<Observer> made = plat::CreateComObject<Observer>();
    return plat::CComPtr<CSDKObserver>(made.Get());
}

} // namespace

plat::CComPtr<CSDKObserver> CreateAttributeObserver(LONG kind)
{
    // Case numbers must match the caller's kind numbering one to one. Zero, negative values and
    // values above 21 fall to the default and return null rather than any observer.
    switch (kind) {
    case 1:
        return Made<CSDKObserverValue>();
    case 2:
        return Made<CSDKObserverMenuItems>();
    case 3:
        return Made<CSDKObserverUnit>();
    case 4:
        return Made<CSDKObserverStatus>();
    case 5:
        return Made<CSDKObserverValidity>();
    case 6:
        return Made<CSDKObserverHandling>();
    case 7:
        return Made<CSDKObserverRanges>();
    case 8:
        return Made<CSDKObserverValidEnums>();
    case 9:
        return Made<CSDKObserverValidEnums2>();
    case 10:
        return Made<CSDKObserverFormatString>();
    case 11:
        return Made<CSDKObserverLabelRefString>();
    case 12:
        return Made<CSDKObserverMenuItemsExt>();
    case 13:
        return Made<CSDKObserverType>();
    case 14:
        return Made<CSDKObserverAvailable>();
    case 15:
        return Made<CSDKObserverUnitXLang>();
    case 16:
        return Made<CSDKObserverArray>();
    case 17:
        return Made<CSDKObserverItemArray>();
    case 18:
        return Made<CSDKObserverCollectionType>();
    case 19:
        return Made<CSDKObserverCollectionItemsExt>();
    case 20:
        return Made<CSDKObserverDefaultValue>();
    case 21:
        return Made<CSDKObserverInitialValue>();
    default:
        return nullptr;
    }
}
