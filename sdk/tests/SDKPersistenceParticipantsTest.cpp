// The persistence blob with its participants, scriptable modules of
// entries that use import and export: the exact bytes of an entry and of an
// entry's error text, cached bytes of modules not created written back
// unchanged, created modules told their bytes (or an empty VARIANT) once,
// and a refused blob that tells nobody anything.
#include "sdk/SDKManager.h"

#include "platform/com/ByteArrayAccess.h"
#include "sdk/tests/SDKModulesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using joinery::CScriptableModule;
using Bytes = std::vector<std::uint8_t>;

class SDKPersistenceParticipantsTest : public CSDKModulesFixture {
protected:
    void SetUp() override
    {
        CSDKModulesFixture::SetUp();
        // Each test starts with a manager already initialized.
        InitializeManager();
    }

    void AddParticipant(const char16_t* id, const char16_t* progId, bool importExport = true)
    {
        SSDKModuleEntry entry = SdkEntry(id, progId);
        // With false, the module is registered but neither writes an entry nor is told its bytes.
        entry.usesImportExport = importExport;
        ASSERT_TRUE(m_manager->AddModule(entry)) << "entry";
    }
    // The participant made now (on request).
    CScriptableModule& Created(const char16_t* id, joinery::CScriptableModuleClass& made)
    {
        EXPECT_NE(Request(id).result, nullptr) << "made";
        // Takes the class's most recent object, so it must follow the Request that makes this
        // module.
        return *made.Made().back().Get();
    }

    Bytes Written()
    {
        plat::CVariant blob;
        EXPECT_EQ(m_manager->GetPersistentData(&blob), S_OK) << "GetPersistentData";
        return plat::BytesOfVariant(blob);
    }
    static plat::CVariant Blob(const std::vector<SSDKPersistentEntry>& entries)
    {
        plat::CVariant blob;
        EXPECT_EQ(CSDKPersistenceBlob::Write(entries, &blob), S_OK) << "blob";
        return blob;
    }
    static std::vector<SSDKPersistentEntry> EntriesOf(const Bytes& bytes)
    {
        // A blob Read refuses becomes an empty list, so a refusal and no entries look alike here.
        return CSDKPersistenceBlob::ReadBytes(bytes).value_or(std::vector<SSDKPersistentEntry>{});
    }
    // What the module was told, as bytes ("empty" for an empty VARIANT).
    static std::vector<std::string> Told(const CScriptableModule& module)
    {
        std::vector<std::string> told;
        for (const plat::CVariant& data : module.ReceivedPersistentData()) {
            if (data.vt == VT_EMPTY) {
                told.push_back("empty");
                continue;
            }
            std::string text;
            // Each byte is followed by a space, so the bytes {1} read as "1 ".
            for (const std::uint8_t byte : plat::BytesOfVariant(data))
                text += std::to_string(byte) + " ";
            told.push_back(text);
        }
        return told;
    }
};

TEST_F(SDKPersistenceParticipantsTest, EntriesAndErrorTextsHaveTheirExactBytes)
{
    EXPECT_EQ(Written(), (Bytes{1, 0, 0, 0, 0, 0, 0, 0})) << "no participant: version and count";

    AddParticipant(u"ab", u"Test.ModuleA");
    CScriptableModule& ab = Created(u"ab", m_classA);
    ab.ScriptPersistentData(plat::ByteArrayVariant({1, 2, 3}));
    // Name length 3 ("ab" plus zero) and entry size 14 = 8 + 3 + 3, after the version and a count
    // of 1.
    EXPECT_EQ(Written(), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 14, 0, 0, 0, 0x61, 0x62, 0, 1, 2, 3}))
        << "one entry of three bytes";

    ab.ScriptPersistentData(plat::CVariant(u"text"));
    const Bytes written = Written();
    // A VT_BSTR (8) answer becomes a 74-character error text plus its zero byte. That gives 8 + 8
    // + 3 + 75 = 94 bytes; the entry size at offset 12 is 8 + 3 + 75 = 86, and the text starts at
    // 19.
    ASSERT_EQ(written.size(), 94u) << "the error text's blob";
    EXPECT_EQ(written[12], 86) << "entry size";
    const std::string text(written.begin() + 19, written.end() - 1);
    EXPECT_EQ(text, "Error in CSDKManager::GetPersistentData. Wrong variant type: 8. Started=1.") << "the text";
    EXPECT_EQ(written.back(), 0) << "with its zero byte";
}

