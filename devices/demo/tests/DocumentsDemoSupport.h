#pragma once
// CDocumentsDemoTest: the base fixture of the host's FDT document tests over
// the sample device. The device libraries load from the demo's folder and
// the variants folder; the registry is a test store; the Context class is
// registered in-process by its ProgID, as the DTM information document
// creates its temporary contexts. StartContext starts a Context of a module
// ("demo", or the files variant "demo_files" whose data folder is the
// test's DataFolder()) and hands it to a recording business object that sits
// in a recording frame. Documents are read back with clsXml over stub
// schemas.
#include "core/com/Context.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModelInterface.h"
#include "host/documents/HostError.h"
#include "host/documents/Xml.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "testsupport/RecordingBusinessObject.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TempFolder.h"
#include "testsupport/platform/TestRegistry.h"
#include "platform/xml/XdrSchema.h"

#include <gtest/gtest.h>

#include <string>

class CDocumentsDemoTest : public CComTest {
protected:
    static constexpr char16_t kFilesVariant[] = u"demo_files";

    void SetUp() override
    {
        CComTest::SetUp();
        for (const char* schema : {"DTMParameterSchema.xml", "DTMInformationSchema.xml", "FDTDataTypesSchema.xml"})
            m_schemas.Write(schema, plat::EmptyXdrSchemaText());
        m_businessObject.SetParentContainer(m_frame.Get());
        m_businessObject.AnswerAlways("SystemTag", std::string("DTM_1"));
    }

    void TearDown() override
    {
        if (m_context) {
            EXPECT_EQ(m_context->Disconnect(), S_OK);
        }
        m_context.Reset();
        m_businessObject.SetContext(nullptr);
        CComTest::TearDown();
    }

    void StartContext(const char16_t* library)
    {
        m_context = plat::CreateComObject<CContext>();
        ASSERT_EQ(m_context->Init(plat::CBstr(library).Get()), S_OK);
        ASSERT_EQ(m_context->InitProcessingModel(), S_OK);
        m_businessObject.SetContext(m_context.Get());
    }

    ILibraryContext& Core()
    {
        LONG_PTR address = 0;
        m_context->GetContextPtr(&address);
        return *LiveLibraryContext(address);
    }

    void WriteOffline(const char* name, const CDDCommonVariant& value)
    {
        IDataStore* store = Core().getDataStore(i_ddmaTOffline);
        const auto definition = store->GetDefinition(CStrPP(name));
        ASSERT_TRUE(definition) << name;
        ASSERT_EQ(Core().getProcessingModel()->WriteVariableValue(i_ddmaTOffline, *definition, value), i_BI_SUCCESS)
            << name;
    }

    // The document loaded as the frame would load it; a document that does
    // not load fails the test.
    clsXml Loaded(const std::u16string& document) const
    {
        clsXml xml;
        xml.putSchemaPath(plat::Utf8ToUtf16(m_schemas.Path().string()));
        xml.putReportFolder(plat::Utf8ToUtf16(m_reports.Path().string()));
        try {
            xml.putXmlStream(document);
        } catch (const EHostError& error) {
            ADD_FAILURE() << "the document does not load: " << error.what() << "\n" << plat::Utf16ToUtf8(document);
        }
        return xml;
    }

    const std::filesystem::path& DataFolder() const { return m_data.Path(); }

    CTestRegistry m_registry;
    CScopedEnvironmentVariable m_folders {kDeviceLibraryPathVariable,
                                          std::string(DEMO_DEVICE_FOLDER) + ":" + DEMO_VARIANT_FOLDER};
    CTempFolder m_data {"demo-data"};
    CScopedEnvironmentVariable m_dataPath {"DEMO_DATA_PATH", m_data.Path().string()};
    CTempFolder m_schemas {"fdt-schemas"};
    CTempFolder m_reports {"fdt-reports"};
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    CRecordingBusinessObject m_businessObject;
    plat::CComPtr<CContext> m_context;
};

// The Context's class, by its ProgID, while a test runs.
class CContextClassScope {
public:
    CContextClassScope() : m_cookie(plat::CClassTable::RegisterInProcess(ContextClassEntry())) {}
    ~CContextClassScope() { plat::CClassTable::RevokeInProcess(m_cookie); }
    CContextClassScope(const CContextClassScope&) = delete;
    CContextClassScope& operator=(const CContextClassScope&) = delete;

private:
    DWORD m_cookie;
};
