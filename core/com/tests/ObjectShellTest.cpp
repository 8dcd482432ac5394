/*
 * Checks the classes listed by DTM_OBJECT_SHELLS and the layout of the core type library's
 * interfaces. For each listed class, a shell is created and asked for each of its interfaces, and
 * every dispatch member of each IDispatch-based one is invoked with empty arguments. A class
 * counts as a shell only if each query succeeds and no member answers anything but E_NOTIMPL; the
 * names gathered this way must equal ObjectShellNames. The type-library tests compare vtable slots
 * and dispatch ids of chosen members with fixed numbers, and check that members reached only
 * through the vtable have no dispatch entries.
 */
#include "core/com/ObjectShells.h"

#include "platform/com/Variant.h"
#include "platform/joinery/testing/InterfaceSlots.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Calls every dispatch member of interface I of `object` with empty
// arguments (by-reference ones pointing at empty storage); the names of
// those that answer anything but E_NOTIMPL.
template <typename I>
std::vector<std::string> MembersThatAnswer(I& object)
{
    std::vector<std::string> answering;
    for (auto& member : joinery::SDispatchOf<I>::Members()) {
        // By-value arguments stay as constructed, empty.
        plat::CDispArgs args(member.params.size());
        std::vector<plat::CVariant> storage(member.params.size());
        for (std::size_t i = 0; i < member.params.size(); ++i) {
            if (!member.params[i].byRef)
                continue;
            // By-reference parameters need somewhere the callee can write: VARIANT references
            // point at the whole stored CVariant, any other type at its lVal field.
            args[static_cast<UINT>(i)].vt = static_cast<VARTYPE>(VT_BYREF | member.params[i].vt);
            args[static_cast<UINT>(i)].byref = member.params[i].vt == VT_VARIANT ? static_cast<void*>(&storage[i])
                                                                                  : static_cast<void*>(&storage[i].lVal);
        }
        plat::CVariant result;
        // Any result other than E_NOTIMPL, success or another error, counts as answering.
        if (member.invoke(object, args, &result) != E_NOTIMPL)
            answering.emplace_back(member.name.begin(), member.name.end());
    }
    return answering;
}

// Whether an object of the shell class answers QueryInterface for each of
// its interfaces and E_NOTIMPL from every dispatch member of each.
template <typename... Interfaces>
bool ServesItsInterfacesAsShells(const char* label)
{
    plat::CComPtr<dtm::CObjectShell<Interfaces...>> shell = plat::CreateComObject<dtm::CObjectShell<Interfaces...>>();
    bool shellLike = shell.Get() != nullptr;
    // Called once per interface by the fold expression below; the null pointer only carries the
    // interface type.
    auto probe = [&]<typename I>(I*) {
        plat::CComPtr<I> face;
        const bool served = shell->QueryInterface(I::kIid, face.OutVoid()) == S_OK;
        EXPECT_TRUE(served) << label << " serves its interfaces";
        shellLike = shellLike && served;
        // Only IDispatch-based interfaces have dispatch members to call; the others are checked by
        // QueryInterface alone.
        if constexpr (std::derived_from<I, IDispatch>) {
            if (served) {
                const std::vector<std::string> answering = MembersThatAnswer<I>(*face.Get());
                EXPECT_EQ(answering, std::vector<std::string>{}) << label << ": members that answer";
                shellLike = shellLike && answering.empty();
            }
        }
    };
    (probe(static_cast<Interfaces*>(nullptr)), ...);
    return shellLike;
}

class ObjectShellTest : public CComTest {};

