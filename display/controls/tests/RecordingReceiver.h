#pragma once
// CRecordingReceiver: the object a callback or a control passes attribute
// values to, with every face a receiver can have (a display's, a
// container's, ranges, enumerations, an observer sink). Each call is
// recorded as "Name(arguments)", a VARIANT as "<vt>:<text>"; every call
// answers the scripted result.
#include "platform/com/Variant.h"
#include "platform/joinery/SDKObserverCallback.h"
#include "platform/outside/lensroot/BaseAttributes.h"
#include "platform/outside/lensroot/BaseDisplayCtrl.h"
#include "platform/outside/lensroot/BaseDisplayDlg.h"
#include "platform/outside/lensroot/BaseRange.h"

#include <string>
#include <vector>

class CRecordingReceiver final
    : public plat::CDispatchObject<CRecordingReceiver, plat::CPlainRefCount, IBaseDisplayCtrl, IBaseDisplayDlg,
                                   IBaseRange, IBaseAttributes, ISDKObserverCallback> {
public:
    // The dispatch table is built for IBaseDisplayCtrl alone, so late-bound calls on this object
    // resolve against that face's members.
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CRecordingReceiver, IBaseDisplayCtrl>();
    }
    // "<vt>:<text>"; the text is empty where the value has no text form.
    static std::string Describe(const VARIANT& value);

    // Returned by reference, so a test can compare it directly with an expected vector. Entries
    // keep accumulating until ClearCalls.
    const std::vector<std::string>& Calls() const { return m_calls; }
    // Empties the log so a test can check only the calls made after this point.
    void ClearCalls() { m_calls.clear(); }
    // Sets the HRESULT that every following call returns; it stays in effect until it is changed
    // again.
    void AnswerWith(HRESULT result) { m_result = result; }
    // Presets the value GetStateIconMode reports, without adding a log entry as SetStateIconMode
    // would.
    void AnswerStateIconMode(LONG mode) { m_stateIconMode = mode; }

    // IBaseDisplayCtrl
    HRESULT Initialize(BSTR, BSTR, BSTR, LONG, BSTR, BSTR, IUnknown*, IUnknown*, IUnknown*, LONG) override;
    HRESULT GetLayoutWidths(LONG*, LONG*, LONG*, LONG*) override;
    HRESULT SetLayout(LONG, LONG, LONG) override;
    HRESULT CalcLayout(LONG, LONG, LONG, LONG*, LONG*, LONG*) override;
    HRESULT SetLabel(BSTR label) override;
    HRESULT SetValue(BSTR value) override;
    HRESULT SetStatus(VARIANT status) override;
    HRESULT GetType(LONG*, LONG*, LONG*) override;
    HRESULT GetSize(LONG*, LONG*) override;
    HRESULT SetSize(LONG, LONG) override;
    HRESULT SetType(LONG, LONG, LONG) override;
    HRESULT Disconnect() override;
    HRESULT SetUnit(BSTR unit) override;
    HRESULT EnableObservers(LONG) override;
    HRESULT SetObjectText(IUnknown*, BSTR, LONG) override;
    HRESULT SetStateIconMode(LONG mode) override;
    HRESULT Show() override;
    HRESULT SetCmdHandlerWnd(HWND) override;
    HRESULT OnLanguageIDChange(IUnknown*) override;
    // Overloaded by parameter list: this SetHandling belongs to IBaseDisplayCtrl, and the
    // BSTR-and-VARIANT one belongs to IBaseDisplayDlg.
    HRESULT SetHandling(VARIANT handling) override;
    HRESULT GetStateIconMode(LONG* mode) override;
    HRESULT SetDisplayDlg(IUnknown*) override;
    HRESULT SetFormat(BSTR format) override;
    HRESULT SetLabelRef(BSTR labelRef) override;
    HRESULT KeepHandling() override;
    HRESULT SetConfirmation(VARIANT_BOOL) override;
    HRESULT GetExtraState(LONG*) override;
    HRESULT SetDisplayStyle(LONG) override;
    HRESULT SetExtraValues(VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT) override;
    HRESULT OnConnectionStatusChange(BSTR, LONG) override;
    HRESULT SetFunctionID(LONG) override;
    // This SetValidity is the IBaseDisplayCtrl one; the dialog face has its own overload further
    // down.
    HRESULT SetValidity(LONG validity) override;
    HRESULT TransparentUpdate(LONG index, VARIANT value) override;
    HRESULT SetPresentationName(BSTR) override;
    HRESULT LockGUI() override;
    HRESULT UnlockGUI() override;
    HRESULT EnableSizeNotification(LONG) override;
    // IBaseDisplayDlg
    HRESULT SetValidity(BSTR variableId, VARIANT validity) override;
    HRESULT SetAvailable(VARIANT available) override;
    HRESULT SetHandling(BSTR variableId, VARIANT handling) override;
    HRESULT UpdateLayout() override;
    HRESULT SetFocusWindow(HWND) override;
    HRESULT SetMenuItemsExt(VARIANT items) override;
    HRESULT SetItemType(LONG type, LONG index) override;
    // IBaseRange
    HRESULT SetRanges(VARIANT ranges) override;
    // IBaseAttributes
    HRESULT SetEnumeration(VARIANT enumeration) override;
    HRESULT SetExtEnumeration(VARIANT enumeration) override;
    // ISDKObserverCallback
    HRESULT Update(LONG callbackId, VARIANT value) override;

private:
    // The single path every interface method takes: it appends the entry and returns m_result.
    HRESULT Record(std::string call);

    // One entry per interface call, in call order.
    std::vector<std::string> m_calls;
    // S_OK until AnswerWith changes it.
    HRESULT m_result = S_OK;
    // Shared by SetStateIconMode, AnswerStateIconMode and GetStateIconMode; it starts at 0.
    LONG m_stateIconMode = 0;
};
