#include "frame/DemoRun.h"

#include "core/model/DDMethod.h"
#include "core/model/DDVariable.h"
#include "core/processing/DeviceInformation.h"
#include "core/processing/ProcessingModel.h"
#include "core/text/MessageText.h"
#include "frame/ConsoleText.h"
#include "frame/DataSetComparison.h"
#include "frame/DemoChannel.h"
#include "frame/DtmCore.h"
#include "frame/FrameContainer.h"
#include "frame/FrameRegistry.h"
#include "frame/MenuValueReader.h"
#include "frame/ParameterAssignment.h"
#include "frame/TextTable.h"
#include "frame/ValueText.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/fdt/Dtm.h"
#include "platform/fdt/DtmOnlineParameter.h"
#include "platform/fdt/DtmParameter.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace {

constexpr char16_t kDtmProgId[] = u"Hostlink.clsFDT12BusinessObject";
constexpr char16_t kUploadId[] = u"UPLOAD-1";
constexpr char16_t kDownloadId[] = u"DOWNLOAD-1";
constexpr char16_t kRefreshId[] = u"REFRESH-1";
constexpr char16_t kRefreshFunction[] = u"10010";
constexpr char16_t kOperationPhase[] = u"<FDT operationPhase=\"engineering\"/>";
constexpr char16_t kUserInformation[] =
    u"<FDT xmlns=\"x-schema:FDTUserInformationSchema.xml\"><FDTUserInformation userLevel=\"maintenance\" "
    u"projectName=\"dtm_frame demo\" userName=\"demo\" administrator=\"true\"/></FDT>";

std::u16string DeviceTypeDocument(std::u16string_view deviceType)
{
    return u"<FDT xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><fdt:DtmDeviceType subDeviceType=\"" +
           std::u16string(deviceType) + u"\"/></FDT>";
}

std::u16string FunctionCall(std::u16string_view functionId)
{
    return u"<FDT xmlns:func=\"x-schema:DTMFunctionsSchema.xml\"><FDTFunctionCall func:functionId=\"" +
           std::u16string(functionId) + u"\"/></FDT>";
}

std::string ResultText(i_enumDDBuiltinResponses result)
{
    switch (result) {
    case i_BI_SUCCESS:
        return "success";
    case i_BI_ABORT:
        return "aborted";
    case i_BI_NO_DEVICE:
        return "no device";
    case i_BI_COMM_ERR:
        return "communication error";
    default:
        return "error " + std::to_string(static_cast<int>(result));
    }
}

std::string Utf8(std::u16string_view text)
{
    return plat::Utf16ToUtf8(text);
}

} // namespace

CDemoRun::CDemoRun(CDemoOptions options, std::filesystem::path schemaFolder, std::ostream& out)
    : m_options(std::move(options)), m_schemaFolder(std::move(schemaFolder)), m_out(out)
{
    m_channel = CreateDemoChannel(m_options.device, m_schemaFolder);
    m_frame = plat::CreateComObject<CFrameContainer>(
        plat::Utf8ToUtf16(m_schemaFolder.string()),
        plat::Utf8ToUtf16(std::filesystem::absolute(m_options.dataSet).parent_path().string()), m_out);
}

CDemoRun::~CDemoRun() = default;

bool CDemoRun::Execute()
{
    const plat::CComPtr<IDtm> dtm = CreateDtm();
    BringUp(*dtm);
    const CDtmCore core(dtm.Get());
    m_out << "DTM \"" << Utf8(kDtmProgId) << "\" created for " << core.DeviceName() << ", tag "
          << Utf8(kSystemTag) << "\n";
    Upload(*dtm);
    ReadUploadMenu(core);
    RunMethod(core);
    SetParameter(*dtm);
    Download(*dtm);
    Refresh(*dtm);
    Save(*dtm);
    Release(*dtm);
    return LoadAndCompare(core);
}

