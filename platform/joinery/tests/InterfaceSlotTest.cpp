// Every member of every Joinery interface sits at its slot, and its
// dispatch entry carries its name and dispatch id.
#include "platform/joinery/Joinery.h"
#include "platform/joinery/testing/InterfaceSlots.h"

#include <gtest/gtest.h>

namespace {

// Each MEMBER row gives the interface, the member, the slot it must occupy, the name its dispatch
// entry must carry and that entry's dispatch id. The loop below reads each row back as an
// SMemberCase through member, slot, expectedSlot and dispatched.
#define MEMBER JOINERY_MEMBER
// PLACEHOLDER rows give only interface, member and slot. They keep a slot taken with no name or
// dispatch id, and the members after them skip the ids it would have had: ISDKModule goes from id
// 2 at slot 8 to id 4 at slot 10.
#define PLACEHOLDER JOINERY_PLACEHOLDER

// Member slots start at 7, after the seven IUnknown and IDispatch entries that come first in a
// dual interface's table. So in most rows the dispatch id is the slot minus 6: RequestModule at
// slot 9 has id 3, and GetPersistentData at slot 18 has id 12 despite the placeholders before it.
TEST(InterfaceSlotTest, EveryMemberSitsAtItsSlotWithItsDispatchEntry)
{
    // Property accessors break the slot-minus-6 rule: a get_/put_ pair takes two slots but shares
    // one id and one name without the prefix. So get_Slot at 9 and put_Slot at 10 both carry
    // "Slot" and id 2. Pairs run put-first in ISDKDDObjectID and get-first in ISDKProtocolData, so
    // each row states its slot rather than deriving it. ISDKDDInformation2 repeats two inherited
    // members at the base's slots 7 and 13, and continues the base's numbering with ids 8 and 9 at
    // slots 14 and 15.
    const joinery::SMemberCase cases[] = {
        MEMBER(ISDKAsyncStatus, putArgument, 7, u"putArgument", 1),
        MEMBER(ISDKAsyncStatus, getArgument, 8, u"getArgument", 2),
        MEMBER(ISDKAsyncStatus, putStatus, 9, u"putStatus", 3),
        MEMBER(ISDKAsyncStatus, getStatus, 10, u"getStatus", 4),
        MEMBER(ISDKAsyncStatus, putText, 11, u"putText", 5),
        MEMBER(ISDKAsyncStatus, getText, 12, u"getText", 6),
        MEMBER(ISDKAsyncStatus, putValue, 13, u"putValue", 7),
        MEMBER(ISDKAsyncStatus, getValue, 14, u"getValue", 8),
        MEMBER(ISDKAsyncStatus, putResult, 15, u"putResult", 9),
        MEMBER(ISDKAsyncStatus, getResult, 16, u"getResult", 10),

        MEMBER(ISDKManager, CreateCommunicationObject, 7, u"CreateCommunicationObject", 1),
        MEMBER(ISDKManager, GetObjectObserver, 8, u"GetObjectObserver", 2),
        MEMBER(ISDKManager, RequestModule, 9, u"RequestModule", 3),
        MEMBER(ISDKManager, DestroyModule, 10, u"DestroyModule", 4),
        MEMBER(ISDKManager, get_DDInformation, 11, u"DDInformation", 5),
        MEMBER(ISDKManager, get_DDProcessing, 12, u"DDProcessing", 6),
        MEMBER(ISDKManager, GetObjectID, 13, u"GetObjectID", 7),
        MEMBER(ISDKManager, FdtPrint, 14, u"FdtPrint", 8),
        MEMBER(ISDKManager, Print, 15, u"Print", 9),
        MEMBER(ISDKManager, GetInstanceRelatedPath, 16, u"GetInstanceRelatedPath", 10),
        MEMBER(ISDKManager, GetProjectRelatedPath, 17, u"GetProjectRelatedPath", 11),
        MEMBER(ISDKManager, LockGUI, 18, u"LockGUI", 12),
        MEMBER(ISDKManager, UnlockGUI, 19, u"UnlockGUI", 13),

        MEMBER(ISDKManagerUI, PrivateDialogEnabled, 7, u"PrivateDialogEnabled", 1),
        MEMBER(ISDKManagerUI, ErrorMessage, 8, u"ErrorMessage", 2),
        MEMBER(ISDKManagerUI, MessageBox, 9, u"MessageBox", 3),
        MEMBER(ISDKManagerUI, InputBox, 10, u"InputBox", 4),
        MEMBER(ISDKManagerUI, ProgressBar, 11, u"ProgressBar", 5),

        MEMBER(ISDKModule, Initialize, 7, u"Initialize", 1),
        MEMBER(ISDKModule, OnConnectionStatusChange, 8, u"OnConnectionStatusChange", 2),
        PLACEHOLDER(ISDKModule, Reserved9, 9),
        MEMBER(ISDKModule, QueryDestroyModule, 10, u"QueryDestroyModule", 4),
        MEMBER(ISDKModule, QueryDisconnect, 11, u"QueryDisconnect", 5),
        MEMBER(ISDKModule, Disconnect, 12, u"Disconnect", 6),
        MEMBER(ISDKModule, LockGUI, 13, u"LockGUI", 7),
        MEMBER(ISDKModule, UnlockGUI, 14, u"UnlockGUI", 8),
        MEMBER(ISDKModule, OnLanguageIDChange, 15, u"OnLanguageIDChange", 9),
        PLACEHOLDER(ISDKModule, Reserved16, 16),
        PLACEHOLDER(ISDKModule, Reserved17, 17),
        MEMBER(ISDKModule, GetPersistentData, 18, u"GetPersistentData", 12),
        MEMBER(ISDKModule, SetPersistentData, 19, u"SetPersistentData", 13),

        MEMBER(ISDKPrintModule, SetPrintableModules, 7, u"SetPrintableModules", 1),

        MEMBER(ISDKDDInformation, get_LanguageIdentifier, 7, u"LanguageIdentifier", 1),
        MEMBER(ISDKDDInformation, get_ManufacturerID, 8, u"ManufacturerID", 2),
        MEMBER(ISDKDDInformation, get_DeviceID, 9, u"DeviceID", 3),
        MEMBER(ISDKDDInformation, get_DeviceVersion, 10, u"DeviceVersion", 4),
        MEMBER(ISDKDDInformation, get_DDLVersion, 11, u"DDLVersion", 5),
        MEMBER(ISDKDDInformation, get_CompilationTime, 12, u"CompilationTime", 6),
        MEMBER(ISDKDDInformation, get_DataPath, 13, u"DataPath", 7),
        MEMBER(ISDKDDInformation2, get_LanguageIdentifier, 7, u"LanguageIdentifier", 1),
        MEMBER(ISDKDDInformation2, get_DataPath, 13, u"DataPath", 7),
        MEMBER(ISDKDDInformation2, get_DtmDescription, 14, u"DtmDescription", 8),
        MEMBER(ISDKDDInformation2, get_SystemTag, 15, u"SystemTag", 9),

        MEMBER(ISDKDDObjectID, put_AccessType, 7, u"AccessType", 1),
        MEMBER(ISDKDDObjectID, get_AccessType, 8, u"AccessType", 1),
        MEMBER(ISDKDDObjectID, put_ID, 9, u"ID", 2),
        MEMBER(ISDKDDObjectID, get_ID, 10, u"ID", 2),

        MEMBER(ISDKCommServer, Attach, 7, u"Attach", 1),
        MEMBER(ISDKCommServer, RequestExclusive, 8, u"RequestExclusive", 2),
        MEMBER(ISDKCommServer, ReleaseExclusive, 9, u"ReleaseExclusive", 3),
        MEMBER(ISDKCommServer, OnPreparedToReleaseCommServer, 10, u"OnPreparedToReleaseCommServer", 4),
        MEMBER(ISDKCommServer, Detach, 11, u"Detach", 5),
        MEMBER(ISDKCommServer, SynchronousTransaction, 12, u"SynchronousTransaction", 6),
        MEMBER(ISDKCommServer, AsynchronousTransaction, 13, u"AsynchronousTransaction", 7),

        PLACEHOLDER(ISDKDDProcessing, Reserved7, 7),
        PLACEHOLDER(ISDKDDProcessing, Reserved8, 8),
        MEMBER(ISDKDDProcessing, StartEditDisplay, 9, u"StartEditDisplay", 3),
        MEMBER(ISDKDDProcessing, EnterEditDisplayObject, 10, u"EnterEditDisplayObject", 4),
        MEMBER(ISDKDDProcessing, ExecuteEditDisplayObject, 11, u"ExecuteEditDisplayObject", 5),
        MEMBER(ISDKDDProcessing, ExitEditDisplayObject, 12, u"ExitEditDisplayObject", 6),
        MEMBER(ISDKDDProcessing, ExitEditDisplay, 13, u"ExitEditDisplay", 7),
        MEMBER(ISDKDDProcessing, StartMenu, 14, u"StartMenu", 8),
        MEMBER(ISDKDDProcessing, EnterMenuObject, 15, u"EnterMenuObject", 9),
        MEMBER(ISDKDDProcessing, ExecuteMenuObject, 16, u"ExecuteMenuObject", 10),
        MEMBER(ISDKDDProcessing, ExitMenuObject, 17, u"ExitMenuObject", 11),
        MEMBER(ISDKDDProcessing, ExitMenu, 18, u"ExitMenu", 12),
        MEMBER(ISDKDDProcessing, StartWriteAsOne, 19, u"StartWriteAsOne", 13),
        MEMBER(ISDKDDProcessing, EnterWriteAsOneObject, 20, u"EnterWriteAsOneObject", 14),
        MEMBER(ISDKDDProcessing, ExecuteWriteAsOneObject, 21, u"ExecuteWriteAsOneObject", 15),
        MEMBER(ISDKDDProcessing, ExitWriteAsOneObject, 22, u"ExitWriteAsOneObject", 16),
        MEMBER(ISDKDDProcessing, ExitWriteAsOne, 23, u"ExitWriteAsOne", 17),
        MEMBER(ISDKDDProcessing, StartRecord, 24, u"StartRecord", 18),
        MEMBER(ISDKDDProcessing, EnterRecordObject, 25, u"EnterRecordObject", 19),
        MEMBER(ISDKDDProcessing, ExecuteRecordObject, 26, u"ExecuteRecordObject", 20),
        MEMBER(ISDKDDProcessing, ExitRecordObject, 27, u"ExitRecordObject", 21),
        MEMBER(ISDKDDProcessing, ExitRecord, 28, u"ExitRecord", 22),

        MEMBER(ISDKObjectObserver, CreateObserver, 7, u"CreateObserver", 1),
        PLACEHOLDER(ISDKObjectObserver, Reserved8, 8),
        MEMBER(ISDKObserver, Attach, 7, u"Attach", 1),
        MEMBER(ISDKObserver, Enable, 8, u"Enable", 2),
        MEMBER(ISDKObserver, Disable, 9, u"Disable", 3),
        MEMBER(ISDKObserver, Detach, 10, u"Detach", 4),
        MEMBER(ISDKAttributeObserver, ConnectParent, 7, u"ConnectParent", 1),
        PLACEHOLDER(ISDKAttributeObserver, Reserved8, 8),
        MEMBER(ISDKObserverCallback, Update, 7, u"Update", 1),

        MEMBER(ISDKProtocolData, get_ProtocolType, 7, u"ProtocolType", 1),
        MEMBER(ISDKProtocolData, put_ProtocolType, 8, u"ProtocolType", 1),
        MEMBER(ISDKProtocolData, get_Slot, 9, u"Slot", 2),
        MEMBER(ISDKProtocolData, put_Slot, 10, u"Slot", 2),
        MEMBER(ISDKProtocolData, get_Index, 11, u"Index", 3),
        MEMBER(ISDKProtocolData, put_Index, 12, u"Index", 3),
        MEMBER(ISDKProtocolData, get_WriteData, 13, u"WriteData", 4),
        MEMBER(ISDKProtocolData, put_WriteData, 14, u"WriteData", 4),
        MEMBER(ISDKProtocolData, get_ResponseData, 15, u"ResponseData", 5),
        MEMBER(ISDKProtocolData, put_ResponseData, 16, u"ResponseData", 5),
        MEMBER(ISDKProtocolData, get_ErrorData, 17, u"ErrorData", 6),
        MEMBER(ISDKProtocolData, put_ErrorData, 18, u"ErrorData", 6),

        PLACEHOLDER(ISDKCommClient, Reserved7, 7),
        MEMBER(ISDKCommClient, OnCommServerReleased, 8, u"OnCommServerReleased", 2),
        MEMBER(ISDKCommClient, OnPreparedToRelease, 9, u"OnPreparedToRelease", 3),

        MEMBER(ICommunicationSDK, CreateCommServer, 7, u"CreateCommServer", 1),
        MEMBER(ISDKRefresh, Refresh, 7, u"Refresh", 1),
    };
    // EXPECT rather than ASSERT, so one run reports every failing row rather than stopping at the
    // first, each message naming its member.
    for (const joinery::SMemberCase& c : cases) {
        EXPECT_EQ(c.slot, c.expectedSlot) << c.member;
        // dispatched is a single flag, so a failure says only that no entry had both the name and
        // the id, not which of the two was wrong.
        EXPECT_TRUE(c.dispatched) << c.member << " has no dispatch entry with its name and id";
    }
}

// Slots alone do not separate interfaces: QueryInterface is keyed by identifier, so two interfaces
// sharing one could be answered with each other's table.
TEST(InterfaceSlotTest, NoTwoInterfacesShareAnIdentifier)
{
    // Compile-time check that ISDKDDInformation2 names ISDKDDInformation as its Base, the relation
    // that lets its rows above reuse the base's slots 7 and 13. If the relation changed, the build
    // stops here.
    static_assert(std::is_same_v<ISDKDDInformation2::Base, ISDKDDInformation>);
    // The same eighteen interfaces as the slot cases, one kIid each. The failure message reports
    // positions in this array, so index 5 means ISDKDDInformation2.
    const GUID identifiers[] = {ISDKManager::kIid,         ISDKManagerUI::kIid,      ISDKModule::kIid,
                                ISDKPrintModule::kIid,     ISDKDDInformation::kIid,  ISDKDDInformation2::kIid,
                                ISDKDDObjectID::kIid,      ISDKCommServer::kIid,     ISDKAsyncStatus::kIid,
                                ISDKDDProcessing::kIid,    ISDKObjectObserver::kIid, ISDKObserver::kIid,
                                ISDKAttributeObserver::kIid, ISDKObserverCallback::kIid, ISDKProtocolData::kIid,
                                ISDKCommClient::kIid,      ICommunicationSDK::kIid,  ISDKRefresh::kIid};
    // j starts at i + 1, so each unordered pair is compared once and no identifier with itself:
    // eighteen entries give 18 × 17 / 2 = 153 checks.
    for (std::size_t i = 0; i < std::size(identifiers); ++i)
        for (std::size_t j = i + 1; j < std::size(identifiers); ++j)
            EXPECT_NE(identifiers[i], identifiers[j]) << "interfaces " << i << " and " << j << " share an IID";
}

} // namespace
