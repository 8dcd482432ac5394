#pragma once
// CDemoRun: the demo frame's road with the sample device, through the FDT
// faces of the DTM as a frame drives it. It creates the DTM by its ProgID
// ("Hostlink.clsFDT12BusinessObject") from the registry, gives it its
// container (CFrameContainer) and brings it up (Environment, InitNew,
// Config, PrivateDialogEnabled(False), SetCommunication over the simulated
// DP-V1 channel, GetFunctions); asks for an upload, which connects and
// reads the device's data set; prints the upload menu's values as read
// online; runs the zero point adjustment, whose messages reach the frame's
// dialog; changes a parameter through the parameter document
// (GetParameters, SetParameters) and downloads it; refreshes (function
// 10010); saves the instance into a property bag; releases the
// communication and the instance; loads a new DTM from the bag and
// compares its offline values with the saved ones.
//
// Every wait pumps the thread's loop and is bounded by the options' time-out.
// Failures (a DTM that cannot be created or refuses a call, a failed or
// late job, a device that does not answer) throw std::runtime_error.
#include "core/values/StrPP.h"
#include "frame/DemoOptions.h"
#include "frame/DemoRecords.h"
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
class CSimulatedChannel;
struct IDtm;

class CDemoRun {
public:
    // The parameter the demo changes, its new value, and the method it runs.
    static constexpr const char* kWrittenParameter = "AI_PV_FTIME";
    static constexpr const char* kWrittenValue = "2.0";
    static constexpr const char* kMethod = "ZERO_POINT_ADJUSTMENT";
    static constexpr const char* kMethodTarget = "CAL_POINT_LO";
    static constexpr char16_t kSystemTag[] = u"PT-101";
    // How long the frame waits for the DTM's events.
    static constexpr std::uint32_t kDefaultTimeoutMs = 60000;

    // `schemaFolder`: the frame's folder of FDT schemas.
    CDemoRun(CDemoOptions options, std::filesystem::path schemaFolder, std::ostream& out);
    ~CDemoRun();

    // True when the loaded instance holds the saved values.
    bool Execute();

    CSimulatedChannel& Channel() { return *m_channel; }
    CFrameContainer& Frame() { return *m_frame; }
    // The rows of the upload menu as they were read after the upload.
    const std::vector<SParameterRow>& UploadedRows() const { return m_uploadedRows; }
    // The saved instance, as the frame saved it.
    const plat::CPropertyBag& SavedInstance() const { return *m_saved; }

private:
    plat::CComPtr<IDtm> CreateDtm();
    void BringUp(IDtm& dtm);
    void Upload(IDtm& dtm);
    void ReadUploadMenu(const CDtmCore& core);
    void RunMethod(const CDtmCore& core);
    void SetParameter(IDtm& dtm);
    void Download(IDtm& dtm);
    void Refresh(IDtm& dtm);
    void Save(IDtm& dtm);
    void Release(IDtm& dtm);
    bool LoadAndCompare(const CDtmCore& saved);

    // Calls the DTM; throws naming the call when it fails or answers False.
    template <typename Call>
    void Require(const char* what, Call call);
    // Waits for the job's finished event; throws when it fails or is late.
    void WaitFinished(const std::u16string& invokeId, const char* what);
    void WaitForEvent(const std::string& event, const char* what);
    CDDDefinition UploadMenu(const CDtmCore& core);
    void PrintRows(const std::vector<SParameterRow>& rows);
    std::string OnlineValue(const CDtmCore& core, const CDDDefinition& definition);
    std::string DeviceRecord(SRecordAddress record);
    // "  device record slot 3, index 32: <before> -> <now>", a line.
    std::string RecordChange(SRecordAddress record, const std::string& before);

    CDemoOptions m_options;
    std::filesystem::path m_schemaFolder;
    std::ostream& m_out;
    std::uint32_t m_timeoutMs = kDefaultTimeoutMs;
    plat::CComPtr<CSimulatedChannel> m_channel;
    plat::CComPtr<CFrameContainer> m_frame;
    plat::CComPtr<plat::CPropertyBag> m_saved;
    std::vector<SParameterRow> m_uploadedRows;
};