template <typename Call>
void CDemoRun::Require(const char* what, Call call)
{
    VARIANT_BOOL result = VARIANT_FALSE;
    HRESULT outcome = S_OK;
    {
        const CFrameContainer::CDtmCall inside(*m_frame);
        outcome = call(&result);
    }
    if (FAILED(outcome) || result == VARIANT_FALSE)
        throw std::runtime_error(std::string("the DTM refused ") + what);
}

plat::CComPtr<IDtm> CDemoRun::CreateDtm()
{
    plat::CComPtr<IDtm> dtm;
    if (FAILED(plat::CreateInstanceByName(kDtmProgId, IDtm::kIid, dtm.OutVoid())) || !dtm)
        throw std::runtime_error("cannot create the DTM \"" + Utf8(kDtmProgId) +
                                 "\": is it registered (DTM_REGISTRY names the registry file dtm_frame.reg)?");
    return dtm;
}

void CDemoRun::BringUp(IDtm& dtm)
{
    const plat::CBstr tag(kSystemTag);
    Require("Environment", [&](VARIANT_BOOL* result) {
        return dtm.Environment(tag.Get(), static_cast<IFdtContainer*>(m_frame.Get()), result);
    });
    Require("InitNew", [&](VARIANT_BOOL* result) {
        return dtm.InitNew(plat::CBstr(DeviceTypeDocument(CFrameRegistry::kSampleDeviceType)).Get(), result);
    });
    Require("Config", [&](VARIANT_BOOL* result) { return dtm.Config(plat::CBstr(kUserInformation).Get(), result); });
    Require("PrivateDialogEnabled",
            [&](VARIANT_BOOL* result) { return dtm.PrivateDialogEnabled(VARIANT_FALSE, result); });
    Require("SetCommunication", [&](VARIANT_BOOL* result) {
        return dtm.SetCommunication(static_cast<IFdtCommunication*>(m_channel.Get()), result);
    });
    plat::CBstr functions;
    const CFrameContainer::CDtmCall inside(*m_frame);
    if (FAILED(dtm.GetFunctions(plat::CBstr(kOperationPhase).Get(), functions.Out())) || functions.View().empty())
        throw std::runtime_error("the DTM gives no function list");
}

void CDemoRun::WaitFinished(const std::u16string& invokeId, const char* what)
{
    if (!CFrameContainer::WaitFor([&] { return m_frame->Finished(invokeId).has_value(); }, m_timeoutMs))
        throw std::runtime_error(std::string(what) + ": no answer from the DTM within " + std::to_string(m_timeoutMs) +
                                 " ms");
    if (!*m_frame->Finished(invokeId)) {
        const std::vector<std::string>& errors = m_frame->ErrorMessages();
        throw std::runtime_error(std::string(what) + " failed" + (errors.empty() ? "" : ": " + errors.back()));
    }
}

void CDemoRun::WaitForEvent(const std::string& event, const char* what)
{
    const auto raised = [&] {
        const std::vector<std::string>& events = m_frame->Events();
        return std::find(events.begin(), events.end(), event) != events.end();
    };
    if (!CFrameContainer::WaitFor(raised, m_timeoutMs))
        throw std::runtime_error(std::string(what) + ": no answer from the DTM within " + std::to_string(m_timeoutMs) +
                                 " ms");
}

void CDemoRun::Upload(IDtm& dtm)
{
    plat::CComPtr<IDtmOnlineParameter> online;
    dtm.QueryInterface(IDtmOnlineParameter::kIid, online.OutVoid());
    m_out << "\nUpload from the simulated PROFIBUS DP-V1 device:\n";
    Require("the upload", [&](VARIANT_BOOL* result) {
        return online->UploadRequest(plat::CBstr(kUploadId).Get(), nullptr, result);
    });
    // Without a device the upload ends as failed before the DTM was online.
    CFrameContainer::WaitFor([&] { return m_frame->Finished(kUploadId).has_value(); }, m_timeoutMs);
    if (m_frame->Online() != true)
        throw std::runtime_error("the device does not answer: no connection to the simulated PROFIBUS DP-V1 device");
    WaitFinished(kUploadId, "the upload");
}

