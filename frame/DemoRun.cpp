/*
 * Drives one demo run of a DTM inside the frame container. With no project to open, it creates an
 * instance, brings it up, uploads from the simulated device, runs a method, sets and downloads
 * parameters, refreshes, saves and reloads it for a comparison. Otherwise it opens a project and
 * shows each stored instance offline. Every call into the DTM runs inside a
 * CFrameContainer::CDtmCall scope, and the end of a job is found by polling the frame's events,
 * finished jobs and hidden progresses with WaitFor, bounded by m_timeoutMs. Require turns a failed
 * or refused call into an exception, and Guarded abandons the DTM before any exception propagates.
 */
#include "frame/DemoRun.h"

#include "core/automation/AutomationConversions.h"
#include "core/com/InformationInterfaces.h"
#include "core/text/MessageText.h"
#include "frame/ConsoleText.h"
#include "frame/DataSetComparison.h"
#include "frame/DemoChannel.h"
#include "frame/DtmCore.h"
#include "frame/FrameContainer.h"
#include "frame/FrameRegistry.h"
#include "frame/MenuValueReader.h"
#include "frame/PanelView.h"
#include "frame/TerminalText.h"
#include "frame/ParameterAssignment.h"
#include "frame/SettingCheck.h"
#include "frame/TextTable.h"
#include "frame/ValueText.h"
#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/fdt/Dtm.h"
#include "platform/fdt/DtmChannel.h"
#include "platform/fdt/FdtChannel.h"
#include "platform/fdt/ReadOnlyChannelCollection.h"
#include "platform/loop/EventLoop.h"
#include "platform/registry/Registry.h"
#include "platform/fdt/DtmOnlineParameter.h"
#include "platform/fdt/DtmParameter.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace {

constexpr char16_t kDtmProgId[] = u"Hostlink.clsFDT12BusinessObject";
constexpr char16_t kUploadId[] = u"UPLOAD-1";
constexpr char16_t kDownloadId[] = u"DOWNLOAD-1";
constexpr char16_t kRefreshId[] = u"REFRESH-1";
constexpr char16_t kRefreshFunction[] = u"10010";
constexpr char16_t kPanelId[] = u"PANEL-1";
constexpr char16_t kChannelProtocol[] = u"036D1498-387B-11D4-86E1-00E0987270B9";
constexpr char16_t kProtectionAttribute[] = u"protectedByChannelAssignment=\"";
constexpr char16_t kOperationPhase[] = u"<FDT operationPhase=\"engineering\"/>";
constexpr char16_t kUserInformation[] =
    u"<FDT xmlns=\"x-schema:FDTUserInformationSchema.xml\"><FDTUserInformation userLevel=\"maintenance\" "
    u"projectName=\"dtm_frame demo\" userName=\"demo\" administrator=\"true\"/></FDT>";

// Wraps the device type in the XML document InitNew takes, so "PT" gives a DtmDeviceType element
// with subDeviceType="PT".
std::u16string DeviceTypeDocument(std::u16string_view deviceType)
{
    return u"<FDT xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><fdt:DtmDeviceType subDeviceType=\"" +
           std::u16string(deviceType) + u"\"/></FDT>";
}

// Builds the function-call document that both the refresh and the panel start pass to the DTM.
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
        // Any other response is shown by its number, for example "error 7".
        return "error " + std::to_string(static_cast<int>(result));
    }
}

// Numbers are the same when they are the same single-precision value (the
// document writes them as the DTM keeps them); texts when they are equal.
bool SameValue(const std::string& given, const std::string& held)
{
    // A text counts as a number only when strtod consumes all of it. "0.5" is a number; "0.5 s"
    // and "" are not, so those are compared as texts.
    const auto number = [](const std::string& text) -> std::optional<float> {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (text.empty() || end != text.c_str() + text.size())
            return std::nullopt;
        return static_cast<float>(value);
    };
    const std::optional<float> left = number(given);
    const std::optional<float> right = number(held);
    // Comparing as floats makes "0.1" and "0.10000000149" equal, since both round to the same
    // single-precision value. If either side is not a number, the two texts must match exactly.
    return left && right ? *left == *right : given == held;
}

std::string Utf8(std::u16string_view text)
{
    return plat::Utf16ToUtf8(text);
}

// "4.5 s": milliseconds as seconds with one decimal.
std::string Seconds(std::uint64_t ms)
{
    // Truncates to tenths: 4567 ms gives 4567 / 1000 = 4 and 567 / 100 = 5, so "4.5 s". And 99 ms
    // gives "0.0 s".
    return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) + " s";
}

} // namespace

