// The parameter document over the sample device: the states that allow it,
// the demo's own document loaded back as a frame loads it (tag, bus address,
// exported values, device type from the data folder), and the file rules
// over the files variant, whose data folder and device name each test sets:
// channel references, icon, bus categories, languages, escaping.
#include "host/documents/ParameterDocument.h"

#include "core/com/ObjectShells.h"
#include "devices/demo/DemoDevice.h"
#include "devices/demo/tests/DocumentsDemoSupport.h"
#include "host/documents/DtmDeviceType.h"
#include "host/documents/FileUtil.h"
#include "platform/registry/Registry.h"
#include "testsupport/RecordingGUISink.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Registry key read for the exported-variables switch; the device-specific key used in one test is
// this key plus the device name.
constexpr char16_t kCommonKey[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";

std::string Ansi(const std::u16string& text)
{
    // Converts test text to a narrow string only so that failure messages can print it.
    return plat::Utf16ToCp1252(text);
}

bool Contains(const std::u16string& text, std::u16string_view part)
{
    return text.find(part) != std::u16string::npos;
}

class ParameterDocumentDemoTest : public CDocumentsDemoTest {
protected:
    // Creates the key first so that SetValue has a key to write into. The default writes to the
    // common key; passing another key writes the same value name under that key instead.
    void EnableExportedVariables(std::uint32_t value, const std::u16string& key = kCommonKey)
    {
        m_registry.CreateKey(key);
        m_registry.SetValue(key, u"GetExportedVariables", plat::CRegistryValue::FromDWord(value));
    }

    // Builds a new document on each call from the current business-object state, so each call sees
    // values queued or written just before it.
    std::u16string Parameters() { return CParameterDocument(m_businessObject).GetParameters(u""); }

    // name → value text of every exported fdt:DtmVariable.
    std::map<std::u16string, std::u16string> ExportedValues(const clsXml& xml) const
    {
        // The map keeps names sorted, so callers get a stable order. A repeated name keeps only
        // its last element, and a variable without a name attribute is stored under the empty key.
        std::map<std::u16string, std::u16string> values;
        for (const plat::CXmlNode& node : xml.FindElements(u"fdt:DtmVariable")) {
            values[node.AsElement().GetAttribute(u"name").value_or(u"")] = node.Xml();
        }
        return values;
    }

    std::u16string Attribute(const clsXml& xml, std::u16string_view item) const { return xml.GetInformation(item); }
};

TEST_F(ParameterDocumentDemoTest, OnlyTheConfiguredAndConnectedStatesGetADocument)
{
    StartContext(u"demo");
    // Walks every numeric state from i_enFDTUp through i_enFDTZombie and queues each one as the
    // state the next document build reads.
    for (std::int32_t state = i_enFDTUp; state <= i_enFDTZombie; ++state) {
        m_businessObject.Queue("GetFdtDtmState", state);
        const bool allowed =
            (state >= i_enFDTConfigured && state <= i_enFDTGoingOnline) || state == i_enFDTCommunicationSet;
        // The static check and the real document build must agree. A disallowed state gives an
        // empty string, not a partial document.
        EXPECT_EQ(CParameterDocument::IsParameterAccessAllowed(static_cast<i_enumFDTDTMState>(state)), allowed)
            << "state " << state;
        EXPECT_EQ(Parameters().empty(), !allowed) << "state " << state;
    }
}

TEST_F(ParameterDocumentDemoTest, TheDemoDocumentLoadsWithTagBusAddressAndExportedValues)
{
    StartContext(u"demo");
    EnableExportedVariables(1);
    // The tag holds markup characters, so the load below shows that they are escaped in the
    // attribute and come back unchanged.
    WriteOffline("TAG_DESC", CDDCommonVariant("PT-101 <A&B>"));
    WriteOffline(demo::kBusAddressName, CDDCommonVariant(42));
    WriteOffline("AI_PV_FTIME", CDDCommonVariant(2.5f));
    // Every call for the master configuration part gets this same string, however often the
    // document builder asks.
    m_businessObject.AnswerAlways("ComposeBusMasterConfigurationPart", std::string("0005A1B2C3"));

    const std::u16string document = Parameters();
    const clsXml xml = Loaded(document);
    EXPECT_EQ(Attribute(xml, u"FDT/DtmDevice/fdt:tag"), u"PT-101 <A&B>");
    EXPECT_EQ(Attribute(xml, u"FDT/DtmDevice/BusInformation/MasterSlaveBus/busAddress"), u"42");
    EXPECT_EQ(Attribute(xml, u"FDT/DtmDevice/BusInformation/MasterSlaveBus/busMasterConfigurationPart"),
              u"0005A1B2C3");
    // Nothing queues the storage or data-set state here, so these are the texts for state 0 of
    // each.
    EXPECT_EQ(Attribute(xml, u"FDT/fdt:storageState"), u"transient");
    EXPECT_EQ(Attribute(xml, u"FDT/fdt:dataSetState"), u"default");
    // Without that variable the builder still writes one reference with this fixed id instead of
    // leaving the element out.
    EXPECT_EQ(Attribute(xml, u"FDT/DtmDevice/fdt:ChannelReferences/fdt:ChannelReference/idref"),
              u"DUMMY_CHANNEL_ID")
        << "no _KVXGSD_MaxModule in the demo";

    const auto values = ExportedValues(xml);
    std::vector<std::u16string> names;
    for (const auto& [name, element] : values)
        names.push_back(name);
    // The order is the map's sorted order, not the document's. "__KVX__BusAddress" comes last
    // because '_' (0x5F) sorts after every uppercase letter, and "TAG_DESC" starts with 'T'
    // (0x54).
    EXPECT_EQ(names, (std::vector<std::u16string>{u"AI_PV_FTIME", u"DESCRIPTOR", u"DEVICE_MESSAGE", u"PRIMARY_VALUE_UNIT",
                                                  u"TAG_DESC", u"__KVX__BusAddress"}))
        << Ansi(document);
    // The float written offline comes back as a NumberData element with its decimal text.
    EXPECT_TRUE(Contains(values.at(u"AI_PV_FTIME"), u"<fdt:NumberData number=\"2.5\"/>")) << Ansi(document);
    EXPECT_TRUE(Contains(values.at(u"__KVX__BusAddress"), u"42")) << Ansi(values.at(u"__KVX__BusAddress"));
    // The DtmVariables container carries the device's name.
    EXPECT_EQ(Attribute(xml, u"FDT/DtmDevice/ExportedVariables/fdt:DtmVariables/name"), u"PA Pressure Demo");

    const std::size_t busAddress = document.find(u"name=\"__KVX__BusAddress\"");
    const std::size_t end = document.find(u"</fdt:DtmVariable>", busAddress);
    ASSERT_NE(end, std::u16string::npos);
    // 18 is the length of "</fdt:DtmVariable>", so this takes the two characters that follow the
    // bus-address element.
    const std::u16string_view after = std::u16string_view(document).substr(end + 18, 2);
    EXPECT_NE(after, u"\r\n") << "no line break after the bus address";
    // Other variables are separated by CRLF, which the bus address alone does not get.
    EXPECT_TRUE(Contains(document, u"</fdt:DtmVariable>\r\n<fdt:DtmVariable")) << "one after the others";

    // The device type: identity, the data folder's files and languages.
    EXPECT_EQ(Attribute(xml, u"FDT/fdt:DtmDeviceType/fdt:DeviceIdentification/manufacturerId"), u"222");
    EXPECT_EQ(Attribute(xml, u"FDT/fdt:DtmDeviceType/fdt:DeviceIdentification/deviceId"), u"3553");
    EXPECT_EQ(Attribute(xml, u"FDT/fdt:DtmDeviceType/classification"), u"dtmSpecific");
    const std::u16string typeInformation = Attribute(xml, u"FDT/fdt:DtmDeviceType/deviceTypeInformation");
    // An rfind starting at position 0 is a prefix test. The text must begin with the device name
    // and model.
    EXPECT_EQ(typeInformation.rfind(u"PA Pressure Demo PPD-10", 0), 0u) << Ansi(typeInformation);
    EXPECT_TRUE(Contains(typeInformation, u"Ident_Number        = 0x0DE1")) << "the GSD follows";
    // The demo's data folder lists two languages. Without it the defaults give three, as the later
    // tests show.
    EXPECT_EQ(xml.FindElements(u"fdt:LanguageId").Length(), 2u) << "the demo's 1033 and 1031";
    EXPECT_EQ(Attribute(xml, u"FDT/fdt:DtmDeviceType/fdt:BusCategories/fdt:BusCategory/name"), u"Profibus")
        << "the bus-category placeholders are filled as the information document fills them";
    // Any "$(" still in the text would mean a template placeholder was not replaced.
    EXPECT_FALSE(Contains(document, u"$(")) << "no placeholder left";
}

// The sample device's Context, as a context that gives no device
// information.
class CContextWithoutInformation final
    : public plat::CDispatchObject<CContextWithoutInformation, plat::CPlainRefCount,
                                   dtm::CInterfaceShell<IDDContext>> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CContextWithoutInformation, IDDContext>();
    }

    // Keeps the real context and forwards every call to it except get_Information.
    explicit CContextWithoutInformation(IDDContext* context) : m_context(context) {}

    // Reports success with a null pointer through the comma operator, so callers see "no
    // information" rather than an error.
    HRESULT get_Information(IDDInformation** result) override { return *result = nullptr, S_OK; }
    HRESULT get_Status(i_enumDDAccessType mode, IDDStatus** result) override
    {
        return m_context->get_Status(mode, result);
    }
    HRESULT get_ProcessingModel(IDDProcessingModel** result) override { return m_context->get_ProcessingModel(result); }
    HRESULT get_Communication(IDDCommunication** result) override { return m_context->get_Communication(result); }
    HRESULT get_DDDTMGUI(IDDGUI** result) override { return m_context->get_DDDTMGUI(result); }
    HRESULT get_ErrorHandler(IDDError** result) override { return m_context->get_ErrorHandler(result); }