CDDDefinition CDemoRun::UploadMenu(const CDtmCore& core)
{
    CStrPP name;
    core.Information().StandardMenuEntry(i_kvxsMUpload, name);
    if (name.Length() == 0)
        throw std::runtime_error("the device library names no upload menu");
    return core.Definition(name);
}

void CDemoRun::ReadUploadMenu(const CDtmCore& core)
{
    m_out << "\nUpload menu, read online:\n";
    m_uploadedRows = CMenuValueReader(core.Model(), i_ddmaTOnline, core.Language()).Read(UploadMenu(core));
    PrintRows(m_uploadedRows);
}

void CDemoRun::PrintRows(const std::vector<SParameterRow>& rows)
{
    CTextTable table({"Parameter", "Value", "Unit", "Status"});
    for (const SParameterRow& row : rows)
        table.AddRow({std::string(2 * static_cast<std::size_t>(row.depth), ' ') + row.label, row.value, row.unit,
                      row.status});
    table.Print(m_out);
}

void CDemoRun::RunMethod(const CDtmCore& core)
{
    const CDDDefinition method = core.Definition(kMethod);
    const CDDDefinition target = core.Definition(kMethodTarget);
    const std::unique_ptr<CDDMethod> object = core.Model().GetMethod(i_ddmaTOnline, method);
    const CStrPP label = FilterLanguageText(object->getLabel(), core.Language());
    m_out << "\nRunning the method \"" << ConsoleText(label) << "\" online:\n";
    const std::string before = OnlineValue(core, target);
    const std::string recordBefore = DeviceRecord(kCalPointLoRecord);
    const i_enumDDBuiltinResponses result = core.Model().ExecuteMethod(i_ddmaTOnline, method, nullptr, false);
    if (result != i_BI_SUCCESS)
        throw std::runtime_error(std::string("the method ") + kMethod + " ended: " + ResultText(result));
    m_out << "  " << kMethodTarget << ": " << before << " -> " << OnlineValue(core, target) << "\n"
          << RecordChange(kCalPointLoRecord, recordBefore) << "  result: " << ResultText(result) << "\n";
}

void CDemoRun::SetParameter(IDtm& dtm)
{
    plat::CComPtr<IDtmParameter> parameters;
    dtm.QueryInterface(IDtmParameter::kIid, parameters.OutVoid());
    const auto document = [&] {
        plat::CBstr text;
        const CFrameContainer::CDtmCall inside(*m_frame);
        if (FAILED(parameters->GetParameters(nullptr, text.Out())) || text.View().empty())
            throw std::runtime_error("the DTM gives no parameter document");
        return std::u16string(text.View());
    };
    const CParameterAssignment assignment(kWrittenParameter, kWrittenValue);
    const std::u16string before = document();
    Require("the changed parameter document", [&](VARIANT_BOOL* result) {
        return parameters->SetParameters(nullptr, plat::CBstr(assignment.Apply(before)).Get(), result);
    });
    m_out << "\nSet " << assignment.Name() << " in the parameter document: " << assignment.ValueIn(before) << " -> "
          << assignment.ValueIn(document()) << "\n";
}

void CDemoRun::Download(IDtm& dtm)
{
    plat::CComPtr<IDtmOnlineParameter> online;
    dtm.QueryInterface(IDtmOnlineParameter::kIid, online.OutVoid());
    const std::string recordBefore = DeviceRecord(kFilterTimeRecord);
    m_out << "Download to the device:\n";
    Require("the download", [&](VARIANT_BOOL* result) {
        return online->DownloadRequest(plat::CBstr(kDownloadId).Get(), nullptr, result);
    });
    WaitFinished(kDownloadId, "the download");
    m_out << RecordChange(kFilterTimeRecord, recordBefore);
}

void CDemoRun::Refresh(IDtm& dtm)
{
    m_out << "Refreshing the online values (function " << Utf8(kRefreshFunction) << "):\n";
    Require("the refresh", [&](VARIANT_BOOL* result) {
        return dtm.InvokeFunctionRequest(plat::CBstr(kRefreshId).Get(),
                                         plat::CBstr(FunctionCall(kRefreshFunction)).Get(), result);
    });
    WaitFinished(kRefreshId, "the refresh");
}