CDemoRun::CDemoRun(CDemoOptions options, std::filesystem::path schemaFolder, std::istream& in, std::ostream& out,
                   bool interactive, bool terminal)
    : m_options(std::move(options)),
      m_schemaFolder(std::move(schemaFolder)),
      m_out(out),
      m_timeoutMs(m_options.timeoutMs.value_or(
          plat::CRegistry::ReadMachineDWord(kTimeoutKey, "Timeout").value_or(kDefaultTimeoutMs))),
      m_dialog(m_schemaFolder, in, out, interactive)
{
    // The simulated channel is created before the frame; SetCommunication later hands it to the
    // DTM, and the run reads its image and read log directly.
    m_channel = CreateDemoChannel(m_options.device, m_schemaFolder);
    // The frame's project folder is the folder of the opened project, or of the project to be
    // saved, as an absolute path.
    const std::filesystem::path project = m_options.open ? *m_options.open : m_options.project;
    m_frame = plat::CreateComObject<CFrameContainer>(
        plat::Utf8ToUtf16(m_schemaFolder.string()),
        plat::Utf8ToUtf16(std::filesystem::absolute(project).parent_path().string()), m_out, terminal);
    // The DTM's user dialogs are routed to m_dialog, which reads answers from the given input
    // stream.
    m_frame->SetDialog([this](std::u16string_view tag, std::u16string_view message) {
        return m_dialog.UserDialog(tag, message);
    });
    m_frame->SetTrace(m_options.trace);
}

CDemoRun::~CDemoRun() = default;

bool CDemoRun::Execute()
{
    // Opening an existing project and running a new instance exclude each other; only the open
    // path skips the upload, method and download steps.
    return m_options.open ? OpenProject(*m_options.open) : RunNewInstance();
}

// Runs `steps` and returns whatever it returns. On any exception it first abandons the DTM, so the
// DTM is told to release, and then rethrows the same exception.
template <typename Steps>
auto CDemoRun::Guarded(IDtm& dtm, Steps steps)
{
    try {
        return steps();
    } catch (...) {
        Abandon(dtm);
        throw;
    }
}

bool CDemoRun::RunNewInstance()
{
    // The device type is checked before any DTM exists, so a bad type is reported with nothing to
    // abandon.
    CheckDeviceType();
    const plat::CComPtr<IDtm> dtm = CreateDtm();
    return Guarded(*dtm, [&] {
        BringUp(*dtm);
        // Settings are checked offline, before the upload takes the DTM online, so bad usage fails
        // without bus traffic.
        CheckSettings(*dtm);
        const CDtmCore core(dtm.Get());
        m_out << "DTM \"" << Utf8(kDtmProgId) << "\" created for " << core.DeviceName() << ", tag "
              << Utf8(kSystemTag) << "\n";
        Upload(*dtm);
        ReadUploadMenu(core);
        // The panel mode ends the run after the panel: no method, download, save or comparison
        // happens, and the result is always true.
        if (m_options.panel) {
            ShowPanel(*dtm, *m_options.panel);
            Release(*dtm);
            return true;
        }
        RunMethod(core);
        SetParameter(*dtm);
        Download(*dtm);
        Refresh(*dtm);
        Save(*dtm);
        Release(*dtm);
        // The run's result is whether the reloaded instance holds the same values as the saved
        // one.
        return LoadAndCompare(core);
    });
}

// After a failure the frame stops the bus connection, as on a connection
// given up, and still lets the DTM end its communication and release
// itself, as far as the DTM goes along within the waits' bound: until then
// the DTM's jobs and its channel hold it. With the connection stopped the
// release waits on no device: its jobs get the host's whole time-out even
// when the run's waits were shorter.
void CDemoRun::Abandon(IDtm& dtm)
{
    // Stopping the connection first means the release requests below wait on no device.
    m_channel->AbortConnection();
    // For example, a run time-out shorter than kDefaultTimeoutMs still gives each release wait the
    // full default.
    const std::uint32_t bound = std::max(m_timeoutMs, kDefaultTimeoutMs);
    // Unlike Require, a refusal here does not throw: it is traced and reported as false, so
    // cleanup goes on after any failed step.
    const auto ask = [&](auto call) {
        if (m_options.trace)
            m_frame->Print("  [trace] call to release the DTM after the failure");
        VARIANT_BOOL result = VARIANT_FALSE;
        const CFrameContainer::CDtmCall inside(*m_frame);
        return SUCCEEDED(call(&result)) && result != VARIANT_FALSE;
    };
    const auto released = [&](const char* event) {
        const std::vector<std::string>& events = m_frame->Events();
        return static_cast<std::size_t>(std::count(events.begin(), events.end(), event));
    };
    // Events accumulate in the frame, so the count before the request is kept and the wait ends
    // only on a new event beyond it.
    const std::size_t communication = released("OnPreparedToReleaseCommunication");
    if (ask([&](VARIANT_BOOL* result) { return dtm.PrepareToReleaseCommunication(result); }))
        CFrameContainer::WaitFor([&] { return released("OnPreparedToReleaseCommunication") > communication; }, bound);
    // ReleaseCommunication is asked even when the preparation was refused or timed out; the wait
    // outcomes are ignored.
    ask([&](VARIANT_BOOL* result) { return dtm.ReleaseCommunication(result); });
    const std::size_t instance = released("OnPreparedToRelease");
    if (ask([&](VARIANT_BOOL* result) { return dtm.PrepareToRelease(result); }))
        CFrameContainer::WaitFor([&] { return released("OnPreparedToRelease") > instance; }, bound);
}

