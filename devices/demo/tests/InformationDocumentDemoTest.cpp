// The DTM information document over the sample device: the installed
// descriptions of the registry, each loaded through a temporary Context
// made by its ProgID, the document loaded back as a frame loads it, the
// states that refuse it and the message when nothing is installed.
#include "host/documents/InformationDocument.h"

#include "devices/demo/tests/DocumentsDemoSupport.h"
#include "host/documents/DtmDeviceType.h"
#include "host/documents/FileUtil.h"
#include "host/documents/HostModule.h"
#include "host/documents/ParameterDocument.h"
#include "platform/registry/Registry.h"

#include <string>
#include <vector>

namespace {

// Registry key under which Install creates one subkey per installed description; the tests also
// create it with no subkeys to stand for an installation that holds nothing, and to store settings
// on it.
constexpr char16_t kInstalledKey[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27";

// The frame recorder keeps its error messages as narrow strings, so the UTF-16 texts they are
// compared with are converted through Cp1252 first.
std::string Ansi(const std::u16string& text)
{
    return plat::Utf16ToCp1252(text);
}

class InformationDocumentDemoTest : public CDocumentsDemoTest {
protected:
    // The subkey is created even when valueName is null, so a key without any library value still
    // exists. With a name, the library text is stored under it as a string value; for example,
    // Install(u"demo", u"DLL", u"demo") creates the subkey demo holding DLL = "demo".
    void Install(const std::u16string& subKey, const char16_t* valueName, const char16_t* library)
    {
        const std::u16string key = std::u16string(kInstalledKey) + u"\\" + subKey;
        m_registry.CreateKey(key);
        if (valueName)
            m_registry.SetValue(key, valueName, plat::CRegistryValue::FromString(library));
    }

    // The manufacturer and device ids of the listed device types, in order.
    std::vector<std::u16string> ListedDevices(const clsXml& xml) const
    {
        // Each entry joins three attributes with slashes, and a missing attribute adds empty text.
        // For example, "222/3553/PA Pressure Demo" is one entry, and the vector keeps the
        // document's element order, so the tests compare both content and order.
        std::vector<std::u16string> devices;
        for (const plat::CXmlNode& node : xml.FindElements(u"fdt:DeviceIdentification")) {
            const plat::CXmlElement element = node.AsElement();
            devices.push_back(element.GetAttribute(u"manufacturerId").value_or(u"") + u"/"
                              + element.GetAttribute(u"deviceId").value_or(u"") + u"/"
                              + element.GetAttribute(u"subDeviceType").value_or(u""));
        }
        return devices;
    }

    // Members are built in declaration order, so this scope is in place before m_document is
    // constructed and is destroyed only after it.
    CContextClassScope m_contextClass;
    CInformationDocument m_document {m_businessObject};
};

TEST_F(InformationDocumentDemoTest, AnInstalledDemoIsListedAndItsParametersLoad)
{
    // The library value "demo" is found in the demo device folder; the expected version date below
    // is read from that file.
    Install(u"demo", u"DLL", u"demo");
    const std::u16string document = m_document.GetInformation();
    const clsXml xml = Loaded(document);
    EXPECT_EQ(ListedDevices(xml), std::vector<std::u16string>{u"222/3553/PA Pressure Demo"});
    EXPECT_EQ(xml.GetInformation(u"FDT/DtmInformation/fdt:DtmInfo/name"), u"Hostlink");
    EXPECT_EQ(xml.GetInformation(u"FDT/DtmInformation/fdt:DtmInfo/vendor"), CHostModule::CompanyName());
    EXPECT_EQ(xml.GetInformation(u"FDT/DtmInformation/fdt:DtmInfo/version"), u"1.0.0");
    EXPECT_EQ(xml.GetInformation(u"FDT/DtmInformation/fdt:DtmInfo/date"),
              CDtmDeviceType::DateText(CHostModule::FileDateMs()));
    EXPECT_EQ(xml.GetInformation(u"FDT/DtmInformation/DtmDeviceTypes/fdt:DtmDeviceType/fdt:VersionInformation/date"),
              CDtmDeviceType::DateText(FileUtil_FileDateMs(std::string(DEMO_DEVICE_FOLDER) + "/demo.so")))
        << "the date of the library the registry names";
    EXPECT_EQ(xml.FindElements(u"fdt:LanguageId").Length(), 2u) << "the demo's own languages";
    EXPECT_EQ(xml.GetInformation(u"FDT/DtmInformation/DtmDeviceTypes/fdt:DtmDeviceType/fdt:BusCategories/"
                                 u"fdt:BusCategory/busCategory"),
              u"036D1499-387B-11D4-86E1-00E0987270B9");
    // A successful listing sends nothing to the frame.
    EXPECT_TRUE(m_frame->ErrorMessages().empty());

    // The listed device's own DTM answers its parameters.
    StartContext(u"demo");
    // The parameter document is requested after a context has been started for the listed device
    // and after GetExportedVariables = 1 has been set on the installed key; with that setting, six
    // DtmVariable elements are expected.
    m_registry.CreateKey(kInstalledKey);
    m_registry.SetValue(kInstalledKey, u"GetExportedVariables", plat::CRegistryValue::FromDWord(1));
    // The offline tag written here is what the parameter document reports as fdt:tag.
    WriteOffline("TAG_DESC", CDDCommonVariant("PT-7"));
    const clsXml parameters = Loaded(CParameterDocument(m_businessObject).GetParameters(u""));
    EXPECT_EQ(parameters.GetInformation(u"FDT/DtmDevice/fdt:tag"), u"PT-7");
    EXPECT_EQ(parameters.FindElements(u"fdt:DtmVariable").Length(), 6u);
}

TEST_F(InformationDocumentDemoTest, SubKeysWithoutALoadableLibraryContributeNothing)
{
    // Of the four subkeys, only b_path_only and d_empty_dll are listed, both through their DLLPATH
    // values, and they appear in subkey order; a_nothing has no value and c_missing names a
    // library that does not load.
    Install(u"a_nothing", nullptr, nullptr);
    Install(u"b_path_only", u"DLLPATH", kFilesVariant);
    Install(u"c_missing", u"DLL", u"no_such_library");
    Install(u"d_empty_dll", u"DLL", u"");
    m_registry.SetValue(std::u16string(kInstalledKey) + u"\\d_empty_dll", u"DLLPATH", plat::CRegistryValue::FromString(u"demo"));
    // This environment variable supplies the name the files variant reports, which appears as
    // subDeviceType "Files Demo".
    const CScopedEnvironmentVariable name("DEMO_DEVICE_NAME", "Files Demo");

    const clsXml xml = Loaded(m_document.GetInformation());
    EXPECT_EQ(ListedDevices(xml),
              (std::vector<std::u16string>{u"222/3553/Files Demo", u"222/3553/PA Pressure Demo"}))
        << "in the registry's order";
}

TEST_F(InformationDocumentDemoTest, WithNothingInstalledTheFrameIsToldOnce)
{
    // With no installed key at all, the answer is empty text.
    EXPECT_EQ(m_document.GetInformation(), u"") << "no key";
    m_registry.CreateKey(kInstalledKey);
    Install(u"broken", u"DLL", u"no_such_library");
    EXPECT_EQ(m_document.GetInformation(), u"") << "nothing loadable";
    // Each of the two empty answers above reports the no-device-support text again, so the frame
    // receives one message per call, not one in total.
    EXPECT_EQ(m_frame->ErrorMessages(),
              (std::vector<std::string>{Ansi(CInformationDocument::kNoDeviceSupportText),
                                        Ansi(CInformationDocument::kNoDeviceSupportText)}))
        << "once per call";
    // The first argument is checked only if the recorder holds an OnErrorMessage call.
    if (const SRecordedCall* call = m_frame->Recorder().Last("OnErrorMessage")) {
        EXPECT_EQ(call->arguments.at(0), "DTM_1");
    }

    // Without a parent container there is no frame, and the call still answers with empty text.
    m_businessObject.SetParentContainer(nullptr);
    EXPECT_EQ(m_document.GetInformation(), u"") << "no frame to tell";
}

TEST_F(InformationDocumentDemoTest, RefusingStatesAnswerEmptyWithoutLookingAtTheRegistry)
{
    Install(u"demo", u"DLL", u"demo");
    // Queuing GetFdtDtmState makes the next call see that state. Up, Destroyed and Zombie each
    // give an empty answer, and nothing reaches the frame recorder.
    for (const i_enumFDTDTMState state : {i_enFDTUp, i_enFDTDestroyed, i_enFDTZombie}) {
        m_businessObject.Queue("GetFdtDtmState", std::int32_t{state});
        EXPECT_EQ(m_document.GetInformation(), u"") << "state " << state;
    }
    EXPECT_TRUE(m_frame->Recorder().Calls().empty()) << "nothing told";
    // With the same installed demo, the states NewCreated, Running and Online each give a
    // document.
    for (const i_enumFDTDTMState state : {i_enFDTNewCreated, i_enFDTRunning, i_enFDTOnline}) {
        m_businessObject.Queue("GetFdtDtmState", std::int32_t{state});
        EXPECT_NE(m_document.GetInformation(), u"") << "state " << state;
    }
}

TEST_F(InformationDocumentDemoTest, NamesWithMarkupCharactersAreEscapedAndTheDeviceTextStandsIn)
{
    Install(u"files", u"DLL", kFilesVariant);
    // The name holds &, <, > and double quotes; it must come back unchanged after parsing and must
    // appear escaped in the raw text.
    const CScopedEnvironmentVariable name("DEMO_DEVICE_NAME", "Level & <Flow> \"Demo\"");
    const std::u16string document = m_document.GetInformation();
    const clsXml xml = Loaded(document);
    const std::u16string type = u"FDT/DtmInformation/DtmDeviceTypes/fdt:DtmDeviceType/";
    EXPECT_EQ(xml.GetInformation(type + u"fdt:VersionInformation/name"), u"Level & <Flow> \"Demo\"");
    EXPECT_EQ(xml.GetInformation(type + u"fdt:DeviceIdentification/subDeviceType"), u"Level & <Flow> \"Demo\"");
    // The raw text is searched because the escaped form cannot be seen after parsing. Since the
    // files variant has no identification files, the name is followed by a colon and the device
    // text.
    EXPECT_NE(document.find(u"deviceTypeInformation = \"Level &amp; &lt;Flow&gt; &quot;Demo&quot;:PROFIBUS PA "
                            u"pressure transmitter with one analog input block\r\nDD-Vers.:"),
              std::u16string::npos)
        << "without identification files the device text: " << Ansi(document);
    // Three default languages here, compared with the demo's own two in the first test.
    EXPECT_EQ(xml.FindElements(u"fdt:LanguageId").Length(), 3u) << "the default languages";
}

} // namespace
