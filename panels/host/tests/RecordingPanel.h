#pragma once
// CRecordingPanel ("HostpanelsTest.Panel"): an extension panel as the panel
// container hosts it, for the container's tests: a user control that
// answers the SDK module interface. Its members do nothing and agree;
// QueryDisconnect answers from its script and counts the questions.
#include "platform/com/ClassEntry.h"
#include "platform/joinery/SDKModule.h"
#include "platform/joinery/SecondDispatch.h"
#include "platform/ui/host/UserControl.h"

#include <cstddef>
#include <utility>
#include <vector>

class CRecordingPanel final : public plat::CUserControl<CRecordingPanel>,
                              public joinery::CSecondDispatch<CRecordingPanel, ISDKModule> {
    using CControl = plat::CUserControl<CRecordingPanel>;

public:
    static constexpr char16_t kProgId[] = u"HostpanelsTest.Panel";

    static const plat::CDispatchTable& DispatchTable();
    static const plat::SClassEntry& ClassEntry();

    // QueryDisconnect's answers in turn, the last one standing; none: agreed.
    void AnswerQueryDisconnect(std::vector<LONG> answers) { m_answers = std::move(answers); }
    std::size_t Questions() const { return m_questions; }

    HRESULT QueryInterface(REFIID iid, void** object) override { return CControl::QueryInterface(iid, object); }
    ULONG AddRef() override { return CControl::AddRef(); }
    ULONG Release() override { return CControl::Release(); }

    HRESULT Initialize(BSTR, LONG, BSTR, ISDKManager*) override { return S_OK; }
    HRESULT OnConnectionStatusChange(BSTR, LONG) override { return S_OK; }
    HRESULT Reserved9() override { return S_OK; }
    HRESULT QueryDestroyModule(BSTR, LONG* answer) override;
    HRESULT QueryDisconnect(LONG* answer) override;
    HRESULT Disconnect() override { return S_OK; }
    HRESULT LockGUI() override { return S_OK; }
    HRESULT UnlockGUI() override { return S_OK; }
    HRESULT OnLanguageIDChange(BSTR) override { return S_OK; }
    HRESULT Reserved16() override { return S_OK; }
    HRESULT Reserved17() override { return S_OK; }
    HRESULT GetPersistentData(VARIANT* data) override;
    HRESULT SetPersistentData(VARIANT) override { return S_OK; }

protected:
    void* FindInterface(REFIID iid) override;

private:
    std::vector<LONG> m_answers;
    std::size_t m_questions = 0;
};