bool CDemoRun::OpenProject(const std::filesystem::path& project)
{
    // Each instance gets its own DTM, guarded on its own, so a failure abandons only the DTM in
    // hand and then ends the whole loop.
    const std::vector<SProjectInstance> instances = CProjectFile(project).Load();
    m_out << "Opened the project " << project.string() << ": " << instances.size() << " instance"
          << (instances.size() == 1 ? "" : "s") << "\n";
    for (const SProjectInstance& instance : instances) {
        const plat::CComPtr<IDtm> dtm = CreateDtm();
        Guarded(*dtm, [&] {
            LoadInstance(*dtm, instance);
            ShowInstance(*dtm, instance.systemTag);
            ReleaseLoaded(*dtm);
        });
    }
    // Opening returns true whenever every instance was shown and released; any failure leaves by
    // exception instead.
    return true;
}

template <typename Call>
void CDemoRun::Require(const char* what, Call call)
{
    if (m_options.trace)
        m_frame->Print(std::string("  [trace] call ") + what);
    VARIANT_BOOL result = VARIANT_FALSE;
    HRESULT outcome = S_OK;
    {
        const CFrameContainer::CDtmCall inside(*m_frame);
        outcome = call(&result);
    }
    // A failed HRESULT and a VARIANT_FALSE answer are treated alike: either one makes the call a
    // refusal.
    if (FAILED(outcome) || result == VARIANT_FALSE)
        throw std::runtime_error(std::string("the DTM refused ") + what);
}

void CDemoRun::ShowPanel(IDtm& dtm, std::int32_t functionId)
{
    // The panel's observations start empty on each call, and the thread's timer count is taken
    // before the panel exists.
    m_panel = {};
    m_panel.timersBefore = plat::CEventLoop::Current().TimerCount();
    m_panel.contextAddress = CDtmCore(&dtm).ContextAddress();
    {
        CPanelView view;
        const std::uint64_t opened = plat::CClock::NowMs();
        // The read log's length is taken before Open, so reads made while the panel starts count
        // as the panel's.
        const std::size_t readsBefore = m_channel->Reads().size();
        bool started = false;
        {
            const CFrameContainer::CDtmCall inside(*m_frame);
            started = view.Open(dtm, FunctionCall(plat::Utf8ToUtf16(std::to_string(functionId))), kPanelId);
        }
        if (!started)
            throw std::runtime_error("the panel of function " + std::to_string(functionId) + " refused to start");
        m_out << "Panel of function " << functionId << ": " << Utf8(view.ProgId()) << ", "
              << CPanelView::kWidthPixels << " x " << CPanelView::kHeightPixels << " px\n";
        if (m_options.panelPage)
            OpenPanelPage(view, *m_options.panelPage);
        WatchPanel(view, opened, readsBefore);
        if (m_options.png) {
            view.Render(*m_options.png);
            m_out << "  drawn into " << m_options.png->string() << "\n";
        }
        // The inner scope ends after the release, so the view is destroyed before the timers are
        // counted again; a gap between the two counts shows timers the panel left behind.
        ReleasePanel(view);
    }
    m_panel.timersAfter = plat::CEventLoop::Current().TimerCount();
    m_out << "  closed; timers of the thread: " << m_panel.timersBefore << " before the panel, "
          << m_panel.timersAfter << " after it\n";
}

