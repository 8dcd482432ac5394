// The project file: what goes in comes out with the same values and types,
// a failed save keeps the old file, and a damaged file loads nothing.
#include "frame/ProjectFile.h"

#include "platform/base/CodePage.h"
#include "platform/com/SafeArray.h"
#include "testsupport/platform/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// The memcpy is skipped for an empty vector, since data() may then be null; the result is a VT_UI1
// vector with zero elements.
plat::CVariant Bytes(const std::vector<BYTE>& bytes)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
    return plat::CVariant::Array(VT_UI1, array);
}

// Only the first dimension's element count is read, so this expects a one-dimensional array.
std::vector<BYTE> BytesOf(const VARIANT& value)
{
    void* data = nullptr;
    SafeArrayAccessData(value.parray, &data);
    const BYTE* begin = static_cast<const BYTE*>(data);
    std::vector<BYTE> bytes(begin, begin + value.parray->rgsabound[0].cElements);
    SafeArrayUnaccessData(value.parray);
    return bytes;
}

// Same type and the same value, bit for bit for doubles.
void ExpectSame(const VARIANT& expected, const VARIANT& actual, const std::string& label)
{
    // ASSERT_EQ in a void helper returns from the helper only: with a type mismatch the value is
    // not compared, and the calling test goes on.
    ASSERT_EQ(actual.vt, expected.vt) << label;
    switch (expected.vt) {
    case VT_I2:
        EXPECT_EQ(actual.iVal, expected.iVal) << label;
        break;
    case VT_I4:
        EXPECT_EQ(actual.lVal, expected.lVal) << label;
        break;
    case VT_BOOL:
        EXPECT_EQ(actual.boolVal, expected.boolVal) << label;
        break;
    case VT_BSTR:
        EXPECT_EQ(plat::BstrView(actual.bstrVal), plat::BstrView(expected.bstrVal)) << label;
        break;
    // NaN never equals itself, so it is checked with isnan. Every other double is compared byte
    // for byte, so -0.0 must not come back as 0.0 and the subnormal must come back exact.
    case VT_R8:
        if (std::isnan(expected.dblVal))
            EXPECT_TRUE(std::isnan(actual.dblVal)) << label;
        else
            EXPECT_EQ(std::memcmp(&actual.dblVal, &expected.dblVal, sizeof(double)), 0) << label;
        break;
    case VT_ARRAY | VT_UI1:
        EXPECT_EQ(BytesOf(actual), BytesOf(expected)) << label;
        break;
    // VT_EMPTY and the other types carry no value, so matching types is all there is to check.
    default:
        break;
    }
}

// All 256 byte values, 0 through 255, so that the hex encoding of each byte round-trips; the
// format test checks the start and the end of this run.
std::vector<BYTE> EveryByte()
{
    std::vector<BYTE> bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes.push_back(static_cast<BYTE>(byte));
    return bytes;
}

// Every type the file carries, with the values at their edges.
std::vector<SProjectInstance> SampleProject()
{
    // The system tag holds markup characters that must be escaped in an attribute. The properties
    // cover each carried type at its limits, together with text holding markup, line ends, blanks
    // and characters outside the BMP.
    SProjectInstance first{u"PT-101 <tank & \"pump\">",
                           {{u"DTMDataVersion", plat::CVariant(0.1)},
                            {u"DTMDevice", plat::CVariant(u"PA Pressure Demo")},
                            {u"PROP_DATASETSTATE", plat::CVariant(INT{3})},
                            {u"DTMOfflineStatus", Bytes(EveryByte())},
                            {u"ChannelProtection-Temp_In_1", plat::CVariant(true)},
                            {u"ChannelProtection-DUMMY_CHANNEL_ID", plat::CVariant(false)},
                            {u"BusMasterConfig", plat::CVariant(u"")},
                            {u"SDKManagerPersistent", plat::CVariant()},
                            {u"Short min", plat::CVariant(SHORT{-32768})},
                            {u"Short max", plat::CVariant(SHORT{32767})},
                            {u"Long min", plat::CVariant(std::numeric_limits<INT>::min())},
                            {u"Long max", plat::CVariant(std::numeric_limits<INT>::max())},
                            {u"Subnormal", plat::CVariant(std::numeric_limits<double>::denorm_min())},
                            {u"Negative zero", plat::CVariant(-0.0)},
                            {u"Largest", plat::CVariant(std::numeric_limits<double>::max())},
                            {u"Infinite", plat::CVariant(-std::numeric_limits<double>::infinity())},
                            {u"Not a number", plat::CVariant(std::numeric_limits<double>::quiet_NaN())},
                            {u"Text with markup", plat::CVariant(u"a<b & c>\"d\" 'e'")},
                            {u"Text with line ends", plat::CVariant(u"  one\r\ntwo\rthree\n\tfour  ")},
                            {u"Blanks", plat::CVariant(u"   ")},
                            {u"Not ASCII", plat::CVariant(u"Druck \u00B0C \u03A9 \u20AC \U0001F600")},
                            {u"Empty bytes", Bytes({})}}};
    SProjectInstance second{u"FT 102", {{u"DTMDataVersion", plat::CVariant(0.1)}}};
    // An instance with no properties must still save and load as its own instance.
    SProjectInstance empty{u"Without properties", {}};
    return {std::move(first), std::move(second), std::move(empty)};
}