TEST_F(SDKPersistenceParticipantsTest, CachedBytesComeBackAndCreatedModulesHearTheirsOnce)
{
    AddParticipant(u"A", u"Test.ModuleA");
    AddParticipant(u"B", u"Test.ModuleB");
    AddParticipant(u"C", u"Test.Panel", false);
    CScriptableModule& a = Created(u"A", m_classA);
    CScriptableModule& c = Created(u"C", m_panelClass);

    // X names no module. C is created but takes no part. B is registered but not yet created, so
    // its bytes are only cached.
    const std::vector<SSDKPersistentEntry> blob = {{"X", {9}}, {"B", {2, 3}}, {"A", {1}}, {"C", {7}}};
    ASSERT_EQ(m_manager->SetPersistentData(Blob(blob)), S_OK) << "read";
    EXPECT_EQ(Told(a), (std::vector<std::string>{"1 "})) << "A hears its bytes once";
    EXPECT_TRUE(Told(c).empty()) << "a module that does not take part hears nothing";

    // The cache still holds A's {1}, yet an empty answer drops A. X and C are never written.
    a.ScriptPersistentData(plat::CVariant());
    EXPECT_EQ(EntriesOf(Written()), (std::vector<SSDKPersistentEntry>{{"B", {2, 3}}}))
        << "A answering nothing is left out despite its cached bytes; B not created writes back its own";

    CScriptableModule& b = Created(u"B", m_classB);
    EXPECT_TRUE(Told(b).empty()) << "B made after the reading receives nothing";

    // A two-dimensional byte array cannot be written as bytes, so B's entry carries the error text
    // with its zero byte.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    b.ScriptPersistentData(plat::CVariant::Array(VT_UI1, SafeArrayCreate(VT_UI1, 2, bounds)));
    a.ScriptPersistentData(plat::ByteArrayVariant({5}));
    const std::string error = "Error in CSDKManager::GetPersistentData. Wrong dimensions: 2. Started=1.";
    Bytes errorBytes(error.begin(), error.end());
    errorBytes.push_back(0);
    // A comes before B here, although the blob read earlier listed B first.
    EXPECT_EQ(EntriesOf(Written()), (std::vector<SSDKPersistentEntry>{{"A", {5}}, {"B", errorBytes}}))
        << "a module of two dimensions carries the error text, the others are written as usual";
}

TEST_F(SDKPersistenceParticipantsTest, EmptyRefusedAndPartialBlobs)
{
    AddParticipant(u"A", u"Test.ModuleA");
    AddParticipant(u"B", u"Test.ModuleB");
    CScriptableModule& a = Created(u"A", m_classA);
    CScriptableModule& b = Created(u"B", m_classB);

    // An empty VARIANT is accepted, and each created participant is told an empty VARIANT.
    EXPECT_EQ(m_manager->SetPersistentData(plat::CVariant()), S_OK) << "an empty VARIANT";
    EXPECT_EQ(Told(a), (std::vector<std::string>{"empty"})) << "A told an empty VARIANT";
    EXPECT_EQ(Told(b), (std::vector<std::string>{"empty"})) << "B told an empty VARIANT";

    plat::CVariant version2 = Blob({{"A", {1}}});
    // Only the version byte is patched, so the refusal comes from the version alone.
    plat::CByteArrayAccess(version2.parray).Bytes()[0] = 2;
    EXPECT_EQ(m_manager->SetPersistentData(version2), E_FAIL) << "another version";
    EXPECT_EQ(m_manager->SetPersistentData(plat::CVariant(5)), E_FAIL) << "no byte array";
    // A still holds only the "empty" it was told before the two refusals.
    EXPECT_EQ(Told(a).size(), 1u) << "a refused blob tells nobody";

    // A participant missing from an accepted blob is told an empty VARIANT; one present is told
    // its bytes.
    EXPECT_EQ(m_manager->SetPersistentData(Blob({{"B", {4}}})), S_OK) << "B's bytes only";
    EXPECT_EQ(Told(a).back(), "empty") << "A got nothing: an empty VARIANT";
    EXPECT_EQ(Told(b).back(), "4 ") << "B its bytes";
}

} // namespace
