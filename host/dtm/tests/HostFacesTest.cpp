// The host's faces in the core's type library keep their slots, dispatch
// ids and identifiers, and the SDK status object's positions are the ones
// the job engine calls: 3 putStatus, 4 getStatus, 7 putValue (the
// progress), counted after the dispatch methods.
#include "core/com/HostInterfaces.h"
#include "hostkit/HostkitLib.h"
#include "platform/joinery/SDKAsyncStatus.h"
#include "platform/joinery/testing/InterfaceSlots.h"
#include "platform/joinery/testing/RecordingAsyncStatus.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// The position's slot and dispatch id.
#define POSITION(I, fn, name, position) JOINERY_MEMBER(I, fn, (position) + 6, name, position)

// Each case's slot is checked against the POSITION macro's expectation of position plus 6, which
// places position 1 at slot 7, right after IUnknown's three and IDispatch's four slots. The
// dispatched flag must show a dispatch entry with that name and id. The member name goes into
// every failure message, and N is deduced from the array, so a case list can be any length.
template <std::size_t N>
void ExpectEachAtItsSlot(const joinery::SMemberCase (&cases)[N])
{
    for (const joinery::SMemberCase& c : cases) {
        EXPECT_EQ(c.slot, c.expectedSlot) << c.member;
        EXPECT_TRUE(c.dispatched) << c.member << " has no dispatch entry with its name and id";
    }
}

// The two audit event faces, spelled Trail and Trial, are different interfaces with their own
// numbering: OnEndTransaction is position 3 in one and position 2 in the other.
TEST(HostFacesTest, EveryMemberSitsAtItsSlotWithItsDispatchEntry)
{
    const joinery::SMemberCase cases[] = {
        POSITION(IContextProvider, get_ContextObject, u"ContextObject", 1),

        POSITION(IInternalFDT12Util, GetPersistentData, u"GetPersistentData", 1),
        POSITION(IInternalFDT12Util, SetPersistentData, u"SetPersistentData", 2),
        POSITION(IInternalFDT12Util, PrepareForcedDestruction, u"PrepareForcedDestruction", 3),

        POSITION(IDtmSDK, StartFunction, u"StartFunction", 1),
        POSITION(IDtmSDK, GetInstanceRelatedPath, u"GetInstanceRelatedPath", 2),
        POSITION(IDtmSDK, GetProjectRelatedPath, u"GetProjectRelatedPath", 3),
        POSITION(IDtmSDK, OnProgress, u"OnProgress", 4),
        POSITION(IDtmSDK, OnErrorMessage, u"OnErrorMessage", 5),
        POSITION(IDtmSDK, UserDialog, u"UserDialog", 6),
        POSITION(IDtmSDK, PrivateDialogEnabled, u"PrivateDialogEnabled", 7),
        POSITION(IDtmSDK, CheckConnection, u"CheckConnection", 8),
        POSITION(IDtmSDK, DtmDescription, u"DtmDescription", 9),
        POSITION(IDtmSDK, GetSystemTag, u"GetSystemTag", 10),

        POSITION(IDtmSDK2, InvokeAsyncFunction, u"InvokeAsyncFunction", 1),

        POSITION(IDtmSDKAuditTrailEvents, OnAuditTrailVarEvent, u"OnAuditTrailVarEvent", 1),
        POSITION(IDtmSDKAuditTrailEvents, OnAuditTrailMthEvent, u"OnAuditTrailMthEvent", 2),
        POSITION(IDtmSDKAuditTrailEvents, OnEndTransaction, u"OnEndTransaction", 3),
        POSITION(IDtmSDKAuditTrailEvents, OnStartTransaction, u"OnStartTransaction", 4),

        POSITION(IDtmSDKAuditTrialEvents, OnAuditTrialEvent, u"OnAuditTrialEvent", 1),
        POSITION(IDtmSDKAuditTrialEvents, OnEndTransaction, u"OnEndTransaction", 2),
        POSITION(IDtmSDKAuditTrialEvents, OnStartTransaction, u"OnStartTransaction", 3),

        POSITION(IGUIContCallBack, OnActiveXControlInit, u"OnActiveXControlInit", 1),
        POSITION(IGUIContCallBack, OnActiveXControlTerminate, u"OnActiveXControlTerminate", 2),
        POSITION(IGUIContCallBack, OnActionStart, u"OnActionStart", 3),
        POSITION(IGUIContCallBack, OnActionFinished, u"OnActionFinished", 4),

        POSITION(IActiveXCallBack, ActiveXControlInit, u"ActiveXControlInit", 1),
        POSITION(IActiveXCallBack, ActiveXControlRelease, u"ActiveXControlRelease", 2),
    };
    ExpectEachAtItsSlot(cases);
}

// The identifiers listed include the core's faces as well as the host's.
TEST(HostFacesTest, NoTwoFacesOfTheHostAndTheCoreShareAnIdentifier)
{
    const GUID identifiers[] = {
        IContextProvider::kIid,   IInternalFDT12Util::kIid, IDtmSDK::kIid,         IDtmSDK2::kIid,
        IDtmSDKAuditTrailEvents::kIid, IDtmSDKAuditTrialEvents::kIid, IGUIContCallBack::kIid, IActiveXCallBack::kIid,
        IDDContext::kIid,         IDDGUI::kIid,             ISDK2StdCode::kIid,    ISDKManagerCfg::kIid,
        IFdtModelProvider::kIid,  IFdtDialogProvider::kIid, IFdtModalMessage::kIid, ISDKAsyncStatus::kIid};
    // j starts at i + 1, so each unordered pair is compared once and no identifier is compared
    // with itself; the 16 identifiers give 120 comparisons.
    for (std::size_t i = 0; i < std::size(identifiers); ++i)
        for (std::size_t j = i + 1; j < std::size(identifiers); ++j)
            EXPECT_NE(identifiers[i], identifiers[j]) << "identifiers " << i << " and " << j << " are the same";
}

TEST(HostFacesTest, TheStatusObjectsPositionsThreeFourAndSevenAreStatusAndProgress)
{
    // With the offset of 6, positions 3, 4 and 7 expect slots 9, 10 and 13.
    const joinery::SMemberCase cases[] = {
        POSITION(ISDKAsyncStatus, putStatus, u"putStatus", 3),
        POSITION(ISDKAsyncStatus, getStatus, u"getStatus", 4),
        POSITION(ISDKAsyncStatus, putValue, u"putValue", 7),
    };
    ExpectEachAtItsSlot(cases);

    // Progress put by its position through IDispatch arrives as putValue.
    const plat::CComPtr<joinery::CRecordingAsyncStatus> status = plat::CreateComObject<joinery::CRecordingAsyncStatus>();
    // A single argument of 40 stands for the progress value.
    plat::CVariant percent(INT{40});
    // DISPPARAMS holds the argument array, no named-argument ids, one argument and zero named
    // arguments.
    DISPPARAMS parameters{&percent, nullptr, 1, 0};
    // Dispatch id 7 is invoked with a null result pointer and no exception info or error index.
    ASSERT_EQ(status->Invoke(7, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr), S_OK);
    // Slot 13 is position 7 plus the offset of 6, so a record at that slot shows the call reached
    // the vtable entry the macro expects for putValue.
    const joinery::SStatusPut* put = status->LastPutAtSlot(13);
    ASSERT_NE(put, nullptr) << "the put of position 7";
    EXPECT_EQ(put->member, u"putValue");
    // The INT argument is read back from lVal.
    EXPECT_EQ(put->value.lVal, 40);
}

} // namespace