// Instances and properties are compared by position, so Load must keep the order in which they
// were saved.
void ExpectSameProject(const std::vector<SProjectInstance>& expected, const std::vector<SProjectInstance>& actual)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].systemTag, expected[i].systemTag) << "instance " << i;
        ASSERT_EQ(actual[i].properties.size(), expected[i].properties.size()) << "instance " << i;
        for (std::size_t j = 0; j < expected[i].properties.size(); ++j) {
            const auto& [name, value] = expected[i].properties[j];
            const std::string label = plat::Utf16ToUtf8(name);
            EXPECT_EQ(actual[i].properties[j].first, name) << "in the order saved: " << label;
            ExpectSame(value, actual[i].properties[j].second, label);
        }
    }
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

class ProjectFileTest : public ::testing::Test {
protected:
    // m_path is declared after m_folder, so the folder exists by the time m_path is built from it.
    CTempFolder m_folder{"project_file_test"};
    std::filesystem::path m_path = m_folder.File("plant.xml");
};

TEST_F(ProjectFileTest, WhatIsSavedLoadsWithTheSameValuesAndTypes)
{
    const std::vector<SProjectInstance> project = SampleProject();
    const CProjectFile file(m_path);
    file.Save(project);
    ExpectSameProject(project, file.Load());
    // Only plant.xml remains, so anything else Save wrote along the way is gone afterwards.
    EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"plant.xml"}) << "no partial file is left";
}

TEST_F(ProjectFileTest, TheFileIsOurXmlWithTypedValuesAndBytesInHex)
{
    // Write and Read are static and turn a project into text and back without touching a file.
    const std::string text = CProjectFile::Write(SampleProject());
    EXPECT_THAT(text,
                ::testing::StartsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DtmFrameProject version=\"1\">"));
    EXPECT_THAT(text, HasSubstr("<Property name=\"DTMDataVersion\" type=\"VT_R8\" value=\"0.1\"/>"));
    EXPECT_THAT(text, HasSubstr("name=\"PROP_DATASETSTATE\" type=\"VT_I4\" value=\"3\""));
    // Bytes are written as two upper-case hex digits each, with no separators: 256 bytes give 512
    // digits running from 00 to FF.
    EXPECT_THAT(text, HasSubstr("type=\"VT_ARRAY|VT_UI1\" value=\"000102030405060708090A0B0C0D0E0F10"));
    EXPECT_THAT(text, HasSubstr("F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF\""));
    EXPECT_THAT(text, HasSubstr("name=\"ChannelProtection-Temp_In_1\" type=\"VT_BOOL\" value=\"true\""));
    // VT_EMPTY is written with no value attribute at all.
    EXPECT_THAT(text, HasSubstr("<Property name=\"SDKManagerPersistent\" type=\"VT_EMPTY\"/>"));
    // Each instance starts on its own line, indented two spaces, and its properties are indented
    // four.
    EXPECT_THAT(text, HasSubstr("\n  <Instance systemTag=\"FT 102\">\n    <Property"));
}

