// The sample device's TAG_DESC read and written through the DP-V1 request
// and response documents of the host: the core's communication adaptor
// hands the transaction to a host-side communication object, which builds
// the request document from it and gives the response back through the
// core's callback, whose frame codec sets the variable.
#include "core/automation/ObjectRegistry.h"
#include "core/com/CommunicationAdaptor.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "core/processing/DataStore.h"
#include "core/processing/ObjectLock.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/testsupport/SampleDeviceFixture.h"
#include "devices/simulator/DeviceImage.h"
#include "host/comm/CommunicationObject.h"
#include "host/comm/Dpv1Documents.h"
#include "host/documents/HostError.h"
#include "host/documents/HostThreadValues.h"
#include "platform/base/CodePage.h"
#include "platform/base/HexText.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/RecordingMessageBox.h"
#include "testsupport/CallBackHoldingCommunication.h"
#include "testsupport/platform/TempFolder.h"
#include "platform/xml/XdrSchema.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The ampersand in the reference lets the tests see it escaped in the request document: both
// expected requests carry communicationReference="REF&amp;7".
constexpr char16_t kDemoReference[] = u"REF&7";
// Every expected request starts with this head, and Run puts it in front of each scripted response
// body, so both documents name the two schema files the fixture writes into its temporary folder.
constexpr char16_t kDemoDpv1Head[] =
    u"<?xml version=\"1.0\"?>\r\n"
    u"<FDT xmlns=\"x-schema:FDTProfibusDPV1CommunicationSchema.xml\" "
    u"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">\r\n";

// The host's side of the adaptor: every transaction becomes a request
// document (kept), and the scripted response goes back to it.
class CDpv1DemoCommunication final : public CCallBackHoldingCommunication {
public:
    // Stands in for the host. Each call wraps one transaction in a synchronous communication
    // record and turns it into a request document. It then parses the scripted response back
    // through the core's callback. The lambda returns S_OK in every case, so a failed transaction
    // reaches the caller only as VARIANT_FALSE in *result.
    HRESULT ExecuteTransaction(i_enumDDAccessType access, ICDDTransactionDef** transaction,
                               VARIANT_BOOL* result) override
    {
        return HostEntryPoint([&] {
            CCommunicationObject record;
            record.InitializeSync(nullptr, u"DEMO-1", CCommunicationObject::kTransaction, access, *transaction);
            bool ok = false;
            // The request is kept even when PreExecuteCommand reports failure, so a test can still
            // inspect what was built.
            requests.push_back(
                CDpv1Documents::PreExecuteCommand(*record.TransactionDef, kDemoReference, callBack.Get(), nullptr, ok));
            // The response is parsed only after a successful request; with ok false the
            // short-circuit skips PostExecuteCommand and the transaction answers false.
            const bool answer =
                ok && CDpv1Documents::PostExecuteCommand(*record.TransactionDef, response, callBack.Get());
            *result = answer ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        });
    }

    // Grows by one document per transaction and is never cleared, so after a single Run each test
    // expects exactly one entry.
    std::vector<std::u16string> requests;
    std::u16string response;
};

class Dpv1DocumentDemoTest : public ::testing::Test {
protected:
    // The schema files are written before their folder is handed to the host. The adaptor is given
    // m_host and put into communicate mode last, so every online transaction after construction
    // goes to CDpv1DemoCommunication.
    Dpv1DocumentDemoTest()
    {
        // Built once and shared by every test; the same text serves for both schema names the
        // documents refer to.
        static const std::string kSchema = plat::EmptyXdrSchemaText();
        m_schemas.Write("FDTDataTypesSchema.xml", kSchema);
        m_schemas.Write("FDTProfibusDPV1CommunicationSchema.xml", kSchema);
        SetHostSchemaPath(plat::Utf8ToUtf16(m_schemas.Path().string()));
        plat::CMessageBoxService::Install(&m_boxes);
        m_session.LoadDeviceLibrary("demo");
        m_session.SetFDTState(i_enFDTOnline);
        m_adaptor.SetMainCommunicationObject(m_host.Get());
        m_adaptor.SetCommunicationMode(i_kvxMCommunicate);
    }
    // Undoes the constructor's global settings: the recording box is uninstalled and the schema
    // path goes back to the value m_previousSchemaPath captured before the constructor changed it.
    ~Dpv1DocumentDemoTest() override
    {
        plat::CMessageBoxService::Install(nullptr);
        SetHostSchemaPath(m_previousSchemaPath);
    }

