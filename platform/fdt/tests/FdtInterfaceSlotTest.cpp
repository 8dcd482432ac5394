// Every member of the FDT faces sits at its position (counted after the
// dispatch methods, so position 1 is slot 7), and its dispatch entry
// carries its name and that position as dispatch id. The frame's event face
// keeps its unused positions 6 and 8 to 10.
#include "platform/fdt/Fdt.h"
#include "platform/joinery/testing/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// The position's slot and dispatch id.
#define POSITION(I, fn, position) JOINERY_MEMBER(I, fn, (position) + 6, u"" #fn, position)

// Takes the case array by reference so that N is deduced from its initializer and no count has to
// be kept by hand beside the list.
template <std::size_t N>
void ExpectEachAtItsSlot(const joinery::SMemberCase (&cases)[N])
{
    // Each case is checked on its own and failures do not stop the loop, so one run reports every
    // misplaced or unnamed member.
    for (const joinery::SMemberCase& c : cases) {
        // The expected slot is the position plus 6, because IUnknown's three methods and
        // IDispatch's four take slots 0 to 6. For example, OnPreparedToRelease at position 12 is
        // expected in slot 18.
        EXPECT_EQ(c.slot, c.expectedSlot) << c.member;
        // Checks that a dispatch entry exists that carries both the member's name and its position
        // as dispatch id, so a renamed or renumbered entry fails here.
        EXPECT_TRUE(c.dispatched) << c.member << " has no dispatch entry with its name and id";
    }
}

// Covers the faces the frame implements and the DTM calls. Each POSITION line states one member's
// position, from which its slot and dispatch id both follow.
TEST(FdtInterfaceSlotTest, TheFramesFacesKeepTheirPositions)
{
    // Adding a member to one of these faces means adding a POSITION line here with its position.
    // The array size adjusts by itself.
    const joinery::SMemberCase cases[] = {
        POSITION(IFdtContainer, SaveRequest, 1),
        POSITION(IFdtContainer, LockDataSet, 2),
        POSITION(IFdtContainer, UnlockDataSet, 3),
        POSITION(IFdtContainer, GetXmlSchemaPath, 4),

        POSITION(IDtmEvents, OnParameterChanged, 1),
        POSITION(IDtmEvents, OnErrorMessage, 2),
        POSITION(IDtmEvents, OnProgress, 3),
        POSITION(IDtmEvents, OnUploadFinished, 4),
        POSITION(IDtmEvents, OnDownloadFinished, 5),
        POSITION(IDtmEvents, OnApplicationClosed, 6),
        POSITION(IDtmEvents, OnFunctionChanged, 7),
        POSITION(IDtmEvents, OnChannelFunctionChanged, 8),
        POSITION(IDtmEvents, OnPrint, 9),
        POSITION(IDtmEvents, OnNavigation, 10),
        POSITION(IDtmEvents, OnOnlineStateChanged, 11),
        POSITION(IDtmEvents, OnPreparedToRelease, 12),
        POSITION(IDtmEvents, OnPreparedToReleaseCommunication, 13),
        POSITION(IDtmEvents, OnInvokedFunctionFinished, 14),

        POSITION(IDtmDialog, UserDialog, 1),

        POSITION(IFrameAuditTrail, BeginTransaction, 1),
        POSITION(IFrameAuditTrail, AddEvent, 2),
        POSITION(IFrameAuditTrail, EndTransaction, 3),

        POSITION(IFramePaths, GetProjectRelatedPath, 1),
        POSITION(IFramePaths, GetInstanceRelatedPath, 2),

        POSITION(IFrameActiveX, OpenUserInterface, 1),
        POSITION(IFrameActiveX, CloseUserInterface, 2),

        POSITION(IFdtTopology, GetDtmForSystemTag, 1),
        POSITION(IFdtTopology, ReleaseDtmForSystemTag, 2),
    };
    ExpectEachAtItsSlot(cases);
}