TEST_F(ProjectFileTest, ASaveReplacesTheOldProjectWhole)
{
    const CProjectFile file(m_path);
    file.Save(SampleProject());
    const std::vector<SProjectInstance> smaller{{u"Only", {{u"DTMDevice", plat::CVariant(u"PA Pressure Demo")}}}};
    // The second save replaces the first project rather than merging with it: only "Only" and its
    // one property remain.
    file.Save(smaller);
    ExpectSameProject(smaller, file.Load());
    file.Save({});
    EXPECT_TRUE(file.Load().empty()) << "an empty project";
}

TEST_F(ProjectFileTest, APropertyTheFileCannotCarryFailsTheSaveAndKeepsTheOldFile)
{
    // A two-dimensional 2x2 byte array; only one-dimensional byte arrays have a form in the file.
    SAFEARRAY* matrix = SafeArrayCreate(VT_UI1, 2, std::vector<SAFEARRAYBOUND>{{2, 0}, {2, 0}}.data());
    struct SCase {
        const char* label;
        plat::CVariant value;
        std::string reason;
    };
    // For a type with no form in the file, the reason names the numeric VARIANT type. The
    // surrogate and the control character are text that XML cannot carry.
    const SCase cases[] = {
        {"an unsigned number", plat::CVariant(ULONG{7}), "holds a value of VARIANT type 19"},
        {"a 64-bit number", plat::CVariant(LONGLONG{7}), "holds a value of VARIANT type 20"},
        {"null", plat::CVariant::Null(), "holds a value of VARIANT type 1"},
        {"a byte matrix", plat::CVariant::Array(VT_UI1, matrix), "holds a value of VARIANT type 8209"},
        {"an unpaired surrogate", plat::CVariant(std::u16string_view(u"a\xD800")),
         "holds characters that XML cannot carry"},
        {"a control character", plat::CVariant(u"bell\x07"), "holds characters that XML cannot carry"},
    };
    const CProjectFile file(m_path);
    file.Save(SampleProject());
    // A snapshot of the saved file: every failed save below must leave these bytes unchanged.
    const std::string before = ReadFileBytes(m_path);
    for (const SCase& test : cases) {
        const std::vector<SProjectInstance> project{{u"PT-101", {{u"Odd", test.value}}}};
        try {
            file.Save(project);
            ADD_FAILURE() << test.label << ": saved";
        } catch (const EProjectFileError& error) {
            EXPECT_THAT(error.what(), HasSubstr("the project file \"" + m_path.string()
                                                + "\" cannot be written: "
                                                  "the property \"Odd\" "
                                                + test.reason))
                << test.label;
        }
        EXPECT_EQ(ReadFileBytes(m_path), before) << test.label;
    }
    try {
        // A system tag holding a control character is refused as well, and the message names the
        // tag rather than a property.
        file.Save({{std::u16string(u"tag\x01"), {}}});
        ADD_FAILURE() << "a system tag XML cannot carry: saved";
    } catch (const EProjectFileError& error) {
        EXPECT_THAT(error.what(), HasSubstr("the system tag")) << "a system tag XML cannot carry";
    }
    // Failed saves leave no stray file beside plant.xml.
    EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"plant.xml"});
}

TEST_F(ProjectFileTest, AFileThatCannotBeWrittenOrReadIsAClearError)
{
    // The parent folder does not exist, so saving and loading both fail with the system's error
    // text.
    const CProjectFile nowhere(m_folder.File("missing-folder/plant.xml"));
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the error type.
    EXPECT_THROW(
        {
            try {
                nowhere.Save(SampleProject());
            } catch (const EProjectFileError& error) {
                EXPECT_THAT(error.what(), HasSubstr("missing-folder/plant.xml\" cannot be written: No such file"));
                throw;
            }
        },
        EProjectFileError);
    try {
        nowhere.Load();
        ADD_FAILURE() << "a missing file loaded";
    } catch (const EProjectFileError& error) {
        EXPECT_THAT(error.what(), HasSubstr("missing-folder/plant.xml\" cannot be read: No such file or directory"));
    }
    try {
        // The folder itself is passed as the file to load, which fails as a directory.
        CProjectFile(m_folder.Path()).Load();
        ADD_FAILURE() << "a folder loaded";
    } catch (const EProjectFileError& error) {
        EXPECT_THAT(error.what(), HasSubstr("cannot be read: Is a directory"));
    }
}