    // Dereferenced without a check, so the demo library must define kTagDesc; the definition is
    // returned by value.
    CDDDefinition TagDefinition() { return *m_online.GetDefinitionById(demo::kTagDesc); }

    // Ownership moves from object to the returned pointer only when the cast gives a variable;
    // otherwise object is freed at return and the result is null.
    std::unique_ptr<CDDVariable> StoredTag()
    {
        std::unique_ptr<CDDObject> object = m_online.ReadObject(TagDefinition());
        CDDVariable* variable = object ? object->CastToVariable() : nullptr;
        if (variable)
            object.release();
        return std::unique_ptr<CDDVariable>(variable);
    }

    // Stores text as the tag's value under the store's object lock, which is held until the
    // function returns, past WriteObject. The read object is used without a null check.
    void PutTag(const char* text)
    {
        std::unique_ptr<CDDVariable> variable = StoredTag();
        variable->putValue(CDDCommonVariant(text));
        variable->putAvailable(true);
        const std::unique_ptr<CObjectLock> lock = m_online.LockObject(TagDefinition());
        m_online.WriteObject(*lock, *variable);
    }

    // Runs the tag's read or write command with the response given; the
    // transaction as it came back.
    std::unique_ptr<CDDTransactionDef> Run(bool write, std::u16string_view responseBody)
    {
        // The body is only the inner element; the head and the closing FDT element are added here.
        m_host->response = std::u16string(kDemoDpv1Head) + std::u16string(responseBody) + u"\r\n</FDT>\r\n";
        std::unique_ptr<CDDTransactionDef> transaction =
            write ? m_model.FindWriteCommand(i_ddmaTOnline, TagDefinition(), nullptr)
                  : m_model.FindReadCommand(i_ddmaTOnline, TagDefinition(), nullptr);
        // A missing command leaves the transaction null and unexecuted, which the tests catch with
        // ASSERT_TRUE.
        if (transaction)
            m_model.ExecuteTransaction(i_ddmaTOnline, *transaction);
        return transaction;
    }

    // The 32 bytes of the tag as the device keeps them, blank-padded.
    static CDeviceImage::CBytes TagBytes(const std::string& text)
    {
        CDeviceImage::CBytes bytes(text.begin(), text.end());
        // Pads short text with blanks and cuts longer text to 32 bytes: "FT-202" gives 6
        // characters followed by 26 blanks.
        bytes.resize(32, ' ');
        return bytes;
    }

    // First member, so it is initialised before the constructor body calls SetHostSchemaPath and
    // still holds the earlier path for the destructor.
    std::u16string m_previousSchemaPath = HostSchemaPath();
    CTempFolder m_schemas;
    plat::CRecordingMessageBox m_boxes;
    CTestRegistry m_registry;
    CScopedEnvironmentVariable m_folder {kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    CRecordingCoreGUI m_gui;
    CRecordingCoreTracer m_tracer;
    CRecordingErrorHandler m_errors;
    CObjectRegistry m_wrappers;
    CCommunicationAdaptor m_adaptor {&m_wrappers, false};
    CDeviceSession m_session {{.gui = &m_gui, .tracer = &m_tracer, .errorHandler = &m_errors,
                               .communication = &m_adaptor},
                              std::make_unique<CActionlessModel>()};
    CProcessingModel& m_model {m_session.Model()};
    CDataStore& m_online {m_session.Online()};
    // Created during member initialisation, so it exists when the constructor body registers it
    // with the adaptor.
    plat::CComPtr<CDpv1DemoCommunication> m_host = plat::CreateComObject<CDpv1DemoCommunication>();
};

} // namespace