// The user opens a page of the panel by a click on its command item; a
// label the panel does not show is bad usage, named with those it shows.
void CDemoRun::OpenPanelPage(CPanelView& view, const std::string& label)
{
    // Click returns false when no command item carries the label.
    if (view.Click(plat::Utf8ToUtf16(label))) {
        m_out << "  opened the page \"" << label << "\"\n";
        return;
    }
    std::string offered;
    for (const std::u16string& caption : view.Commands())
        offered += (offered.empty() ? "\"" : ", \"") + TerminalLine(caption) + "\"";
    throw EUsageError("the panel offers no page \"" + label + "\"" +
                      (offered.empty() ? std::string(": it shows none") : "; it offers " + offered));
}

// The frame's message loop runs while the user looks at the panel: the
// panel's timers read the values it shows from the device. The reads since
// `readsBefore` are the panel's, its start's included.
void CDemoRun::WatchPanel(CPanelView& view, std::uint64_t opened, std::size_t readsBefore)
{
    view.KeepOpen(m_options.panelTimeMs);
    const std::vector<CSimulatedChannel::SRecordRead>& reads = m_channel->Reads();
    // Only entries from readsBefore on are taken, and each time is made relative to the opening: a
    // read logged at opened + 1200 ms is stored as 1200 and printed as "1.2 s".
    for (auto read = reads.begin() + static_cast<std::ptrdiff_t>(readsBefore); read != reads.end(); ++read)
        m_panel.reads.push_back({read->slot, read->index, read->atMs - opened});
    for (const std::u16string& text : view.ShownTexts())
        m_panel.shown.push_back(TerminalLine(text));
    m_out << "  open for " << Seconds(m_options.panelTimeMs) << "; the device read " << m_panel.reads.size()
          << " record" << (m_panel.reads.size() == 1 ? "" : "s") << (m_panel.reads.empty() ? "\n" : ":\n");
    for (const CSimulatedChannel::SRecordRead& read : m_panel.reads)
        m_out << "    slot " << read.slot << ", index " << read.index << " after " << Seconds(read.atMs) << "\n";
    if (m_panel.shown.empty())
        return;
    m_out << "  shown:";
    for (const std::string& text : m_panel.shown)
        m_out << " [" << text << "]";
    m_out << "\n";
}

// The frame asks the panel before it closes the window; the panel tells the
// frame OnApplicationClosed inside that call.
void CDemoRun::ReleasePanel(CPanelView& view)
{
    {
        const CFrameContainer::CDtmCall inside(*m_frame);
        // The panel's answer is recorded but does not decide anything: the window is closed either
        // way.
        m_panel.released = view.PrepareToRelease();
    }
    m_out << "  PrepareToRelease: " << (m_panel.released ? "agreed" : "not agreed") << "\n";
    view.Close();
}

plat::CComPtr<IDtm> CDemoRun::CreateDtm()
{
    plat::CComPtr<IDtm> dtm;
    // A failed call and a success that returns no pointer both end the run with the same message.
    if (FAILED(plat::CreateInstanceByName(kDtmProgId, IDtm::kIid, dtm.OutVoid())) || !dtm)
        throw std::runtime_error("cannot create the DTM \"" + Utf8(kDtmProgId) +
                                 "\": is it registered (DTM_REGISTRY names the registry file dtm_frame.reg)?");
    return dtm;
}

// The registry's key of the device type, as the DTM looks it up; a type
// without one is the user's mistake, not the DTM's.
void CDemoRun::CheckDeviceType() const
{
    // The key is kDtmKey, a backslash and the device type, the path under which the DTM looks up
    // the type.
    const std::u16string key =
        std::u16string(CFrameRegistry::kDtmKey) + u"\\" + plat::Utf8ToUtf16(m_options.deviceType);
    // An empty type or one holding a backslash is rejected before the lookup, since either would
    // name a different key than a type key.
    if (m_options.deviceType.empty() || m_options.deviceType.find('\\') != std::string::npos ||
        !plat::CRegistry::Machine().KeyExists(key))
        throw EUsageError("unknown device type \"" + m_options.deviceType + "\": no key " + Utf8(key) +
                          " in the registry");
}

