#pragma once
// CRecordingModalMessage: the modal message object ("Hostpanels.clsModalMessage")
// as a test double. A CRecordingModalMessage::CRegistration registers the
// class in-process while it lives and keeps every object made meanwhile.
// The three IFdtModalMessage properties are kept and recorded, in the
// object's own record and in the journal, as "ModalMessage.<property>"; its
// IDDGUI face is a recording GUI sink labelled "ModalMessage" (a face of its
// own object, which the core's dispatcher holds like any sink).
#include "hostkit/HostkitLib.h"
#include "testsupport/CallRecorder.h"
#include "testsupport/RecordingGUISink.h"

#include <string>
#include <vector>

class CRecordingModalMessage final
    : public plat::CDispatchObject<CRecordingModalMessage, plat::CPlainRefCount, IFdtModalMessage> {
    using CObject = plat::CDispatchObject<CRecordingModalMessage, plat::CPlainRefCount, IFdtModalMessage>;

public:
    class CRegistration {
    public:
        // Calls go to `journal` too (when given).
        explicit CRegistration(CCallRecorder* journal = nullptr);
        ~CRegistration();
        CRegistration(const CRegistration&) = delete;
        CRegistration& operator=(const CRegistration&) = delete;

        const std::vector<plat::CComPtr<CRecordingModalMessage>>& Made() const;

    private:
        DWORD m_cookie;
    };

    static const plat::CDispatchTable& DispatchTable();

    explicit CRecordingModalMessage(CCallRecorder* journal);

    // IDDGUI is answered by the sink itself, with the sink's count.
    HRESULT QueryInterface(REFIID iid, void** object) override;

    CCallRecorder& Calls() { return m_calls; }
    CRecordingGUISink& Sink() { return *m_sink; }
    const std::u16string& Title() const { return m_title; }
    IFdtDialogProvider* Provider() const { return m_provider.Get(); }

    HRESULT get_DTMTitle(BSTR* result) override;
    HRESULT put_DTMTitle(BSTR value) override;
    HRESULT get_FdtDialogProvider(IFdtDialogProvider** result) override;
    HRESULT put_FdtDialogProvider(IFdtDialogProvider* value) override;
    HRESULT get_TopmostWindow(VARIANT_BOOL* result) override;
    HRESULT put_TopmostWindow(VARIANT_BOOL value) override;

private:
    void Log(const char* name, std::vector<std::string> arguments, std::vector<void*> objects = {});

    CCallRecorder m_calls;
    CCallRecorder* m_journal;
    plat::CComPtr<CRecordingGUISink> m_sink;
    std::u16string m_title;
    plat::CComPtr<IFdtDialogProvider> m_provider;
    bool m_topmost = false;
};