TEST_F(ProjectFileTest, ADamagedFileLoadsNothingSaysWhyAndIsKept)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string open = head + "<DtmFrameProject version=\"1\"><Instance systemTag=\"PT\">";
    const std::string close = "</Instance></DtmFrameProject>";
    // Wraps a single Property element in a valid root and instance, so each case varies only in
    // its attribute list.
    const auto property = [&](const std::string& attributes) {
        return open + "<Property " + attributes + "/>" + close;
    };
    struct SCase {
        const char* label;
        std::string text;
        std::string reason;
    };
    // An empty file and one cut short fail in the parser, whose message gives a position ("line
    // ").
    const SCase cases[] = {
        {"empty", "", "line "},
        {"cut short", open, "line "},
        {"not UTF-8", head + "<DtmFrameProject version=\"1\" x=\"\xC3\"/>", "the text is not UTF-8"},
        {"another root", head + "<Project version=\"1\"/>", "the root element is not DtmFrameProject"},
        {"another version", head + "<DtmFrameProject version=\"2\"/>", "the version is not 1"},
        {"no version", head + "<DtmFrameProject/>", "the version is not 1"},
        {"text among the instances", head + "<DtmFrameProject version=\"1\">text</DtmFrameProject>",
         "the root element: unexpected content where only Instance elements belong"},
        {"another element", head + "<DtmFrameProject version=\"1\"><Device/></DtmFrameProject>",
         "unexpected element \"Device\""},
        {"an instance without a tag", head + "<DtmFrameProject version=\"1\"><Instance/></DtmFrameProject>",
         "an instance: attribute \"systemTag\" is missing or empty"},
        {"a tag twice",
         head
             + "<DtmFrameProject version=\"1\"><Instance systemTag=\"A\"/><Instance "
               "systemTag=\"A\"/></DtmFrameProject>",
         "instance \"A\" is there twice"},
        {"an attribute too many", head + "<DtmFrameProject version=\"1\" extra=\"x\"/>",
         "unexpected attribute \"extra\""},
        {"a property without a name", property("type=\"VT_I4\" value=\"1\""),
         "instance \"PT\": a property: attribute \"name\" is missing or empty"},
        {"a property without a type", property("name=\"A\" value=\"1\""),
         "property \"A\": attribute \"type\" is missing or empty"},
        {"an unknown type", property("name=\"A\" type=\"VT_UI4\" value=\"1\""), "unknown type \"VT_UI4\""},
        {"a value missing", property("name=\"A\" type=\"VT_I4\""), "property \"A\": the value is missing"},
        {"a value for empty", property("name=\"A\" type=\"VT_EMPTY\" value=\"\""), "a value of type VT_EMPTY"},
        {"a name twice",
         open + "<Property name=\"A\" type=\"VT_EMPTY\"/><Property name=\"a\" type=\"VT_EMPTY\"/>" + close,
         "property \"a\" is there twice"},
        {"a property with content", open + "<Property name=\"A\" type=\"VT_EMPTY\">x</Property>" + close,
         "property \"A\": unexpected content"},
        {"a short too large", property("name=\"A\" type=\"VT_I2\" value=\"32768\""),
         "\"32768\" is no value of type VT_I2"},
        {"a long too large", property("name=\"A\" type=\"VT_I4\" value=\"2147483648\""), "is no value of type VT_I4"},
        {"a number with a sign", property("name=\"A\" type=\"VT_I4\" value=\"+1\""), "is no value of type VT_I4"},
        {"a number with blanks", property("name=\"A\" type=\"VT_I4\" value=\" 1\""), "is no value of type VT_I4"},
        {"an empty number", property("name=\"A\" type=\"VT_R8\" value=\"\""), "is no value of type VT_R8"},
        {"a decimal comma", property("name=\"A\" type=\"VT_R8\" value=\"0,1\""), "is no value of type VT_R8"},
        {"a number with a unit", property("name=\"A\" type=\"VT_R8\" value=\"0.1s\""), "is no value of type VT_R8"},
        {"full-width digits", property("name=\"A\" type=\"VT_I4\" value=\"\xEF\xBC\x91\""),
         "is no value of type VT_I4"},
        {"a Boolean in capitals", property("name=\"A\" type=\"VT_BOOL\" value=\"True\""),
         "is no value of type VT_BOOL"},
        {"hex of odd length", property("name=\"A\" type=\"VT_ARRAY|VT_UI1\" value=\"ABC\""),
         "is no value of type VT_ARRAY|VT_UI1"},
        {"no hex digit", property("name=\"A\" type=\"VT_ARRAY|VT_UI1\" value=\"0G\""),
         "is no value of type VT_ARRAY|VT_UI1"},
    };
    for (const SCase& test : cases) {
        // Each case overwrites damaged.xml with its own text.
        const std::filesystem::path path = m_folder.Write("damaged.xml", test.text);
        try {
            const std::vector<SProjectInstance> loaded = CProjectFile(path).Load();
            ADD_FAILURE() << test.label << ": loaded " << loaded.size() << " instances";
        } catch (const EProjectFileError& error) {
            EXPECT_THAT(error.what(), HasSubstr("the project file \"" + path.string() + "\" is damaged: "))
                << test.label;
            EXPECT_THAT(error.what(), HasSubstr(test.reason)) << test.label;
        }
        // A failed load leaves the file exactly as it was.
        EXPECT_EQ(ReadFileBytes(path), test.text) << test.label << ": the file is kept";
    }
}

