// The SDK manager's fan-outs to its live modules: connection state,
// language and GUI lock, the disconnect questions and the disconnection.
// The observer manager brings them from the core's GUI sinks; the host
// calls Disconnecting before it releases the communication.
#include "sdk/SDKManager.h"

#include "core/automation/Wrapper.h"
#include "sdk/QuestionRound.h"

namespace {

// One disconnect question round over the modules `modules` gives anew
// for each pass.
template <typename Modules>
bool AskToDisconnect(Modules&& modules)
{
    return CQuestionRound::Run([&](CQuestionRound& round) {
        for (const auto& live : modules()) {
            LONG answer = 0;
            const HRESULT asked = dtm::Guarded([&] { return live.module->QueryDisconnect(&answer); });
            round.Note(asked, answer);
        }
    });
}

} // namespace

// ---- connection, language and lock ----

void CSDKManager::OnConnectionStatusChange(std::u16string_view, LONG state)
{
    if (state == m_connectionState)
        return;
    UpdateBusName();
    m_connectionState = state;
    if (state == kConnected)
        m_online = true;
    else if (state == kOffline)
        m_online = false;
    TellConnectionState(state);
    if (m_ddProcessing && (state == kConnected || state == kOffline))
        m_ddProcessing->SetConnectionState(state == kConnected ? CSDKDDProcessing::kOnline : CSDKDDProcessing::kOffline);
}

void CSDKManager::OnLock(bool lock)
{
    if (m_ddProcessing)
        m_ddProcessing->SetLockUpdate(lock ? VARIANT_TRUE : VARIANT_FALSE);
}

HRESULT CSDKManager::Disconnecting()
{
    if (!m_online)
        return S_OK;
    TellConnectionState(kGoingOffline);
    m_connectionState = kGoingOffline;
    m_online = false;
    return S_OK;
}

void CSDKManager::TellConnectionState(LONG state) const
{
    const plat::CBstr busName(m_busName);
    ForEachLiveModule([&](const SLiveModule& live) {
        dtm::Guarded([&] { return live.module->OnConnectionStatusChange(busName.Get(), state); });
    });
}

void CSDKManager::OnLanguageIDChange(std::u16string_view language)
{
    const plat::CBstr code(language);
    ForEachLiveModule(
        [&](const SLiveModule& live) { dtm::Guarded([&] { return live.module->OnLanguageIDChange(code.Get()); }); });
}

bool CSDKManager::SendLockGUI()
{
    ForEachRunningGuiModule([](const SLiveModule& live) { dtm::Guarded([&] { return live.module->LockGUI(); }); });
    return true;
}

bool CSDKManager::SendUnlockGUI()
{
    ForEachRunningGuiModule([](const SLiveModule& live) { dtm::Guarded([&] { return live.module->UnlockGUI(); }); });
    return true;
}

HRESULT CSDKManager::LockGUI()
{
    SendLockGUI();
    return S_OK;
}

HRESULT CSDKManager::UnlockGUI()
{
    SendUnlockGUI();
    return S_OK;
}

// ---- disconnection ----

bool CSDKManager::QueryDisconnect()
{
    const bool modulesAgreed = QuerySdkModulesRound();
    const bool panelsAgreed = QueryGuiModulesRound();
    return modulesAgreed && panelsAgreed;
}

bool CSDKManager::QuerySdkModulesRound() const
{
    return AskToDisconnect([this] { return CreatedSdkModules(); });
}

bool CSDKManager::QueryGuiModulesRound() const
{
    return AskToDisconnect([this] { return StartedGuiModules(); });
}

void CSDKManager::Disconnect()
{
    DisconnectSdkModules();
    m_commModule = nullptr;
    m_dtm = nullptr;
}

// Each record leaves the list before its module is told, so that a module
// that calls back meets a list without it.
void CSDKManager::DisconnectSdkModules()
{
    while (!m_sdkModules.empty()) {
        const SSDKModuleRecord record = std::move(m_sdkModules.front());
        m_sdkModules.erase(m_sdkModules.begin());
        if (record.created)
            dtm::Guarded([&] { return record.module->Disconnect(); });
    }
}