TEST_F(Dpv1DocumentDemoTest, TheTagsReadRequestAndItsResponseSetTheVariable)
{
    CDeviceImage image;
    // The tag lies at slot 1, index 18, the address the expected request names; the response
    // carries the image's bytes back as hex.
    image.Put(1, 18, TagBytes("FT-202"));
    const std::unique_ptr<CDDTransactionDef> transaction =
        Run(false, u"<ReadResponse errorCode=\"0\"><fdt:CommunicationData byteArray=\"" + plat::HexOfBytes(*image.Read(1, 18)) +
                       u"\"/></ReadResponse>");
    ASSERT_TRUE(transaction);
    ASSERT_EQ(m_host->requests.size(), 1u);
    EXPECT_EQ(m_host->requests[0],
              std::u16string(kDemoDpv1Head) +
                  u"<ReadRequest slot=\"1\" index=\"18\" communicationReference=\"REF&amp;7\"/>\r\n</FDT>");
    EXPECT_EQ(transaction->getCommunicationResult(), BI_SUCCESS);
    EXPECT_EQ(transaction->getCommandResponseCode(), 0);
    const std::unique_ptr<CDDVariable> tag = StoredTag();
    // Only the first six characters are compared, so trailing blanks from the padded 32 bytes
    // don't matter.
    EXPECT_EQ(std::string(static_cast<const char*>(tag->getcValue()->getString())).substr(0, 6), "FT-202");
    EXPECT_TRUE(tag->getAvailable());
}

TEST_F(Dpv1DocumentDemoTest, TheTagsWriteRequestCarriesTheStoredText)
{
    // The tag is stored first, so the write request's data is the padded bytes of "PT-101" in hex.
    PutTag("PT-101");
    const std::unique_ptr<CDDTransactionDef> transaction = Run(true, u"<WriteResponse errorCode=\"0\"/>");
    ASSERT_TRUE(transaction);
    ASSERT_EQ(m_host->requests.size(), 1u);
    EXPECT_EQ(m_host->requests[0],
              std::u16string(kDemoDpv1Head) +
                  u"<WriteRequest slot=\"1\" index=\"18\" communicationReference=\"REF&amp;7\">\r\n"
                  u"<fdt:CommunicationData byteArray=\"" +
                  plat::HexOfBytes(TagBytes("PT-101")) + u"\"/>\r\n</WriteRequest>\r\n</FDT>\r\n");
    EXPECT_EQ(transaction->getCommunicationResult(), BI_SUCCESS);
}

TEST_F(Dpv1DocumentDemoTest, ResponsesOfTheTagsTransactions)
{
    // Each case gives a label, read or write, the response body, the expected result and the
    // expected code. errorCode is expected as uppercase hexadecimal: "1A" gives 26 and "B6" gives
    // 0xB6. Lowercase "1a" still gives BI_COMM_ERR, but with code -1. Busy, ABORT and noConnection
    // map by name, and any other name gives BI_ERROR, each with code -1.
    const struct {
        const char* label;
        bool write;
        std::u16string body;
        enumDDBuiltinResponses result;
        std::int32_t code;
    } cases[] = {
        {"read error 1A", false, u"<ReadResponse errorCode=\"1A\"/>", BI_COMM_ERR, 26},
        {"read error 1a", false, u"<ReadResponse errorCode=\"1a\"/>", BI_COMM_ERR, -1},
        {"read without data element", false, u"<ReadResponse errorCode=\"0\"/>", BI_SUCCESS, 0},
        {"read, busy", false, u"<fdt:CommunicationError communicationError=\"Busy\"/>", BI_RETRY, -1},
        {"read, abort", false, u"<fdt:CommunicationError communicationError=\"ABORT\"/>", BI_ABORT, -1},
        {"write, no connection", true, u"<fdt:CommunicationError communicationError=\"noConnection\"/>",
         BI_NO_DEVICE, -1},
        {"write, unknown name", true, u"<fdt:CommunicationError communicationError=\"cableCut\"/>", BI_ERROR, -1},
        {"write error B6", true, u"<WriteResponse errorCode=\"B6\"/>", BI_COMM_ERR, 0xB6},
    };
    // The stored text is set once before the loop; the final check shows that none of the read
    // cases overwrote it.
    PutTag("PT-101");
    for (const auto& c : cases) {
        const std::unique_ptr<CDDTransactionDef> transaction = Run(c.write, c.body);
        ASSERT_TRUE(transaction) << c.label;
        EXPECT_EQ(transaction->getCommunicationResult(), c.result) << c.label;
        EXPECT_EQ(transaction->getCommandResponseCode(), c.code) << c.label;
    }
    const std::unique_ptr<CDDVariable> tag = StoredTag();
    EXPECT_EQ(std::string(static_cast<const char*>(tag->getcValue()->getString())).substr(0, 6), "PT-101")
        << "no failed read, nor the read without data, changed the text";
}