// Brings up a new instance in the order the DTM is called: Environment with the system tag and
// frame, InitNew with the device type, Config with the user information, private dialogs disabled,
// and SetCommunication with the simulated channel.
void CDemoRun::BringUp(IDtm& dtm)
{
    const plat::CBstr tag(kSystemTag);
    Require("Environment", [&](VARIANT_BOOL* result) {
        return dtm.Environment(tag.Get(), static_cast<IFdtContainer*>(m_frame.Get()), result);
    });
    Require("InitNew", [&](VARIANT_BOOL* result) {
        return dtm.InitNew(plat::CBstr(DeviceTypeDocument(plat::Utf8ToUtf16(m_options.deviceType))).Get(), result);
    });
    Require("Config", [&](VARIANT_BOOL* result) { return dtm.Config(plat::CBstr(kUserInformation).Get(), result); });
    Require("PrivateDialogEnabled",
            [&](VARIANT_BOOL* result) { return dtm.PrivateDialogEnabled(VARIANT_FALSE, result); });
    Require("SetCommunication", [&](VARIANT_BOOL* result) {
        return dtm.SetCommunication(static_cast<IFdtCommunication*>(m_channel.Get()), result);
    });
    plat::CBstr functions;
    // The call scope lasts to the end of the method; an empty function list counts as a failure,
    // just like a failed call.
    const CFrameContainer::CDtmCall inside(*m_frame);
    if (FAILED(dtm.GetFunctions(plat::CBstr(kOperationPhase).Get(), functions.Out())) || functions.View().empty())
        throw std::runtime_error("the DTM gives no function list");
}

void CDemoRun::TimedOut(const char* what) const
{
    throw std::runtime_error(std::string(what) + ": no answer from the DTM within " + std::to_string(m_timeoutMs) +
                             " ms");
}

// A cancelled job raises no finished event: its wait ends when the job's
// progress is hidden.
void CDemoRun::WaitEnded(const std::u16string& invokeId, const char* what)
{
    const std::int32_t hidden = m_frame->ProgressesHidden();
    // The hidden-progress count is taken before waiting, so only a progress hidden during this
    // wait counts as the job's end.
    const auto ended = [&] { return m_frame->Finished(invokeId) || m_frame->ProgressesHidden() > hidden; };
    if (!CFrameContainer::WaitFor(ended, m_timeoutMs))
        TimedOut(what);
}

// Finished gives no value for a job that never reported an end, which is treated as a cancel. A
// false value means the job failed, reported with the frame's last error message if there is one.
void CDemoRun::CheckFinished(const std::u16string& invokeId, const char* what) const
{
    if (!m_frame->Finished(invokeId))
        throw std::runtime_error(std::string(what) + " was cancelled");
    if (!*m_frame->Finished(invokeId)) {
        const std::vector<std::string>& errors = m_frame->ErrorMessages();
        throw std::runtime_error(std::string(what) + " failed" + (errors.empty() ? "" : ": " + errors.back()));
    }
}

void CDemoRun::WaitFinished(const std::u16string& invokeId, const char* what)
{
    WaitEnded(invokeId, what);
    CheckFinished(invokeId, what);
}

// Succeeds once the frame has recorded `event` at least `count` times over the whole run, earlier
// raises included.
void CDemoRun::WaitForEvent(const std::string& event, std::size_t count, const char* what)
{
    const auto raised = [&] {
        const std::vector<std::string>& events = m_frame->Events();
        return static_cast<std::size_t>(std::count(events.begin(), events.end(), event)) >= count;
    };
    if (!CFrameContainer::WaitFor(raised, m_timeoutMs))
        TimedOut(what);
}

void CDemoRun::Upload(IDtm& dtm)
{
    plat::CComPtr<IDtmOnlineParameter> online;
    dtm.QueryInterface(IDtmOnlineParameter::kIid, online.OutVoid());
    m_out << "\nUpload from the simulated PROFIBUS DP-V1 device:\n";
    Require("the upload", [&](VARIANT_BOOL* result) {
        return online->UploadRequest(plat::CBstr(kUploadId).Get(), nullptr, result);
    });
    // Without a device the upload ends before the DTM was online.
    WaitEnded(kUploadId, "the upload");
    if (m_frame->Online() != true)
        throw std::runtime_error("the device does not answer: no connection to the simulated PROFIBUS DP-V1 device");
    CheckFinished(kUploadId, "the upload");
}

std::vector<SParameterRow> CDemoRun::UploadMenuRows(const CDtmCore& core, i_enumDDAccessType access)
{
    const plat::CComPtr<ICDDDefinition> menu = core.StandardMenu(i_kvxsMUpload, "upload menu");
    // The same menu serves two callers: online access for the upload readout and offline access
    // when an instance is shown from the project.
    return CMenuValueReader(core.Faces(), access, core.Language()).Read(*menu);
}

