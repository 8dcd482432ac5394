#pragma once
// The attribute observer class of each SDKObserverAttribute kind (1 Value
// to 21 InitialValue), as the object observer makes them.
#include "sdk/SDKObserver.h"

// A new attribute observer of the kind; null for a kind outside 1 to 21.
plat::CComPtr<CSDKObserver> CreateAttributeObserver(LONG kind);