TEST_F(ObjectShellTest, ListedClassesAnswerNotImplementedFromEveryMember)
{
    std::vector<std::u16string> shells;
#define DTM_PROBE_OBJECT_SHELL(Class, ...)                          \
    if (ServesItsInterfacesAsShells<__VA_ARGS__>(#Class))           \
        shells.push_back(u"" #Class);
    // The macro expands once per listed class, pushing the name of each class that passes, so the
    // vector follows list order and ObjectShellNames must give the same names in the same order.
    DTM_OBJECT_SHELLS(DTM_PROBE_OBJECT_SHELL)
#undef DTM_PROBE_OBJECT_SHELL
    EXPECT_EQ(shells, dtm::ObjectShellNames());
}

// Members at the ends of the lists and around the gaps of their dispatch ids.
TEST(CoreTypeLibrary, MembersSitAtTheirSlotsWithTheirDispatchIds)
{
    // In each case the number after the method is its expected vtable slot and the last its
    // dispatch id; a property's get and put, as with SilentMode at slots 11 and 12, share one name
    // and id 5.
    const joinery::SMemberCase cases[] = {
        JOINERY_MEMBER(IDDProcessingModel, get_Modified, 7, u"Modified", 1),
        JOINERY_MEMBER(IDDProcessingModel, get_ArrayElement, 14, u"ArrayElement", 7),
        JOINERY_MEMBER(IDDProcessingModel, WriteArray, 15, u"WriteArray", 9),
        JOINERY_MEMBER(IDDProcessingModel, get_MenuValidity, 43, u"MenuValidity", 84),
        JOINERY_MEMBER(IDDProcessingModel, get_Method, 45, u"Method", 37),
        JOINERY_MEMBER(IDDProcessingModel, StartRecord, 75, u"StartRecord", 96),
        JOINERY_MEMBER(IDDProcessingModel, CheckDataCategory, 80, u"CheckDataCategory", 101),
        JOINERY_MEMBER(IDDProcessingModel, StopUserEdit, 81, u"StopUserEdit", 83),
        JOINERY_MEMBER(IDDStatus, GetAttributesAvailable, 15, u"GetAttributesAvailable", 9),
        JOINERY_MEMBER(IDDStatus, SetVariableIsChecked, 16, u"SetVariableIsChecked", 16),
        JOINERY_MEMBER(IDDStatus, put_IsDirty, 21, u"IsDirty", 20),
        JOINERY_MEMBER(IDDError, put_SilentMode, 11, u"SilentMode", 5),
        JOINERY_MEMBER(IDDError, get_SilentMode, 12, u"SilentMode", 5),
        JOINERY_MEMBER(IDDInformation, get_CompilationTime, 28, u"CompilationTime", 22),
        JOINERY_MEMBER(IDDInformation, get_TechnicalDescription, 29, u"TechnicalDescription", 23),
        JOINERY_MEMBER(IDDGUI, ShowUserMessage, 15, u"ShowUserMessage", 9),
        JOINERY_MEMBER(IDDGUI, CommunicationSignal, 16, u"CommunicationSignal", 11),
        JOINERY_MEMBER(IDDGUI, OnUnlockDataSet, 28, u"OnUnlockDataSet", 22),
        JOINERY_MEMBER(IDDContext, put_LanguageIdentifier, 20, u"LanguageIdentifier", 14),
        JOINERY_MEMBER(IDDContext, get_SDKManager, 22, u"SDKManager", 15),
        JOINERY_MEMBER(IDDCommunication, put_CommunicationMode, 18, u"CommunicationMode", 11),
        JOINERY_MEMBER(IEDDCommSilmulatorData, putref_Callback, 20, u"Callback", 7),
        JOINERY_MEMBER(IKVXPBTypesFactory, NewCDDMemberSet, 37, u"NewCDDMemberSet", 31),
        JOINERY_MEMBER(IKVXPBTypesFactory, NewCDDWriteAsOne, 78, u"NewCDDWriteAsOne", 72),
        JOINERY_MEMBER(IDDTracer, get_StackInformation, 17, u"StackInformation", 10),
        JOINERY_MEMBER(ISDK2StdCode, Disconnecting, 14, u"Disconnecting", 8),
        JOINERY_MEMBER(IGUICtrl, get_IsOnline, 13, u"IsOnline", 5),
    };
    // dispatched is true only when a dispatch entry with that name and id exists.
    for (const joinery::SMemberCase& c : cases) {
        EXPECT_EQ(c.slot, c.expectedSlot) << c.member;
        EXPECT_TRUE(c.dispatched) << c.member << " has no dispatch entry with its name and id";
    }
}

// Interfaces based on IUnknown have slots only; members taking objects by
// reference, and the context's address, are reached through the vtable.
TEST(CoreTypeLibrary, VtableOnlyMembersKeepTheirSlotsWithoutDispatchEntries)
{
    // Built by hand because these members must sit at their slots while having no dispatch entry.
    const struct {
        const char* member;
        int expectedSlot;
        int slot;
        bool dispatched;
    } cases[] = {
        {"IDDProcessingModelMarshal::CheckDataCategory", 72, joinery::VtableSlot(&IDDProcessingModelMarshal::CheckDataCategory), false},
        {"IDDGUIMarshal::OnUnlockDataSet", 23, joinery::VtableSlot(&IDDGUIMarshal::OnUnlockDataSet), false},
        {"IDDContextPointer::GetContextPtr", 7, joinery::VtableSlot(&IDDContextPointer::GetContextPtr),
         joinery::HasDispatchMember<IDDContextPointer>(u"GetContextPtr", 1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.slot, c.expectedSlot) << c.member;
        EXPECT_FALSE(c.dispatched) << c.member;
    }
    // ExecuteTransaction is reached both ways: slot 12 in the vtable and dispatch id 6.
    EXPECT_EQ(joinery::VtableSlot(&IDDCommunication::ExecuteTransaction), 12);
    EXPECT_TRUE(joinery::HasDispatchMember<IDDCommunication>(u"ExecuteTransaction", 6))
        << "its transaction by reference crosses IDispatch too";
    EXPECT_EQ(joinery::VtableSlot(&IEDDCommSilmulatorData::put_CommandCallType), 26);
    EXPECT_EQ(joinery::SDispatchOf<IEDDCommSilmulatorData>::Members().size(), 18u)
        << "the two puts by reference have no entries";
    // The total counts catch a dispatch entry added or dropped anywhere in these interfaces, not
    // only at the members probed above.
    EXPECT_EQ(joinery::SDispatchOf<IDDProcessingModel>::Members().size(), 75u);
    EXPECT_EQ(joinery::SDispatchOf<IKVXPBTypesFactory>::Members().size(), 72u);
}

} // namespace
