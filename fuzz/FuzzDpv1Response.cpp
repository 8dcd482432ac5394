// Any text as the response document to a read and to a write transaction of
// the sample device's tag, through PostExecuteCommand and the core's
// communication callback, whose frame codec decodes the bytes read into the
// tag. Hostile text must give a result or an error, never a crash; the
// transaction's CommunicationResult is always one a response can give:
// 0, -1, -2, -3, -4 or -6.
#include "core/automation/ObjectRegistry.h"
#include "core/automation/Wrappers.h"
#include "core/com/CommunicationAdaptor.h"
#include "core/model/DDTransactionDef.h"
#include "core/processing/AttributeCalculation.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "core/processing/DeviceSession.h"
#include "core/processing/ProcessingModel.h"
#include "host/comm/Dpv1Documents.h"
#include "host/documents/HostError.h"
#include "host/documents/HostModule.h"
#include "host/documents/HostThreadValues.h"
#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/registry/Registry.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/RecordingMessageBox.h"
#include "platform/xml/XmlException.h"
#include "testsupport/CallBackHoldingCommunication.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr const char* kFuzzSchemaNames[] = {"FDTDataTypesSchema.xml", "FDTProfibusDPV1CommunicationSchema.xml"};

fs::path NewFuzzFolder(const char* prefix)
{
    std::string pattern = (fs::temp_directory_path() / prefix).string() + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

// The sample device loaded into a device session whose communication is
// the core's adaptor with the host's side attached; the schemas in a
// folder of their own; a fixed clock (so a parser report always has the
// same name) and recorded message boxes, for the whole run.
class CFuzzDpv1Device {
public:
    CFuzzDpv1Device() : m_schemas(NewFuzzFolder("fuzz-dpv1-schemas"))
    {
        for (const char* name : kFuzzSchemaNames)
            std::ofstream(m_schemas / name) << "<Schema xmlns=\"urn:schemas-microsoft-com:xml-data\"/>";
        SetHostSchemaPath(plat::Utf8ToUtf16(m_schemas.string()));
        plat::CMessageBoxService::Install(&m_boxes);
        setenv(kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER, 1);
        m_session.LoadDeviceLibrary("demo");
        m_session.SetFDTState(i_enFDTOnline);
        m_adaptor.SetMainCommunicationObject(m_host.Get());
        m_adaptor.SetCommunicationMode(i_kvxMCommunicate);
        m_tag = m_session.Online().GetDefinition("TAG_DESC");
        if (!m_tag || !m_host->callBack)
            std::abort();
    }
    ~CFuzzDpv1Device()
    {
        plat::CMessageBoxService::Install(nullptr);
        std::error_code ignored;
        fs::remove_all(m_schemas, ignored);
        for (const auto& entry : fs::directory_iterator(plat::Utf16ToUtf8(CHostModule::Folder()), ignored))
            if (entry.path().filename().string().starts_with("Hostlink_Err_"))
                fs::remove(entry.path(), ignored);
    }

    void Respond(bool write, std::u16string_view response)
    {
        CProcessingModel& model = m_session.Model();
        const std::unique_ptr<CDDTransactionDef> transaction =
            write ? model.FindWriteCommand(i_ddmaTOnline, *m_tag, nullptr)
                  : model.FindReadCommand(i_ddmaTOnline, *m_tag, nullptr);
        if (!transaction)
            std::abort();
        {
            const plat::CComPtr<ICDDTransactionDef> wrapper = plat::CComPtr<ICDDTransactionDef>::Adopt(
                WrapCDDTransactionDef(transaction.get(), &m_wrappers, nullptr));
            try {
                CDpv1Documents::PostExecuteCommand(*wrapper, response, m_host->callBack.Get());
            } catch (const EHostError&) {
            } catch (const plat::CXmlException&) {
            }
        }
        switch (transaction->getCommunicationResult()) {
        case BI_SUCCESS:
        case BI_ERROR:
        case BI_ABORT:
        case BI_NO_DEVICE:
        case BI_COMM_ERR:
        case BI_RETRY:
            break;
        default:
            std::abort();
        }
        m_boxes.Clear();
    }

private:
    plat::CVirtualClock m_clock;
    plat::CScopedClock m_clockScope {m_clock};
    plat::CRegistryStore m_registry;
    plat::CScopedRegistry m_registryScope {m_registry};
    plat::CRecordingMessageBox m_boxes;
    fs::path m_schemas;
    CObjectRegistry m_wrappers;
    CCommunicationAdaptor m_adaptor {&m_wrappers, false};
    CDeviceSession m_session {{.communication = &m_adaptor}, std::make_unique<CProcessingModel>(std::make_unique<CAttributeCalculation>())};
    plat::CComPtr<CCallBackHoldingCommunication> m_host = plat::CreateComObject<CCallBackHoldingCommunication>();
    std::unique_ptr<CDDDefinition> m_tag;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CFuzzDpv1Device device;
    const std::u16string text = plat::Cp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
    device.Respond(false, text);
    device.Respond(true, text);
    return 0;
}