void CDemoRun::ReadUploadMenu(const CDtmCore& core)
{
    m_out << "\nUpload menu, read online:\n";
    // The online rows are kept, since LoadAndCompare later compares the saved and reloaded
    // instances over them.
    m_uploadedRows = UploadMenuRows(core, i_ddmaTOnline);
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
    const plat::CComPtr<ICDDDefinition> method = core.DefinitionFace(kMethod);
    const plat::CComPtr<ICDDDefinition> target = core.DefinitionFace(kMethodTarget);
    plat::CComPtr<ICDDMethod> object;
    ICDDMethod& face = GivenFace(core.Faces().get_Method(i_ddmaTOnline, method.Get(), object.Out()), object,
                                 "to give the method");
    plat::CBstr text;
    CheckFace(face.get_Label(text.Out()), "to give the method's label");
    const CStrPP label = FilterLanguageText(BSTRToText(text.Get()), core.Language());
    m_out << "\nRunning the method \"" << ConsoleText(label) << "\" online:\n";
    // The target's value and the device record are both taken before the method runs, so the
    // output shows what the method changed.
    const std::string before = OnlineValue(core, target.Get());
    const std::string recordBefore = DeviceRecord(kCalPointLoRecord);
    i_enumDDBuiltinResponses result = i_BI_SUCCESS;
    CheckFace(core.Faces().ExecuteMethod(i_ddmaTOnline, method.Get(), nullptr, VARIANT_FALSE, &result),
              "to run the method");
    // Any response but success ends the run, with the response in words.
    if (result != i_BI_SUCCESS)
        throw std::runtime_error(std::string("the method ") + kMethod + " ended: " + ResultText(result));
    m_out << "  " << kMethodTarget << ": " << before << " -> " << OnlineValue(core, target.Get()) << "\n"
          << RecordChange(kCalPointLoRecord, recordBefore) << "  result: " << ResultText(result) << "\n";
}

std::u16string CDemoRun::ParameterDocument(IDtm& dtm)
{
    plat::CComPtr<IDtmParameter> parameters;
    dtm.QueryInterface(IDtmParameter::kIid, parameters.OutVoid());
    plat::CBstr text;
    const CFrameContainer::CDtmCall inside(*m_frame);
    // A missing interface, a failed call and an empty document all mean the same failure.
    if (!parameters || FAILED(parameters->GetParameters(nullptr, text.Out())) || text.View().empty())
        throw std::runtime_error("the DTM gives no parameter document");
    return std::u16string(text.View());
}

std::vector<CParameterAssignment> CDemoRun::Assignments() const
{
    std::vector<CParameterAssignment> assignments;
    // One assignment per setting, kept in command-line order.
    for (const SParameterSetting& setting : m_options.settings)
        assignments.emplace_back(setting.name, setting.value);
    return assignments;
}

// Bad usage is found before the DTM goes online: every name set on the
// command line must be a writable, valid variable of the core and a
// parameter of the document, its value legal for the variable's type.
void CDemoRun::CheckSettings(IDtm& dtm)
{
    // With no settings nothing is checked and the parameter document is never read.
    if (m_options.settings.empty())
        return;
    const CDtmCore core(&dtm);
    const CSettingCheck check(core);
    const std::u16string document = ParameterDocument(dtm);
    for (const CParameterAssignment& assignment : Assignments()) {
        check.CheckVariable(assignment.Name(), assignment.Value());
        assignment.Check(document);
        // The variable is checked first, then the document, and only then the value, whose
        // number-or-text kind is taken from the document.
        check.CheckValue(assignment.Name(), assignment.Value(), assignment.HoldsNumber(document));
    }
}

void CDemoRun::SetParameter(IDtm& dtm)
{
    plat::CComPtr<IDtmParameter> parameters;
    dtm.QueryInterface(IDtmParameter::kIid, parameters.OutVoid());
    const std::vector<CParameterAssignment> assignments = Assignments();
    const std::u16string before = ParameterDocument(dtm);
    std::u16string changed = before;
    // Assignments are applied one after another, each to the result of the ones before.
    for (const CParameterAssignment& assignment : assignments)
        changed = assignment.Apply(changed);
    VARIANT_BOOL taken = VARIANT_FALSE;
    {
        const CFrameContainer::CDtmCall inside(*m_frame);
        if (FAILED(parameters->SetParameters(nullptr, plat::CBstr(changed).Get(), &taken)))
            throw std::runtime_error("the DTM failed the changed parameter document");
    }
    // A failed call is a run error, but a refusal is reported as bad usage, naming the first
    // setting, and "or another parameter set" when there are more.
    if (taken == VARIANT_FALSE)
        throw EUsageError("the DTM refused the value of " + assignments.front().Name() +
                          (assignments.size() > 1 ? " or another parameter set" : "") + " (" +
                          assignments.front().Value() + ")");
    // The document is read again, because the DTM may accept a value yet hold another. SameValue
    // lets "0.50" match a stored "0.5".
    const std::u16string after = ParameterDocument(dtm);
    for (const CParameterAssignment& assignment : assignments)
        if (!SameValue(assignment.Value(), assignment.ValueIn(after)))
            throw EUsageError("the DTM did not take the value \"" + assignment.Value() + "\" for " + assignment.Name() +
                              ": it holds " + assignment.ValueIn(after));
    m_out << "\n";
    for (const CParameterAssignment& assignment : assignments)
        m_out << "Set " << assignment.Name() << " in the parameter document: " << assignment.ValueIn(before) << " -> "
              << assignment.ValueIn(after) << "\n";
}