private:
    plat::CComPtr<IDDContext> m_context;
};

// Without device information the device type shows the host's own values
// and the rest of the document is the data set's, the tag included.
TEST_F(ParameterDocumentDemoTest, WithoutDeviceInformationTheDeviceTypeIsTheHostsOwn)
{
    StartContext(u"demo");
    WriteOffline("TAG_DESC", CDDCommonVariant("PT-101"));
    const plat::CComPtr<CContextWithoutInformation> context =
        plat::CreateComObject<CContextWithoutInformation>(m_context.Get());
    // From here on the business object gets its context through the wrapper, so the document
    // builder finds no device information.
    m_businessObject.SetContext(context.Get());

    const std::u16string document = Parameters();
    ASSERT_FALSE(document.empty()) << "a document, not a failure";
    const clsXml xml = Loaded(document);
    // With no information both ids fall back to 255, and the name fields below are empty.
    EXPECT_EQ(Attribute(xml, u"FDT/fdt:DtmDeviceType/fdt:DeviceIdentification/manufacturerId"), u"255");
    EXPECT_EQ(Attribute(xml, u"FDT/fdt:DtmDeviceType/fdt:DeviceIdentification/deviceId"), u"255");
    EXPECT_EQ(Attribute(xml, u"FDT/fdt:DtmDeviceType/fdt:VersionInformation/name"), u"");
    EXPECT_EQ(Attribute(xml, u"FDT/fdt:DtmDeviceType/fdt:DeviceIdentification/subDeviceType"), u"");
    // TAG_DESC was written, yet the tag stays empty: without device information nothing names the
    // tag variable.
    EXPECT_EQ(Attribute(xml, u"FDT/DtmDevice/fdt:tag"), u"") << "no tag variable is named";
    EXPECT_EQ(xml.FindElements(u"fdt:LanguageId").Length(), 3u) << "the default languages";
    EXPECT_FALSE(Contains(document, u"$(")) << "no placeholder left";
}