TEST_F(ProjectFileTest, HandWrittenValuesReadAsTheirTypes)
{
    // Hand-written text without an XML declaration still reads. Hex may be in lower or mixed case,
    // R8 may use an exponent, and I2 may be negative.
    const std::string text = "<DtmFrameProject version=\"1\">\n"
                             "  <Instance systemTag=\"PT\">\n"
                             "    <Property name=\"hex\" type=\"VT_ARRAY|VT_UI1\" value=\"0aFf\"/>\n"
                             "    <Property name=\"exponent\" type=\"VT_R8\" value=\"1e-3\"/>\n"
                             "    <Property name=\"negative\" type=\"VT_I2\" value=\"-7\"/>\n"
                             "  </Instance>\n"
                             "</DtmFrameProject>";
    const std::vector<SProjectInstance> project = CProjectFile::Read(text);
    ASSERT_EQ(project.size(), 1U);
    ExpectSameProject({{u"PT",
                        {{u"hex", Bytes({0x0A, 0xFF})},
                         {u"exponent", plat::CVariant(0.001)},
                         {u"negative", plat::CVariant(SHORT{-7})}}}},
                      project);
}

TEST(ProjectInstanceTest, TheInstanceCarriesWhatTheDtmSavedIntoItsBagAndGivesItBack)
{
    auto saved = plat::CreateComObject<plat::CPropertyBag>();
    plat::CVariant version(0.1);
    plat::CVariant offline = Bytes({1, 2, 3});
    ASSERT_EQ(saved->Write(u"DTMDataVersion", &version), S_OK);
    ASSERT_EQ(saved->Write(u"DTMOfflineStatus", &offline), S_OK);
    // FromBag copies the entries in the order the DTM wrote them, under the given system tag.
    const SProjectInstance instance = SProjectInstance::FromBag(u"PT-101", *saved);
    EXPECT_EQ(instance.systemTag, u"PT-101");

    const plat::CComPtr<plat::CPropertyBag> loaded = instance.NewBag();
    plat::CVariant read;
    // The name is looked up in lower case and still found, so the bag from NewBag matches names
    // regardless of case.
    ASSERT_EQ(loaded->Read(u"dtmofflinestatus", &read, nullptr), S_OK) << "names as the bag compares them";
    ExpectSame(offline, read, "DTMOfflineStatus");
    // Both entries come back with the first one written first, so NewBag keeps the instance's
    // order.
    ASSERT_EQ(loaded->Entries().size(), 2U);
    EXPECT_EQ(loaded->Entries()[0].first, u"DTMDataVersion");
}

} // namespace
