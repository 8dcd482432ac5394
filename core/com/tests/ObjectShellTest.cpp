#include "core/com/ObjectShells.h"

#include "platform/com/Variant.h"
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
        plat::CDispArgs args(member.params.size());
        std::vector<plat::CVariant> storage(member.params.size());
        for (std::size_t i = 0; i < member.params.size(); ++i) {
            if (!member.params[i].byRef)
                continue;
            args[static_cast<UINT>(i)].vt = static_cast<VARTYPE>(VT_BYREF | member.params[i].vt);
            args[static_cast<UINT>(i)].byref = member.params[i].vt == VT_VARIANT ? static_cast<void*>(&storage[i])
                                                                                  : static_cast<void*>(&storage[i].lVal);
        }
        plat::CVariant result;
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
    auto probe = [&]<typename I>(I*) {
        plat::CComPtr<I> face;
        const bool served = shell->QueryInterface(I::kIid, face.OutVoid()) == S_OK;
        EXPECT_TRUE(served) << label << " serves its interfaces";
        shellLike = shellLike && served;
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
    DTM_OBJECT_SHELLS(DTM_PROBE_OBJECT_SHELL)
#undef DTM_PROBE_OBJECT_SHELL
    EXPECT_EQ(shells, dtm::ObjectShellNames());
}

template <typename I>
DISPID DispatchIdOf(std::u16string_view name)
{
    for (const auto& member : joinery::SDispatchOf<I>::Members()) {
        if (member.name == name)
            return member.dispid;
    }
    return DISPID{-1};
}

TEST(CoreTypeLibrary, DispatchIdsKeepTheirGapsAndByReferenceMembersHaveNone)
{
    const struct {
        const char* label;
        DISPID found;
        DISPID expected;
    } cases[] = {
        {"IDDProcessingModel::WriteArray, after 8", DispatchIdOf<IDDProcessingModel>(u"WriteArray"), 9},
        {"IDDProcessingModel::MenuValidity", DispatchIdOf<IDDProcessingModel>(u"MenuValidity"), 84},
        {"IDDProcessingModel::StartRecord", DispatchIdOf<IDDProcessingModel>(u"StartRecord"), 96},
        {"IDDProcessingModel::CheckDataCategory", DispatchIdOf<IDDProcessingModel>(u"CheckDataCategory"), 101},
        {"IDDProcessingModel::StopUserEdit, the last slot", DispatchIdOf<IDDProcessingModel>(u"StopUserEdit"), 83},
        {"IDDStatus::GetAttributesAvailable", DispatchIdOf<IDDStatus>(u"GetAttributesAvailable"), 9},
        {"IDDStatus::SetVariableIsChecked, after 9", DispatchIdOf<IDDStatus>(u"SetVariableIsChecked"), 16},
        {"IDDGUI::CommunicationSignal, after 9", DispatchIdOf<IDDGUI>(u"CommunicationSignal"), 11},
        {"IKVXPBTypesFactory::NewCDDMemberSet before MemberList", DispatchIdOf<IKVXPBTypesFactory>(u"NewCDDMemberSet"), 31},
        {"IKVXPBTypesFactory::NewCDDWriteAsOne, the last", DispatchIdOf<IKVXPBTypesFactory>(u"NewCDDWriteAsOne"), 72},
        {"IDDCommunication::ExecuteTransaction, by reference", DispatchIdOf<IDDCommunication>(u"ExecuteTransaction"), -1},
        {"IDDContextPointer::GetContextPtr, an address", DispatchIdOf<IDDContextPointer>(u"GetContextPtr"), -1},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(entry.found, entry.expected) << entry.label;
    EXPECT_EQ(joinery::SDispatchOf<IDDProcessingModel>::Members().size(), 75u);
    EXPECT_EQ(joinery::SDispatchOf<IKVXPBTypesFactory>::Members().size(), 72u);
}

} // namespace
