/*
 * Gathers the interface headers of the Joinery type library behind one include and adds the
 * library's identifier, so code that deals with the library as a whole, such as the posting
 * proxies, needs only this header.
 */
#pragma once
// Every interface of the SDK type library Joinery.
#include "platform/joinery/CommunicationSDK.h"
#include "platform/joinery/SDKAsyncStatus.h"
#include "platform/joinery/SDKAttributeObserver.h"
#include "platform/joinery/SDKCommClient.h"
#include "platform/joinery/SDKCommServer.h"
#include "platform/joinery/SDKDDInformation.h"
#include "platform/joinery/SDKDDObjectID.h"
#include "platform/joinery/SDKDDProcessing.h"
#include "platform/joinery/SDKManager.h"
#include "platform/joinery/SDKManagerUI.h"
#include "platform/joinery/SDKModule.h"
#include "platform/joinery/SDKObjectObserver.h"
#include "platform/joinery/SDKObserver.h"
#include "platform/joinery/SDKObserverAttribute.h"
#include "platform/joinery/SDKObserverCallback.h"
#include "platform/joinery/SDKPrintModule.h"
#include "platform/joinery/SDKProtocolData.h"
#include "platform/joinery/SDKRefresh.h"

namespace joinery {

// The library identifier, parsed from its text form by plat::MakeGuid; constexpr makes it a
// constant expression.
constexpr GUID LIBID_Joinery = plat::MakeGuid("6DAF0DB2-43FD-4F9E-83A1-66B5B8273946");

} // namespace joinery