void CDemoRun::Save(IDtm& dtm)
{
    plat::CComPtr<IPersistPropertyBag> persist;
    dtm.QueryInterface(IPersistPropertyBag::kIid, persist.OutVoid());
    m_saved = plat::CreateComObject<plat::CPropertyBag>();
    HRESULT saved = E_NOINTERFACE;
    {
        const CFrameContainer::CDtmCall inside(*m_frame);
        if (persist)
            saved = persist->Save(m_saved.Get(), TRUE, TRUE);
    }
    if (FAILED(saved))
        throw std::runtime_error("the DTM could not save the instance");
    m_out << "\nSaved the instance: " << m_saved->Entries().size() << " properties\n";
}

void CDemoRun::Release(IDtm& dtm)
{
    Require("PrepareToReleaseCommunication",
            [&](VARIANT_BOOL* result) { return dtm.PrepareToReleaseCommunication(result); });
    WaitForEvent("OnPreparedToReleaseCommunication", "releasing the communication");
    Require("ReleaseCommunication", [&](VARIANT_BOOL* result) { return dtm.ReleaseCommunication(result); });
    Require("PrepareToRelease", [&](VARIANT_BOOL* result) { return dtm.PrepareToRelease(result); });
    WaitForEvent("OnPreparedToRelease", "releasing the DTM");
    m_out << "Released the communication and the DTM\n";
}

bool CDemoRun::LoadAndCompare(const CDtmCore& saved)
{
    const plat::CComPtr<IDtm> dtm = CreateDtm();
    plat::CComPtr<IPersistPropertyBag> persist;
    dtm->QueryInterface(IPersistPropertyBag::kIid, persist.OutVoid());
    HRESULT loaded = E_NOINTERFACE;
    {
        const CFrameContainer::CDtmCall inside(*m_frame);
        if (persist)
            loaded = persist->Load(m_saved.Get(), nullptr);
    }
    if (FAILED(loaded))
        throw std::runtime_error("a new DTM could not load the saved instance");
    const plat::CBstr tag(kSystemTag);
    Require("Environment of the loaded instance", [&](VARIANT_BOOL* result) {
        return dtm->Environment(tag.Get(), static_cast<IFdtContainer*>(m_frame.Get()), result);
    });
    Require("Config of the loaded instance",
            [&](VARIANT_BOOL* result) { return dtm->Config(plat::CBstr(kUserInformation).Get(), result); });
    const CDtmCore core(dtm.Get());
    m_out << "Loaded it into a new DTM; the values compared:\n";
    CDataSetComparison comparison(saved, core);
    const bool equal = comparison.Compare(m_uploadedRows);
    comparison.Print(m_out);
    if (equal)
        m_out << "All " << comparison.Compared() << " values are equal.\n";
    else
        m_out << comparison.Differences() << " of " << comparison.Compared() << " values differ.\n";
    Require("PrepareToRelease of the loaded instance",
            [&](VARIANT_BOOL* result) { return dtm->PrepareToRelease(result); });
    CFrameContainer::WaitFor([&] {
        const std::vector<std::string>& events = m_frame->Events();
        return std::count(events.begin(), events.end(), "OnPreparedToRelease") == 2;
    }, m_timeoutMs);
    return equal;
}

std::string CDemoRun::OnlineValue(const CDtmCore& core, const CDDDefinition& definition)
{
    const std::unique_ptr<CDDVariable> variable = core.Model().ReadVariable(i_ddmaTOnline, definition);
    const std::string unit = UnitText(*variable);
    return VariableText(*variable) + (unit.empty() ? "" : " " + unit);
}

std::string CDemoRun::DeviceRecord(SRecordAddress record)
{
    return RecordText(m_channel->Image().Read(record.slot, record.index));
}

std::string CDemoRun::RecordChange(SRecordAddress record, const std::string& before)
{
    return "  device record slot " + std::to_string(record.slot) + ", index " + std::to_string(record.index) + ": " +
           before + " -> " + DeviceRecord(record) + "\n";
}