TEST_F(ParameterDocumentDemoTest, TheRegistryDecidesWhetherExportedVariablesAreWritten)
{
    StartContext(u"demo");
    // The device's own key sits below the common key, under the device name.
    const std::u16string deviceKey = std::u16string(kCommonKey) + u"\\PA Pressure Demo";
    const struct {
        const char* label;
        std::optional<std::uint32_t> common;
        std::optional<std::uint32_t> device;
        bool written;
    } cases[] = {
        {"missing in both keys", std::nullopt, std::nullopt, false},
        {"1 in the common key", 1, std::nullopt, true},
        {"2 in the common key", 2, std::nullopt, false},
        {"the device's key before the common one", 1, 0, false},
        {"the device's key alone", std::nullopt, 1, true},
    };
    for (const auto& c : cases) {
        // Each case starts by removing the common key so that values from the previous case do not
        // carry over.
        m_registry.DeleteKey(kCommonKey);
        if (c.common)
            EnableExportedVariables(*c.common);
        if (c.device)
            EnableExportedVariables(*c.device, deviceKey);
        EXPECT_EQ(Contains(Parameters(), u"<ExportedVariables>"), c.written) << c.label;
    }
}

// Each pair of queued states is read by the one document built in the same loop pass.
TEST_F(ParameterDocumentDemoTest, StatesOfTheDataSetBecomeTheRootsAttributes)
{
    StartContext(u"demo");
    const struct {
        std::int32_t storage;
        std::int32_t dataSet;
        const char16_t* storageText;
        const char16_t* dataSetText;
    } cases[] = {{0, 0, u"transient", u"default"},      {1, 1, u"persistent", u"validModified"},
                 {2, 2, u"persistent", u"invalidModified"}, {0, 3, u"transient", u"allDataLoaded"},
                 {0, 7, u"transient", u""}};
    // The state pair 0/7 shows that an unknown data-set state gives an empty attribute text while
    // the document is still built.
    for (const auto& c : cases) {
        m_businessObject.Queue("GetStorageState", c.storage);
        m_businessObject.Queue("GetDataSetState", c.dataSet);
        const std::u16string document = Parameters();
        // Both attributes must appear in this order, each preceded by a space, and they must close
        // the root's start tag.
        EXPECT_TRUE(Contains(document, std::u16string(u" fdt:storageState=\"") + c.storageText
                                           + u"\" fdt:dataSetState=\"" + c.dataSetText + u"\">"))
            << c.storage << "/" << c.dataSet;
    }
}

