/*
 * Implements a test receiver whose interface methods have no effect beyond appending one text
 * entry per call to a list and returning one scripted HRESULT. Every method goes through Record,
 * so the order of m_calls is the order of the calls, and each call answers m_result. String
 * arguments reach the log as UTF-8 through Text, and VARIANT arguments through Describe, so tests
 * can compare plain std::string lists. The only other state kept is the state-icon mode:
 * SetStateIconMode stores it, and GetStateIconMode writes it back to the caller.
 */
#include "display/controls/tests/RecordingReceiver.h"

#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"

namespace {

// Converts the BSTR's UTF-16 text to UTF-8 so that recorded entries compare against narrow string
// literals in the tests.
std::string Text(BSTR text)
{
    return plat::Utf16ToUtf8(plat::BstrView(text));
}

} // namespace

// Works on a copy, so the conversion never changes the caller's VARIANT. The prefix is always the
// original vt. For example, a BSTR holding "bar" is used as it stands and is recorded as "8:bar".
std::string CRecordingReceiver::Describe(const VARIANT& value)
{
    plat::CVariant text(value);
    // The short-circuit skips ChangeType when the value is already a string. When the conversion
    // fails, only the type and the colon are returned, and bstrVal of a value that is not a string
    // is never read.
    if (text.vt != VT_BSTR && FAILED(text.ChangeType(VT_BSTR)))
        return std::to_string(value.vt) + ":";
    return std::to_string(value.vt) + ":" + Text(text.bstrVal);
}

// The only writer of m_calls. The entry is taken by value and moved in, so each built string is
// stored without a second copy. It returns m_result, so every interface method answers whatever
// the test last set through AnswerWith.
HRESULT CRecordingReceiver::Record(std::string call)
{
    m_calls.push_back(std::move(call));
    return m_result;
}

// Only the call name is logged; none of the ten arguments is read.
HRESULT CRecordingReceiver::Initialize(BSTR, BSTR, BSTR, LONG, BSTR, BSTR, IUnknown*, IUnknown*, IUnknown*, LONG)
{
    return Record("Initialize");
}
// Out-parameters are never written, so the caller keeps whatever it had in them; only the HRESULT
// is scripted.
HRESULT CRecordingReceiver::GetLayoutWidths(LONG*, LONG*, LONG*, LONG*) { return Record("GetLayoutWidths"); }
HRESULT CRecordingReceiver::SetLayout(LONG, LONG, LONG) { return Record("SetLayout"); }
HRESULT CRecordingReceiver::CalcLayout(LONG, LONG, LONG, LONG*, LONG*, LONG*) { return Record("CalcLayout"); }
// Entries with arguments take the form "Name(arguments)", so SetLabel called with "Druck" records
// "SetLabel(Druck)".
HRESULT CRecordingReceiver::SetLabel(BSTR label) { return Record("SetLabel(" + Text(label) + ")"); }
HRESULT CRecordingReceiver::SetValue(BSTR value) { return Record("SetValue(" + Text(value) + ")"); }
// Each VARIANT argument is spelled through Describe, so its entry carries both the type number and
// the text form.
HRESULT CRecordingReceiver::SetStatus(VARIANT status) { return Record("SetStatus(" + Describe(status) + ")"); }
HRESULT CRecordingReceiver::GetType(LONG*, LONG*, LONG*) { return Record("GetType"); }
HRESULT CRecordingReceiver::GetSize(LONG*, LONG*) { return Record("GetSize"); }
HRESULT CRecordingReceiver::SetSize(LONG, LONG) { return Record("SetSize"); }
HRESULT CRecordingReceiver::SetType(LONG, LONG, LONG) { return Record("SetType"); }
HRESULT CRecordingReceiver::Disconnect() { return Record("Disconnect"); }
HRESULT CRecordingReceiver::SetUnit(BSTR unit) { return Record("SetUnit(" + Text(unit) + ")"); }
HRESULT CRecordingReceiver::EnableObservers(LONG) { return Record("EnableObservers"); }
HRESULT CRecordingReceiver::SetObjectText(IUnknown*, BSTR, LONG) { return Record("SetObjectText"); }
HRESULT CRecordingReceiver::SetStateIconMode(LONG mode)
{
    // The mode is stored as well as logged, so a control that sets it and later asks for it
    // through GetStateIconMode gets the same value back.
    m_stateIconMode = mode;
    return Record("SetStateIconMode");
}
HRESULT CRecordingReceiver::Show() { return Record("Show"); }
HRESULT CRecordingReceiver::SetCmdHandlerWnd(HWND) { return Record("SetCmdHandlerWnd"); }
HRESULT CRecordingReceiver::OnLanguageIDChange(IUnknown*) { return Record("OnLanguageIDChange"); }
HRESULT CRecordingReceiver::SetHandling(VARIANT handling) { return Record("SetHandling(" + Describe(handling) + ")"); }
// Writes the stored mode through the pointer before logging; the pointer must be valid. The mode
// is 0 until SetStateIconMode or AnswerStateIconMode sets it.
HRESULT CRecordingReceiver::GetStateIconMode(LONG* mode)
{
    *mode = m_stateIconMode;
    return Record("GetStateIconMode");
}
HRESULT CRecordingReceiver::SetDisplayDlg(IUnknown*) { return Record("SetDisplayDlg"); }
HRESULT CRecordingReceiver::SetFormat(BSTR format) { return Record("SetFormat(" + Text(format) + ")"); }
HRESULT CRecordingReceiver::SetLabelRef(BSTR labelRef) { return Record("SetLabelRef(" + Text(labelRef) + ")"); }
HRESULT CRecordingReceiver::KeepHandling() { return Record("KeepHandling"); }
HRESULT CRecordingReceiver::SetConfirmation(VARIANT_BOOL) { return Record("SetConfirmation"); }
HRESULT CRecordingReceiver::GetExtraState(LONG*) { return Record("GetExtraState"); }
HRESULT CRecordingReceiver::SetDisplayStyle(LONG) { return Record("SetDisplayStyle"); }
HRESULT CRecordingReceiver::SetExtraValues(VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT)
{
    return Record("SetExtraValues");
}
HRESULT CRecordingReceiver::OnConnectionStatusChange(BSTR, LONG) { return Record("OnConnectionStatusChange"); }
HRESULT CRecordingReceiver::SetFunctionID(LONG) { return Record("SetFunctionID"); }
HRESULT CRecordingReceiver::SetValidity(LONG validity)
{
    // This LONG overload records only the number. The overload below, with a variable id and a
    // VARIANT, records both, so the log shows which face was called.
    return Record("SetValidity(" + std::to_string(validity) + ")");
}
HRESULT CRecordingReceiver::TransparentUpdate(LONG index, VARIANT value)
{
    return Record("TransparentUpdate(" + std::to_string(index) + "," + Describe(value) + ")");
}
HRESULT CRecordingReceiver::SetPresentationName(BSTR) { return Record("SetPresentationName"); }
HRESULT CRecordingReceiver::LockGUI() { return Record("LockGUI"); }
HRESULT CRecordingReceiver::UnlockGUI() { return Record("UnlockGUI"); }
HRESULT CRecordingReceiver::EnableSizeNotification(LONG) { return Record("EnableSizeNotification"); }