void CDemoRun::Download(IDtm& dtm)
{
    plat::CComPtr<IDtmOnlineParameter> online;
    dtm.QueryInterface(IDtmOnlineParameter::kIid, online.OutVoid());
    // The record is taken from the simulated device before the download, so the output shows its
    // old and new bytes.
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
    const auto bag = plat::CreateComObject<plat::CPropertyBag>();
    // Without the persistence interface, saved stays E_NOINTERFACE, so a missing interface fails
    // like a failed Save.
    HRESULT saved = E_NOINTERFACE;
    {
        const CFrameContainer::CDtmCall inside(*m_frame);
        if (persist)
            saved = persist->Save(bag.Get(), TRUE, TRUE);
    }
    if (FAILED(saved))
        throw std::runtime_error("the DTM could not save the instance");
    const CProjectFile project(m_options.project);
    // The project file is written with this one instance under the run's system tag.
    project.Save({SProjectInstance::FromBag(kSystemTag, *bag)});
    m_out << "\nSaved the instance into the project " << project.Path().string() << " (" << bag->Entries().size()
          << " properties)\n";
}

void CDemoRun::Release(IDtm& dtm)
{
    Require("PrepareToReleaseCommunication",
            [&](VARIANT_BOOL* result) { return dtm.PrepareToReleaseCommunication(result); });
    // The communication is released only after the DTM has announced it is ready. Counting events
    // from 1 works because a new run's frame has raised no release event yet.
    WaitForEvent("OnPreparedToReleaseCommunication", 1, "releasing the communication");
    Require("ReleaseCommunication", [&](VARIANT_BOOL* result) { return dtm.ReleaseCommunication(result); });
    Require("PrepareToRelease", [&](VARIANT_BOOL* result) { return dtm.PrepareToRelease(result); });
    WaitForEvent("OnPreparedToRelease", 1, "releasing the DTM");
    m_out << "Released the communication and the DTM\n";
}

void CDemoRun::LoadInstance(IDtm& dtm, const SProjectInstance& instance)
{
    plat::CComPtr<IPersistPropertyBag> persist;
    dtm.QueryInterface(IPersistPropertyBag::kIid, persist.OutVoid());
    const plat::CComPtr<plat::CPropertyBag> bag = instance.NewBag();
    HRESULT loaded = E_NOINTERFACE;
    {
        const CFrameContainer::CDtmCall inside(*m_frame);
        if (persist)
            loaded = persist->Load(bag.Get(), nullptr);
    }
    if (FAILED(loaded))
        throw EProjectFileError("the DTM does not take the instance " + Utf8(instance.systemTag) + " of the project");
    const plat::CBstr tag(instance.systemTag);
    Require("Environment", [&](VARIANT_BOOL* result) {
        return dtm.Environment(tag.Get(), static_cast<IFdtContainer*>(m_frame.Get()), result);
    });
    Require("Config", [&](VARIANT_BOOL* result) { return dtm.Config(plat::CBstr(kUserInformation).Get(), result); });
}

void CDemoRun::ReleaseLoaded(IDtm& dtm)
{
    const std::vector<std::string>& events = m_frame->Events();
    // The count is taken before the request, since an earlier instance's release already raised
    // this event in the same frame; the wait needs one more.
    const std::size_t released = static_cast<std::size_t>(std::count(events.begin(), events.end(), "OnPreparedToRelease"));
    Require("PrepareToRelease", [&](VARIANT_BOOL* result) { return dtm.PrepareToRelease(result); });
    WaitForEvent("OnPreparedToRelease", released + 1, "releasing the DTM");
}