TEST_F(ParameterDocumentDemoTest, AFailureGivesTheEmptyDocument)
{
    // No StartContext was called, so the build has no context and the result is the empty string.
    EXPECT_EQ(Parameters(), u"") << "no context";
}

class ParameterDocumentFilesTest : public ParameterDocumentDemoTest {
protected:
    // Writes the file into the data folder that the files variant reads.
    void WriteData(const std::string& name, std::string_view bytes) { m_data.Write(name, bytes); }
};

TEST_F(ParameterDocumentFilesTest, ChannelReferencesComeFromTheSlotsFilesLineByLine)
{
    // The sink is created before the context starts and is advised straight on the context's GUI,
    // so it records the user messages raised while the document is built.
    plat::CComPtr<CRecordingGUISink> sink = plat::CreateComObject<CRecordingGUISink>();
    StartContext(kFilesVariant);
    plat::CComPtr<IDDGUI> gui;
    ASSERT_EQ(m_context->get_DDDTMGUI(gui.Out()), S_OK);
    plat::CComPtr<IDDGUIManage> manage = gui.As<IDDGUIManage>();
    LONG sinkId = 0;
    ASSERT_EQ(manage->AdviseDirect(sink.Get(), &sinkId), S_OK);

    // Slot 1 holds module 12, slot 3 module 7; slot 2 has no variable.
    WriteData("ChannelRefs-S01M12.xml", "CH_01, first channel\r\nCH_02\n\n  \rCH<3>&\"x\", third\r\n");
    // The slot-and-module file for slot 1 exists, so this module-only file is never read.
    WriteData("ChannelRefs-Module12.xml", "NOT_READ\r\n");
    // Slot 3 has no slot-and-module file, so the module-only file for module 7 supplies its single
    // reference.
    WriteData("ChannelRefs-Module07.xml", "CH_07");

    const std::u16string document = Parameters();
    const clsXml xml = Loaded(document);
    std::vector<std::u16string> ids;
    for (const plat::CXmlNode& node : xml.FindElements(u"fdt:ChannelReference"))
        ids.push_back(node.AsElement().GetAttribute(u"idref").value_or(u""));
    EXPECT_EQ(ids, (std::vector<std::u16string>{u"CH_01", u"CH_02", u"CH<3>&\"x\"", u"CH_07"}));
    // The slot with no variable raises one message, and the other slots are still read.
    EXPECT_EQ(sink->Count("ShowUserMessage"), 1u) << "once for the missing slot 2";
    if (const SRecordedCall* message = sink->Last("ShowUserMessage")) {
        EXPECT_EQ(message->arguments.at(0), "16");
        EXPECT_EQ(message->arguments.at(1), "Channel Module Error");
        EXPECT_EQ(message->arguments.at(2), "Channel Variable not exists: _KVXGSD_ChannelSetup02");
    }
    // Detaches the sink so that it gets no calls after the test.
    EXPECT_EQ(manage->UnAdviseDirect(sinkId), S_OK);
}

TEST_F(ParameterDocumentFilesTest, SlotsWithoutFilesGiveNoChannelReferencesElement)
{
    StartContext(kFilesVariant);
    const std::u16string document = Parameters();
    EXPECT_FALSE(Contains(document, u"fdt:ChannelReferences")) << Ansi(document);
    EXPECT_TRUE(Contains(document, u"<DtmDevice fdt:tag=\"")) << "the rest is built";
}

