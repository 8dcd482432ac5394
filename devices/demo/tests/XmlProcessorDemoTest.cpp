// The XML processor over the sample device, as a script-level client uses
// it: a Context by name with the sample device, the processor by name bound
// to it, and both documents compared with the golden documents of the
// Hostkit tests (which check them to be well-formed). The processor takes
// each Context it is given anew.
#include "core/processing/CoreEnumerations.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "devices/demo/DemoObjectIds.h"
#include "platform/base/CodePage.h"
#include "platform/base/UtcTime.h"
#include "platform/com/ServerRegistration.h"
#include "testsupport/RegisteredDevloreTest.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/ScriptClient.h"
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using plat::CVariant;

const std::filesystem::path kGoldenFolder = XML_PROCESSOR_GOLDEN_FOLDER;

// A started Context of the sample device, disconnected when it goes.
class CXmlDemoContext {
public:
    CXmlDemoContext() : m_context(CScriptObject::Create(u"Devlore.Context"))
    {
        EXPECT_EQ(m_context.Call(u"Init", {CVariant(u"demo")}).hr, S_OK);
        EXPECT_EQ(m_context.Call(u"InitProcessingModel").hr, S_OK);
    }
    ~CXmlDemoContext() { EXPECT_EQ(m_context.Call(u"Disconnect").hr, S_OK); }
    CXmlDemoContext(const CXmlDemoContext&) = delete;
    CXmlDemoContext& operator=(const CXmlDemoContext&) = delete;

    const CScriptObject& Object() const { return m_context; }
    CVariant Argument() const { return CVariant(static_cast<IDispatch*>(m_context.Get())); }

    // Writes a float offline through the processing model, as a client
    // edits its data set.
    void WriteOffline(demo::EDemoObjectId id, float value) const
    {
        const CScriptObject status = m_context.Get(u"Status", {INT(i_ddmaTOffline)}).Object();
        const SScriptResult definition = status.Get(u"DefinitionById", {INT(id)});
        const CScriptObject model = m_context.Get(u"ProcessingModel").Object();
        const SScriptResult read = model.Call(u"ReadVariableValue", {INT(i_ddmaTOffline), definition.value});
        EXPECT_EQ(read.Object().Put(u"ValueAsVariant", CVariant(value)), S_OK);
        EXPECT_EQ(model.Call(u"WriteVariableValue", {INT(i_ddmaTOffline), definition.value, read.value}).value.lVal,
                  i_BI_SUCCESS);
    }

private:
    CScriptObject m_context;
};

std::string DocumentText(const SScriptResult& result)
{
    EXPECT_EQ(result.hr, S_OK);
    return result.value.vt == VT_BSTR ? plat::Utf16ToUtf8(plat::BstrView(result.value.bstrVal)) : "";
}

class XmlProcessorDemoTest : public CRegisteredDevloreTest {
protected:
    void SetUp() override
    {
        CRegisteredDevloreTest::SetUp();
        std::string error;
        ASSERT_EQ(plat::RegisterServerModule(HOSTKIT_MODULE, error), S_OK) << error;
        plat::UtcFields today;
        today.year = 2026;
        today.month = 3;
        today.day = 5;
        today.hour = 12;
        m_clock.SetWallTime(plat::UtcToSeconds(today) * 1000);
    }

    // A processor by name bound to the Context, for the device file "Demo"
    // (none exists, so the documents carry the date 1990-01-01).
    CScriptObject BoundProcessor(const CXmlDemoContext& context)
    {
        CScriptObject processor = CScriptObject::Create(u"Hostkit.KVXPBXMLProcessor");
        EXPECT_EQ(processor.Call(u"Initialize", {context.Argument(), CVariant(u"Demo"), CVariant(u"en")}).hr, S_OK);
        return processor;
    }

    CScopedEnvironmentVariable m_folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    CTestClock<> m_clock;
};

TEST_F(XmlProcessorDemoTest, TheParameterDocumentOfTheSampleDevice)
{
    const CXmlDemoContext context;
    const CScriptObject processor = BoundProcessor(context);
    EXPECT_EQ(DocumentText(processor.Call(u"GetParameters", {CVariant(u"")})),
              ReadFileBytes(kGoldenFolder / "DemoParameters.xml"));
}

TEST_F(XmlProcessorDemoTest, TheDocumentationOfTheSampleDevicesUploadMenu)
{
    const CXmlDemoContext context;
    const CScriptObject processor = BoundProcessor(context);
    EXPECT_EQ(DocumentText(processor.Call(u"GetDocumentation", {INT(i_ddmaTOffline), CVariant(u"UPLOAD_MENU")})),
              ReadFileBytes(kGoldenFolder / "DemoDocumentation.xml"));
    EXPECT_EQ(processor.Call(u"GetDocumentation", {INT(i_ddmaTOffline), CVariant(u"NO_SUCH_MENU")}).hr, E_FAIL);
}

TEST_F(XmlProcessorDemoTest, ASecondInitializeDocumentsTheNewContext)
{
    const CXmlDemoContext first;
    const CXmlDemoContext second;
    second.WriteOffline(demo::kAiHiLim, 4321.5f);
    const CScriptObject processor = BoundProcessor(first);
    const auto offlineDocumentation = [&] {
        return DocumentText(processor.Call(u"GetDocumentation", {INT(i_ddmaTOffline), CVariant(u"OFFLINE_MENU")}));
    };
    const std::string firstDocument = offlineDocumentation();
    ASSERT_EQ(processor.Call(u"Initialize", {second.Argument(), CVariant(u"Demo"), CVariant(u"en")}).hr, S_OK);
    const std::string secondDocument = offlineDocumentation();
    EXPECT_EQ(firstDocument.find("4321"), std::string::npos);
    EXPECT_NE(secondDocument.find("fdt:display=\"4321"), std::string::npos) << "the second Context's data set";
}

} // namespace