// Covers the faces a DTM implements. IDtm's twelve members run from Config at slot 7 to
// SetLanguage at slot 18.
TEST(FdtInterfaceSlotTest, TheDtmsFacesKeepTheirOrder)
{
    // Compare appears under both IDtmOnlineDiagnosis and IDtmDiagnosis at different positions.
    // Each case is checked against its own interface, so the repeated name does not clash.
    const joinery::SMemberCase cases[] = {
        POSITION(IDtm, Config, 1),
        POSITION(IDtm, Environment, 2),
        POSITION(IDtm, GetFunctions, 3),
        POSITION(IDtm, InitNew, 4),
        POSITION(IDtm, InvokeFunctionRequest, 5),
        POSITION(IDtm, PrepareToDelete, 6),
        POSITION(IDtm, PrepareToRelease, 7),
        POSITION(IDtm, PrepareToReleaseCommunication, 8),
        POSITION(IDtm, PrivateDialogEnabled, 9),
        POSITION(IDtm, ReleaseCommunication, 10),
        POSITION(IDtm, SetCommunication, 11),
        POSITION(IDtm, SetLanguage, 12),

        POSITION(IDtmActiveXInformation, GetActiveXGuid, 1),
        POSITION(IDtmActiveXInformation, GetActiveXProgId, 2),

        POSITION(IDtmOnlineDiagnosis, Compare, 1),
        POSITION(IDtmOnlineDiagnosis, GetDeviceStatus, 2),

        POSITION(IDtmOnlineParameter, CancelAction, 1),
        POSITION(IDtmOnlineParameter, DownloadRequest, 2),
        POSITION(IDtmOnlineParameter, UploadRequest, 3),

        POSITION(IDtmImportExport, Export, 1),
        POSITION(IDtmImportExport, Import, 2),

        POSITION(IDtmChannel, GetChannels, 1),

        POSITION(IFdtEvents, OnChildParameterChanged, 1),
        POSITION(IFdtEvents, OnLockDataSet, 2),
        POSITION(IFdtEvents, OnParameterChanged, 3),
        POSITION(IFdtEvents, OnUnlockDataSet, 4),

        POSITION(IDtmDiagnosis, Compare, 1),
        POSITION(IDtmDiagnosis, InitCompare, 2),
        POSITION(IDtmDiagnosis, ReleaseCompare, 3),
        POSITION(IDtmDiagnosis, Verify, 4),

        POSITION(IDtmDocumentation, GetDocumentation, 1),
    };
    ExpectEachAtItsSlot(cases);
}

// Two faces with the same identifier would make QueryInterface unable to tell them apart.
TEST(FdtInterfaceSlotTest, NoTwoFacesShareAnIdentifier)
{
    // The library id LIBID_FDT is listed with the interface ids, so a clash between it and any
    // interface id also fails.
    const GUID identifiers[] = {
        IDtm::kIid,           IDtmActiveXInformation::kIid, IDtmChannel::kIid,       IDtmDialog::kIid,
        IDtmEvents::kIid,     IDtmImportExport::kIid,       IDtmInformation::kIid,   IDtmOnlineParameter::kIid,
        IDtmParameter::kIid,  IFdtChannel::kIid,            IFdtCommunication::kIid, IFdtCommunicationEvents::kIid,
        IFdtContainer::kIid,  IFdtEvents::kIid,             IFrameActiveX::kIid,     IFrameAuditTrail::kIid,
        IFramePaths::kIid,    ReadOnlyChannelCollection::kIid, fdt::LIBID_FDT,
        IDtmDiagnosis::kIid,  IFdtTopology::kIid, IDtmOnlineDiagnosis::kIid, IDtmDocumentation::kIid};
    // Starting j after i compares each unordered pair once. The 23 identifiers give 253
    // comparisons, and the message names both indices of a clashing pair.
    for (std::size_t i = 0; i < std::size(identifiers); ++i)
        for (std::size_t j = i + 1; j < std::size(identifiers); ++j)
            EXPECT_NE(identifiers[i], identifiers[j]) << "identifiers " << i << " and " << j << " are the same";
}

} // namespace