TEST_F(ParameterDocumentFilesTest, NamesAndPathsWithMarkupCharactersAreEscaped)
{
    // The folder name holds characters that must be escaped in XML attributes.
    const std::string folderName = "icons & <more> \"quoted\"";
    std::filesystem::create_directory(DataFolder() / folderName);
    // Both variables are scoped, so the data path and device name return to their previous values
    // when the test ends.
    const CScopedEnvironmentVariable dataPath("DEMO_DATA_PATH", (DataFolder() / folderName).string());
    const CScopedEnvironmentVariable name("DEMO_DEVICE_NAME", "Pressure & <Level> \"Demo\"");
    // The icon's content is arbitrary; only the resulting path is checked.
    std::ofstream(DataFolder() / folderName / "Device.ico") << "icon";
    StartContext(kFilesVariant);

    const std::u16string document = Parameters();
    const clsXml xml = Loaded(document);
    EXPECT_EQ(Attribute(xml, u"FDT/fdt:DtmDeviceType/fdt:VersionInformation/name"), u"Pressure & <Level> \"Demo\"");
    EXPECT_EQ(Attribute(xml, u"FDT/fdt:DtmDeviceType/fdt:DeviceIdentification/subDeviceType"),
              u"Pressure & <Level> \"Demo\"");
    // The path must load back as the exact folder path, markup characters included.
    EXPECT_EQ(Attribute(xml, u"FDT/fdt:DtmDeviceType/fdt:DeviceIcon/path"),
              plat::Utf8ToUtf16((DataFolder() / folderName / "Device.ico").string()));
}

TEST_F(ParameterDocumentFilesTest, WithoutDataFilesTheHostsOwnTextsAndIconStandIn)
{
    StartContext(kFilesVariant);
    const std::u16string document = Parameters();
    const clsXml xml = Loaded(document);
    EXPECT_EQ(Attribute(xml, u"FDT/fdt:DtmDeviceType/deviceTypeInformation"), u"PROFIBUS DTM host");
    const std::u16string icon = Attribute(xml, u"FDT/fdt:DtmDeviceType/fdt:DeviceIcon/path");
    // With no icon in the data folder, the path points to the default icon in the host's template
    // folder.
    EXPECT_TRUE(icon.ends_with(u"Hostlink/DevIcon.ico")) << Ansi(icon);
    EXPECT_TRUE(FileUtil_FileExists(icon)) << "the template folder holds the default icon";
    std::vector<std::u16string> languages;
    for (const plat::CXmlNode& node : xml.FindElements(u"fdt:LanguageId"))
        languages.push_back(node.AsElement().GetAttribute(u"languageId").value_or(u""));
    // The defaults come in this fixed order when the data folder lists no languages.
    EXPECT_EQ(languages, (std::vector<std::u16string>{u"1031", u"1033", u"1036"})) << "the default languages";
}

TEST_F(ParameterDocumentFilesTest, TheDescriptionsBusCategoriesAndLanguagesReplaceTheTemplates)
{
    // A bus-category file in the data folder replaces the template's categories completely, so the
    // template's "Profibus" entry disappears.
    WriteData("DtmSupportedBusCategories.xml",
              "<fdt:BusCategories><fdt:BusCategory busCategory=\"AAAA\" name=\"Own bus\"/></fdt:BusCategories>");
    // Only 1033 survives. The entries "0", "x" and the one with no languageId attribute are all
    // dropped.
    WriteData("DtmSupportedLanguages.xml",
              "<Languages><LanguageId languageId=\"1033\"/><LanguageId languageId=\"0\"/>"
              "<LanguageId languageId=\"x\"/><LanguageId/></Languages>");
    StartContext(kFilesVariant);
    const std::u16string document = Parameters();
    const clsXml xml = Loaded(document);
    EXPECT_EQ(Attribute(xml, u"FDT/fdt:DtmDeviceType/fdt:BusCategories/fdt:BusCategory/name"), u"Own bus");
    EXPECT_FALSE(Contains(document, u"Profibus"));
    EXPECT_EQ(xml.FindElements(u"fdt:LanguageId").Length(), 1u);
    EXPECT_EQ(Attribute(xml, u"FDT/fdt:DtmDeviceType/fdt:SupportedLanguages/fdt:LanguageId/languageId"), u"1033");
}

TEST_F(ParameterDocumentFilesTest, TheDeviceTypeDateIsTheLibrarysFileDate)
{
    StartContext(kFilesVariant);
    const clsXml xml = Loaded(Parameters());
    // The date must match the file date of the variant's shared library, formatted by the same
    // DateText the device type uses.
    const std::string library = std::string(DEMO_VARIANT_FOLDER) + "/demo_files.so";
    EXPECT_EQ(Attribute(xml, u"FDT/fdt:DtmDeviceType/fdt:VersionInformation/date"),
              CDtmDeviceType::DateText(FileUtil_FileDateMs(library)));
}

} // namespace