// The IBaseDisplayDlg overload: its entry puts the variable id first, then the Describe text of
// the validity.
HRESULT CRecordingReceiver::SetValidity(BSTR variableId, VARIANT validity)
{
    return Record("SetValidity(" + Text(variableId) + "," + Describe(validity) + ")");
}
HRESULT CRecordingReceiver::SetAvailable(VARIANT available)
{
    return Record("SetAvailable(" + Describe(available) + ")");
}
HRESULT CRecordingReceiver::SetHandling(BSTR variableId, VARIANT handling)
{
    // Like the dialog's SetValidity, this entry puts the variable id before the handling value,
    // which keeps it apart from the single-VARIANT SetHandling entry.
    return Record("SetHandling(" + Text(variableId) + "," + Describe(handling) + ")");
}
HRESULT CRecordingReceiver::UpdateLayout() { return Record("UpdateLayout"); }
HRESULT CRecordingReceiver::SetFocusWindow(HWND) { return Record("SetFocusWindow"); }
HRESULT CRecordingReceiver::SetMenuItemsExt(VARIANT items) { return Record("SetMenuItemsExt(" + Describe(items) + ")"); }
HRESULT CRecordingReceiver::SetItemType(LONG type, LONG index)
{
    // Both numbers are logged in argument order, type first.
    return Record("SetItemType(" + std::to_string(type) + "," + std::to_string(index) + ")");
}
HRESULT CRecordingReceiver::SetRanges(VARIANT ranges) { return Record("SetRanges(" + Describe(ranges) + ")"); }
HRESULT CRecordingReceiver::SetEnumeration(VARIANT enumeration)
{
    return Record("SetEnumeration(" + Describe(enumeration) + ")");
}
HRESULT CRecordingReceiver::SetExtEnumeration(VARIANT enumeration)
{
    return Record("SetExtEnumeration(" + Describe(enumeration) + ")");
}
HRESULT CRecordingReceiver::Update(LONG callbackId, VARIANT value)
{
    // The callback id is kept in the entry, so a test can tell which observer a value came
    // through.
    return Record("Update(" + std::to_string(callbackId) + "," + Describe(value) + ")");
}
