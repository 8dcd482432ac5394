#pragma once
// CDemoRun: the demo frame's road with the sample device, through the FDT
// faces of the DTM as a frame drives it. It creates the DTM by its ProgID
// ("Hostlink.clsFDT12BusinessObject") from the registry, gives it its
// container (CFrameContainer) and brings it up (Environment, InitNew of the
// device type, Config, PrivateDialogEnabled(False), SetCommunication over
// the simulated DP-V1 channel, GetFunctions); asks for an upload, which
// connects and reads the device's data set; prints the upload menu's values
// as read online; runs the zero point adjustment, whose messages reach the
// frame's dialog; changes the parameters of the command line through the
// parameter document (GetParameters, SetParameters) and downloads them;
// refreshes (function 10010); saves the instance into the project file;
// releases the communication and the instance; loads a new DTM from the
// project file and compares its offline values with the saved ones.
// With --panel it opens the panel of that function after the upload (and
// with --panel-page the page of that label, clicked as the user does),
// keeps it open for the --panel-time while the thread's main loop runs (the reads
// the device saw meanwhile and the values the panel then shows are printed),
// draws it into the --png file, releases it and the DTM, and ends there.
// With --open it loads the instances of a project instead and shows each
// one's offline values and channel protection.
//
// Every wait pumps the thread's loop and is bounded by the options' time-out
// (the host's "Timeout" setting without one).
// Bad input throws EUsageError (an unknown device type, a refused value, a
// page the panel does not offer), EParameterError (a parameter the core or
// the document lacks, a read-only one, a value its type does not allow:
// found as soon as the DTM is up, before it goes online) or
// EProjectFileError;
// failures of the DTM or the device (a call it refuses, a failed or late
// job, a failure event) throw std::runtime_error.
#include "core/processing/CoreEnumerations.h"
#include "core/values/StrPP.h"
#include "devices/simulator/SimulatedChannel.h"
#include "frame/DemoOptions.h"
#include "frame/DemoRecords.h"
#include "frame/ParameterAssignment.h"
#include "frame/ProjectFile.h"
#include "frame/TerminalDialog.h"
#include "frame/ParameterRow.h"
#include "platform/com/ComPtr.h"
#include "platform/com/PropertyBag.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class CDtmCore;
class CFrameContainer;
class CPanelView;
struct ICDDDefinition;
struct IDtm;

// What the frame saw of the panel of --panel.
struct SPanelSession {
    // The reads the device worked while the panel was open, their times
    // counted from the panel's opening.
    std::vector<CSimulatedChannel::SRecordRead> reads;
    // The texts the panel's windows showed at the end, in reading order.
    std::vector<std::string> shown;
    // The panel's answer to PrepareToRelease.
    bool released = false;
    // The thread's timers before the panel opened and after it closed.
    std::size_t timersBefore = 0;
    std::size_t timersAfter = 0;
    // The address of the core context that served the panel
    // (IDDContextPointer), by which a test sees that it goes.
    LONG_PTR contextAddress = 0;
};

class CDemoRun {
public:
    // The method the demo runs.
    static constexpr const char* kMethod = "ZERO_POINT_ADJUSTMENT";
    static constexpr const char* kMethodTarget = "CAL_POINT_LO";
    static constexpr char16_t kSystemTag[] = u"PT-101";
    // How long the frame waits for the DTM's events without the host's
    // "Timeout" setting.
    static constexpr std::uint32_t kDefaultTimeoutMs = 60000;
    static constexpr const char* kTimeoutKey = "SOFTWARE\\Kavex\\PB";

    // `schemaFolder`: the frame's folder of FDT schemas; `in` and
    // `interactive`: where a person answers the DTM's messages, if one does;
    // `terminal`: whether `out` is a terminal.
    CDemoRun(CDemoOptions options, std::filesystem::path schemaFolder, std::istream& in, std::ostream& out,
             bool interactive = false, bool terminal = false);
    ~CDemoRun();

    // True when the loaded instance holds the saved values.
    bool Execute();

    CSimulatedChannel& Channel() { return *m_channel; }
    CFrameContainer& Frame() { return *m_frame; }
    // The rows of the upload menu as they were read after the upload.
    const std::vector<SParameterRow>& UploadedRows() const { return m_uploadedRows; }
    const SPanelSession& Panel() const { return m_panel; }

private:
    bool RunNewInstance();
    bool OpenProject(const std::filesystem::path& project);
    plat::CComPtr<IDtm> CreateDtm();
    void CheckDeviceType() const;
    void BringUp(IDtm& dtm);
    void LoadInstance(IDtm& dtm, const SProjectInstance& instance);
    void ShowInstance(IDtm& dtm, const std::u16string& systemTag);
    void PrintChannels(IDtm& dtm);
    void ReleaseLoaded(IDtm& dtm);
    void Abandon(IDtm& dtm);
    // Runs the steps; when one throws, abandons the DTM first.
    template <typename Steps>
    auto Guarded(IDtm& dtm, Steps steps);
    bool CompareLoaded(IDtm& dtm, const SProjectInstance& instance, const CDtmCore& saved);
    void Upload(IDtm& dtm);
    void ReadUploadMenu(const CDtmCore& core);
    void ShowPanel(IDtm& dtm, std::int32_t functionId);
    void OpenPanelPage(CPanelView& view, const std::string& label);
    void WatchPanel(CPanelView& view, std::uint64_t opened, std::size_t readsBefore);
    void ReleasePanel(CPanelView& view);
    void RunMethod(const CDtmCore& core);
    void CheckSettings(IDtm& dtm);
    void SetParameter(IDtm& dtm);
    std::u16string ParameterDocument(IDtm& dtm);
    std::vector<CParameterAssignment> Assignments() const;
    void Download(IDtm& dtm);
    void Refresh(IDtm& dtm);
    void Save(IDtm& dtm);
    void Release(IDtm& dtm);
    bool LoadAndCompare(const CDtmCore& saved);

    // Calls the DTM; throws naming the call when it fails or answers False.
    template <typename Call>
    void Require(const char* what, Call call);
    // Waits for the job's finished event; throws when it fails, is
    // cancelled or is late.
    void WaitFinished(const std::u16string& invokeId, const char* what);
    void WaitEnded(const std::u16string& invokeId, const char* what);
    void CheckFinished(const std::u16string& invokeId, const char* what) const;
    void WaitForEvent(const std::string& event, std::size_t count, const char* what);
    [[noreturn]] void TimedOut(const char* what) const;
    // The values of the device library's upload menu; throws when it names
    // none.
    std::vector<SParameterRow> UploadMenuRows(const CDtmCore& core, i_enumDDAccessType access);
    void PrintRows(const std::vector<SParameterRow>& rows);
    std::string OnlineValue(const CDtmCore& core, ICDDDefinition* definition);
    std::string DeviceRecord(SRecordAddress record);
    // "  device record slot 3, index 32: <before> -> <now>", a line.
    std::string RecordChange(SRecordAddress record, const std::string& before);

    CDemoOptions m_options;
    std::filesystem::path m_schemaFolder;
    std::ostream& m_out;
    std::uint32_t m_timeoutMs = kDefaultTimeoutMs;
    CTerminalDialog m_dialog;
    plat::CComPtr<CSimulatedChannel> m_channel;
    plat::CComPtr<CFrameContainer> m_frame;
    std::vector<SParameterRow> m_uploadedRows;
    SPanelSession m_panel;
};
