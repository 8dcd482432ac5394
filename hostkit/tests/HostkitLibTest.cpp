/*
 * Checks two things of the built Hostkit module. First, the dispatch tables of interfaces declared
 * for other deliverables must keep their member names, kinds and dispatch ids in slot order.
 * Second, each class the module registers must have a version-independent ProgID, a ".1" ProgID,
 * and a CLSID key with threading model, server path, type library and Programmable entries in the
 * test's registry store. MembersOf turns an interface's member list into "name kind id" strings
 * through KindName. The fixture's Text reads a registry value as UTF-8, or "(missing)" when it
 * cannot, so a lookup that fails shows up as a plain mismatch.
 */
#include "hostkit/tests/HostkitTest.h"

#include "platform/base/CodePage.h"
#include "platform/registry/Registry.h"

#include <string>
#include <vector>

namespace {

// Maps a dispatch kind to the short word used in the expected strings; any value outside the four
// cases gives "?", so a new kind makes the comparison fail instead of passing silently.
const char* KindName(plat::EDispKind kind)
{
    switch (kind) {
    case plat::EDispKind::Method:
        return "call";
    case plat::EDispKind::PropertyGet:
        return "get";
    case plat::EDispKind::PropertyPut:
        return "put";
    case plat::EDispKind::PropertyPutRef:
        return "putref";
    }
    return "?";
}

// "name kind dispid" for each member of the interface's list, in slot order.
template <typename I>
std::vector<std::string> MembersOf()
{
    std::vector<std::string> members;
    for (const auto& member : joinery::SDispatchOf<I>::Members()) {
        // The id is printed in upper-case hex without leading zeros, so 0x68030004 gives
        // "68030004" and DISPID_NEWENUM (-4), cast to unsigned, gives "FFFFFFFC"; 16 bytes hold
        // the at most 8 digits and the terminator.
        char id[16];
        std::snprintf(id, sizeof id, "%X", static_cast<unsigned>(member.dispid));
        members.push_back(plat::Utf16ToUtf8(member.name) + " " + KindName(member.kind) + " " + id);
    }
    return members;
}

class HostkitLibTest : public CHostkitTest {
protected:
    // An empty name reads the key's default value; any result other than Ok gives "(missing)"
    // rather than an empty string, so an absent entry never equals an expected empty text.
    std::string Text(const std::u16string& key, const std::u16string& name = u"")
    {
        plat::CRegistryValue value;
        if (m_store.GetValue(key, name, value) != plat::ERegistryResult::Ok)
            return "(missing)";
        return plat::Utf16ToUtf8(value.Text());
    }
};

} // namespace

TEST(HostkitLibDeclarations, TheInterfacesOfOtherDeliverablesKeepTheirDispatchIds)
{
    // Each list is in slot order, and a property's get and putref or put appear as separate
    // entries sharing one dispid, so a reordered or merged member fails the comparison.
    EXPECT_EQ(
        MembersOf<IFdtModelProvider>(),
        (std::vector<std::string>{"systemTag get 68030004", "ParentContainer get 68030003", "ParentComm get 68030002",
                                  "SchemaPath get 68030001", "PrivateDialogsEnabled get 68030000"}));
    EXPECT_EQ(MembersOf<IFDTCommWrapper>(),
              (std::vector<std::string>{"FDTCommunication get 68030005", "FDTCommunication putref 68030005",
                                        "FDTContainer get 68030004", "FDTContainer putref 68030004",
                                        "IsConnecting get 68030003", "KVXCommunicationCallBack get 68030006",
                                        "KVXContext get 68030007"}));
    EXPECT_EQ(MembersOf<IKVXPBXMLProcessor>(),
              (std::vector<std::string>{"Initialize call 1", "GetParameters call 2", "GetDocumentation call 3"}));
    EXPECT_EQ(MembersOf<IFdtDialogProvider>(),
              (std::vector<std::string>{"Initialize call 60030002", "ModelProvider get 68030001",
                                        "PrivateDialogsEnabled get 68030000"}));
    EXPECT_EQ(MembersOf<IFdtModalMessage>(),
              (std::vector<std::string>{"DTMTitle get 68030002", "DTMTitle put 68030002",
                                        "FdtDialogProvider get 68030001", "FdtDialogProvider put 68030001",
                                        "TopmostWindow get 68030000", "TopmostWindow put 68030000"}));
    // Item's get and putref share 60030000, and NewEnum carries DISPID_NEWENUM, which is what lets
    // a script's For Each reach the enumerator.
    EXPECT_EQ(MembersOf<IChannelCollection>(),
              (std::vector<std::string>{"Item get 60030000", "Item putref 60030000", "Count get 60030001",
                                        "NewEnum get FFFFFFFC", "Add call 1", "Remove call 2", "RemoveAll call 3",
                                        "Exists call 4"}));
    // The read-only collection numbers its members from 0 and has no put, putref or methods.
    EXPECT_EQ(MembersOf<ReadOnlyChannelCollection>(),
              (std::vector<std::string>{"Item get 0", "Count get 1", "NewEnum get FFFFFFFC"}));
    EXPECT_EQ(MembersOf<IFdtChannel>(),
              (std::vector<std::string>{"GetChannelParameters call 1", "GetChannelPath call 2",
                                        "SetChannelParameters call 3"}));
}

TEST_F(HostkitLibTest, EveryClassIsRegisteredWithBothProgIdsAndTheTypeLibrary)
{
    struct SCase {
        CLSID clsid;
        std::u16string name;
    };
    const SCase classes[] = {
        {hostkit::CLSID_VariantCollection, u"VariantCollection"},
        {hostkit::CLSID_ChannelCollection, u"ChannelCollection"},
        {hostkit::CLSID_VBIStream, u"VBIStream"},
        {hostkit::CLSID_KVXPBXMLProcessor, u"KVXPBXMLProcessor"},
    };
    // The type library's GUID as text is what each class's TypeLib key must hold.
    const std::string library = plat::Utf16ToUtf8(plat::GuidToString(hostkit::LIBID_HOSTKITLib));
    for (const SCase& c : classes) {
        const std::string name = plat::Utf16ToUtf8(c.name);
        const std::u16string progId = u"SOFTWARE\\Classes\\Hostkit." + c.name;
        const std::u16string clsidKey = u"SOFTWARE\\Classes\\CLSID\\" + plat::GuidToString(c.clsid);
        // The version-independent ProgID's CurVer names the versioned ".1" ProgID, which in turn
        // names the class id.
        EXPECT_EQ(Text(progId + u"\\CurVer"), "Hostkit." + name + ".1") << name;
        EXPECT_EQ(Text(progId + u".1\\CLSID"), plat::Utf16ToUtf8(plat::GuidToString(c.clsid))) << name;
        EXPECT_EQ(Text(clsidKey), name + " Class") << name;
        EXPECT_EQ(Text(clsidKey + u"\\InprocServer32", u"ThreadingModel"), "Apartment") << name;
        // The server path must equal the module path that the fixture's SetUp registered.
        EXPECT_EQ(Text(clsidKey + u"\\InprocServer32"), HOSTKIT_MODULE) << name;
        EXPECT_EQ(Text(clsidKey + u"\\TypeLib"), library) << name;
        // Programmable is only checked to exist; its value is not read.
        EXPECT_TRUE(m_store.KeyExists(clsidKey + u"\\Programmable")) << name;
    }
}