bool CDemoRun::LoadAndCompare(const CDtmCore& saved)
{
    // The project is read back from disk, so the comparison also checks what the project file
    // holds. The first instance is the one Save wrote.
    const std::vector<SProjectInstance> instances = CProjectFile(m_options.project).Load();
    const plat::CComPtr<IDtm> dtm = CreateDtm();
    return Guarded(*dtm, [&] { return CompareLoaded(*dtm, instances.front(), saved); });
}

bool CDemoRun::CompareLoaded(IDtm& dtm, const SProjectInstance& instance, const CDtmCore& saved)
{
    // A loaded instance takes Load, Environment and Config instead of InitNew, and gets no
    // communication, so it stays offline.
    LoadInstance(dtm, instance);
    const CDtmCore core(&dtm);
    m_out << "Loaded it into a new DTM; the values compared:\n";
    CDataSetComparison comparison(saved, core);
    // Differences are counted over the rows read online during the upload, between the saved core
    // and the reloaded one.
    const bool equal = comparison.Compare(m_uploadedRows);
    comparison.Print(m_out);
    if (equal)
        m_out << "All " << comparison.Compared() << " values are equal.\n";
    else
        m_out << comparison.Differences() << " of " << comparison.Compared() << " values differ.\n";
    ShowInstance(dtm, instance.systemTag);
    ReleaseLoaded(dtm);
    return equal;
}

// The instance's offline values of the upload menu and its channels'
// protection, as the project holds them.
void CDemoRun::ShowInstance(IDtm& dtm, const std::u16string& systemTag)
{
    const CDtmCore core(&dtm);
    m_out << "\nInstance " << Utf8(systemTag) << " (" << core.DeviceName() << "), offline:\n";
    PrintRows(UploadMenuRows(core, i_ddmaTOffline));
    PrintChannels(dtm);
}

void CDemoRun::PrintChannels(IDtm& dtm)
{
    plat::CComPtr<IDtmChannel> channels;
    plat::CComPtr<ReadOnlyChannelCollection> collection;
    LONG count = 0;
    {
        const CFrameContainer::CDtmCall inside(*m_frame);
        if (FAILED(dtm.QueryInterface(IDtmChannel::kIid, channels.OutVoid())) || !channels ||
            FAILED(channels->GetChannels(collection.Out())) || !collection || FAILED(collection->get_Count(&count)))
            throw std::runtime_error("the DTM gives no channels");
    }
    // The collection is indexed from 1 up to its count.
    for (LONG position = 1; position <= count; ++position) {
        const plat::CVariant key(static_cast<INT>(position));
        plat::CComPtr<IFdtChannel> channel;
        plat::CBstr path;
        plat::CBstr parameters;
        const CFrameContainer::CDtmCall inside(*m_frame);
        if (FAILED(collection->get_Item(&key, channel.Out())) || !channel || FAILED(channel->GetChannelPath(path.Out())) ||
            FAILED(channel->GetChannelParameters(path.Get(), plat::CBstr(kChannelProtocol).Get(), parameters.Out())))
            throw std::runtime_error("the DTM's channel " + std::to_string(position) + " gives no parameters");
        const std::u16string_view text = parameters.View();
        const std::size_t start = text.find(kProtectionAttribute);
        // The value starts just after the attribute's opening quote and ends at the next quote, so
        // `protectedByChannelAssignment="1"` gives "1".
        const std::size_t value = start == std::u16string_view::npos ? start : start + std::char_traits<char16_t>::length(kProtectionAttribute);
        const std::size_t end = value == std::u16string_view::npos ? value : text.find(u'"', value);
        const std::string protection =
            end == std::u16string_view::npos ? "unknown" : (text.substr(value, end - value) == u"1" ? "protected" : "not protected");
        m_out << "Channel " << Utf8(path.View()) << ": " << protection << "\n";
    }
}

std::string CDemoRun::OnlineValue(const CDtmCore& core, ICDDDefinition* definition)
{
    plat::CComPtr<ICDDVariable> variable;
    CheckFace(core.Faces().ReadVariable(i_ddmaTOnline, definition, variable.Out()), "to read a variable");
    return VariableTextWithUnit(variable.Get());
}

std::string CDemoRun::DeviceRecord(SRecordAddress record)
{
    // Reads the simulated device's image directly, not through the DTM, so the result shows what
    // the device itself holds.
    return RecordText(m_channel->Image().Read(record.slot, record.index));
}

std::string CDemoRun::RecordChange(SRecordAddress record, const std::string& before)
{
    return "  device record slot " + std::to_string(record.slot) + ", index " + std::to_string(record.index) + ": " +
           before + " -> " + DeviceRecord(record) + "\n";
}
