#pragma once
// CScriptedCommSimulator: the outside communication simulator as a scripted
// double. While it lives it registers the simulator's two classes in-process,
// by the class names the core's connector creates them by
// ("VEDA27RavoViredarez.CommunicationData", ".CommInterface") and by the
// class ids the host's communication wrapper creates them by
// ({008EE9BA-17FA-440D-BB77-51F0872036C1}, {40545BBD-1772-4EAB-86D6-23B7E44BC1D4}): the data
// objects keep what is put into them, and each started run is kept with the
// request frame it carried. How a run ends is scripted:
//
//   Finish  the run ends with the scripted response (type, frame, code);
//           a synchronous one at once, an asynchronous one when the test
//           calls FinishPending (which calls the connector's Finisched);
//   Never   the run stays in progress;
//   Error   the run ends in csError with the scripted response.
#include "core/com/CommunicationInterfaces.h"
#include "platform/com/ComPtr.h"

#include <string>
#include <vector>

class CScriptedSimulatorData;

class CScriptedCommSimulator {
public:
    enum class EEnd { Finish, Never, Error };

    struct SRun {
        plat::CComPtr<CScriptedSimulatorData> data;
        std::string request;
        enumCommandCallType callType = cctSynchronous;
    };

    CScriptedCommSimulator();
    ~CScriptedCommSimulator();
    CScriptedCommSimulator(const CScriptedCommSimulator&) = delete;
    CScriptedCommSimulator& operator=(const CScriptedCommSimulator&) = delete;

    EEnd end = EEnd::Finish;
    enumResponseType responseType = rtData;
    std::string responseFrame;
    LONG responseCode = 0;

    const std::vector<SRun>& Runs() const { return m_runs; }
    // Ends the asynchronous runs started and not ended yet, in order.
    void FinishPending();
    // The response frame the connector left in the newest run's data object.
    std::string LastResponseData() const;
    // The transaction the newest run's data object keeps; null without runs.
    plat::CComPtr<ICDDTransactionDef> LastTransaction() const;

    // Lets go of every run and of what the runs hold.
    void Forget();

    // For the entry object.
    void Start(CScriptedSimulatorData& data);

private:
    void Answer(CScriptedSimulatorData& data, enumCommandStatus status);

    std::vector<SRun> m_runs;
    std::vector<plat::CComPtr<CScriptedSimulatorData>> m_pending;
    std::vector<DWORD> m_cookies;
};
