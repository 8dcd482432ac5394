#pragma once
// The kinds of attribute observers an object observer hands out
// (ISDKObjectObserver::CreateObserver), with the values of Joinery's
// enumeration SDKObserverAttribute.
#include "platform/com/WinTypes.h"

namespace joinery {

enum SDKObserverAttribute : LONG {
    kObserveValue = 1,
    kObserveMenuItems = 2,
    kObserveUnit = 3,
    kObserveStatus = 4,
    kObserveValidity = 5,
    kObserveHandling = 6,
    kObserveRanges = 7,
    kObserveValidEnums = 8,
    kObserveValidEnums2 = 9,
    kObserveFormatString = 10,
    kObserveLabelRefString = 11,
    kObserveMenuItemsExt = 12,
    kObserveType = 13,
    kObserveAvailable = 14,
    kObserveUnitXLang = 15,
    kObserveArray = 16,
    kObserveItemArray = 17,
    kObserveCollectionType = 18,
    kObserveCollectionItemsExt = 19,
    kObserveDefaultValue = 20,
    kObserveInitialValue = 21,
};

} // namespace joinery
