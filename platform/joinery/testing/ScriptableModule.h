#pragma once
// An extension module whose answers a test scripts: the disconnect and
// destroy questions answer a list in order (its last answer repeating),
// GetPersistentData hands out a copy of a scripted value, and any member
// can be made to fail. Every call is recorded as one line, "Initialize(A,
// -1, init)", with the values received by SetPersistentData and the sets
// received by SetPrintableModules (as plain facts, so that a set holding
// the module itself keeps nothing alive) kept apart.
// Offering ISDKPrintModule and ISDKRefresh is scripted too.
#include "platform/joinery/SDKModule.h"
#include "platform/joinery/SDKPrintModule.h"
#include "platform/joinery/SDKRefresh.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace joinery {

// A set of modules as SetPrintableModules received it.
struct SPrintableSet {
    VARTYPE vt = VT_EMPTY;
    // Of a one-dimensional array; 0 otherwise.
    LONG lowerBound = 0;
    std::vector<VARTYPE> elementTypes;
    // The dispatch pointers of the elements, not counted (null for others).
    std::vector<IDispatch*> modules;
};

class CScriptableModule final : public plat::CDispatchObject<CScriptableModule, plat::CPlainRefCount, ISDKModule,
                                                             ISDKPrintModule, ISDKRefresh> {
public:
    static const plat::CDispatchTable& DispatchTable() { return DispatchTableOf<CScriptableModule, ISDKModule>(); }

    // ISDKModule
    HRESULT Initialize(BSTR id, LONG functionId, BSTR initialization, ISDKManager* manager) override;
    HRESULT OnConnectionStatusChange(BSTR busName, LONG state) override;
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT QueryDestroyModule(BSTR id, LONG* answer) override;
    HRESULT QueryDisconnect(LONG* answer) override;
    HRESULT Disconnect() override;
    HRESULT LockGUI() override;
    HRESULT UnlockGUI() override;
    HRESULT OnLanguageIDChange(BSTR language) override;
    HRESULT Reserved16() override { return E_NOTIMPL; }
    HRESULT Reserved17() override { return E_NOTIMPL; }
    HRESULT GetPersistentData(VARIANT* data) override;
    HRESULT SetPersistentData(VARIANT data) override;
    // ISDKPrintModule
    HRESULT SetPrintableModules(VARIANT modules) override;
    // ISDKRefresh
    HRESULT Refresh() override;

    void AnswerQueryDisconnect(std::vector<LONG> answers) { m_disconnectAnswers = std::move(answers); }
    void AnswerQueryDestroyModule(std::vector<LONG> answers) { m_destroyAnswers = std::move(answers); }
    void ScriptPersistentData(const VARIANT& data);
    // The member (by name, "QueryDisconnect") records its call and answers `result`.
    void FailWith(const std::string& member, HRESULT result) { m_failures[member] = result; }
    void OfferPrintModule(bool offer) { m_offerPrint = offer; }
    void OfferRefresh(bool offer) { m_offerRefresh = offer; }
    // Runs inside every call, after it is recorded (re-entrance, or a throw),
    // and with "FinalRelease" when the last reference goes (not recorded as
    // a call).
    void OnCall(std::function<void(const std::string& member)> hook) { m_onCall = std::move(hook); }

    const std::vector<std::string>& Calls() const { return m_calls; }
    // The names of the calls, without their arguments.
    std::vector<std::string> CallNames() const;
    const std::vector<plat::CVariant>& ReceivedPersistentData() const { return m_receivedData; }
    const std::vector<SPrintableSet>& ReceivedPrintableModules() const { return m_receivedPrintable; }
    // The manager given to Initialize; not counted (the manager outlives its modules).
    ISDKManager* Manager() const { return m_manager; }

protected:
    void* FindInterface(REFIID iid) override;
    void FinalRelease() override;

private:
    HRESULT Called(const std::string& member, const std::string& arguments = {});
    static LONG NextAnswer(std::vector<LONG>& answers, std::size_t& asked);

    std::vector<std::string> m_calls;
    std::vector<plat::CVariant> m_receivedData;
    std::vector<SPrintableSet> m_receivedPrintable;
    std::vector<LONG> m_disconnectAnswers{0};
    std::vector<LONG> m_destroyAnswers{0};
    std::size_t m_disconnectAsked = 0;
    std::size_t m_destroyAsked = 0;
    plat::CVariant m_persistentData;
    std::map<std::string, HRESULT> m_failures;
    std::function<void(const std::string&)> m_onCall;
    ISDKManager* m_manager = nullptr;
    bool m_offerPrint = false;
    bool m_offerRefresh = false;
};

} // namespace joinery
