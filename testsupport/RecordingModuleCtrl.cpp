/*
 * Implements the recording display control: each IBaseDisplayCtrl member turns its inputs into
 * texts and passes them to Answer, which logs the call and returns the HRESULT scripted for the
 * member's name. COM object arguments are logged twice, as text and as a raw address for identity
 * checks; the window handle is logged only as text. The getters report stored state:
 * GetLayoutWidths the sizes given to SetLayoutSizes, GetType the triple last passed to SetType,
 * and GetStateIconMode and GetExtraState a fixed zero.
 */
#include "testsupport/RecordingModuleCtrl.h"

#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"

namespace {

std::string Text(BSTR text)
{
    return plat::Utf16ToUtf8(plat::BstrView(text));
}

// A class id of the test's own range, told apart by the name.
CLSID ClassIdOf(std::u16string_view progId)
{
    // Starts from one fixed base id and replaces only Data1 below, so all generated ids share the
    // other fields and differ by the name's hash.
    CLSID id = plat::MakeGuid("6D0E7A41-0000-4C55-9B1E-52A3C0DE0157");
    // Folds each UTF-16 unit into a 32-bit value by xor, then multiply, wrapping on overflow; an
    // empty name leaves Data1 at 2166136261.
    std::uint32_t hash = 2166136261u;
    for (char16_t c : progId)
        hash = (hash ^ c) * 16777619u;
    id.Data1 = hash;
    return id;
}

} // namespace

// Types not listed fall to the default, which prints only the raw type number: a VT_BOOL passed to
// SetExtraValues is logged as "vt:11", with its value not shown.
std::string VariantArg(const VARIANT& value)
{
    switch (value.vt) {
    case VT_EMPTY:
        return "empty";
    case VT_NULL:
        return "null";
    case VT_I4:
        return "i4:" + std::to_string(value.lVal);
    case VT_UI4:
        return "ui4:" + std::to_string(value.ulVal);
    case VT_BSTR:
        return "bstr:" + Text(value.bstrVal);
    default:
        return "vt:" + std::to_string(value.vt);
    }
}

const plat::CDispatchTable& CRecordingModuleCtrl::DispatchTable()
{
    return joinery::DispatchTableOf<CRecordingModuleCtrl, IBaseDisplayCtrl>();
}

// The versioned prog id appends ".1", so the default "X27Gui.ModuleCtrl" becomes
// "X27Gui.ModuleCtrl.1"; the class id comes from ClassIdOf, so two names registered side by side
// get two ids.
plat::SClassEntry CRecordingModuleCtrl::ClassEntry(std::u16string_view progId)
{
    const std::u16string name(progId);
    return {.clsid = ClassIdOf(progId),
            .progId = name,
            .versionedProgId = name + u".1",
            .description = u"Recording display control",
            .create = &plat::CreateInstanceOf<CRecordingModuleCtrl>};
}

// Records first and fetches the answer second, so a call scripted to fail still appears in the
// log; the scripted integer is cast to HRESULT, and S_OK is used when nothing is scripted for the
// name.
HRESULT CRecordingModuleCtrl::Answer(const char* name, std::vector<std::string> arguments, std::vector<void*> objects)
{
    m_recorder.Record(name, std::move(arguments), std::move(objects));
    return static_cast<HRESULT>(m_recorder.NextInt(name, S_OK));
}

// Logs all ten inputs in parameter order; the three interface pointers also go into the raw object
// list, in the same order.
HRESULT CRecordingModuleCtrl::Initialize(BSTR name, BSTR text2, BSTR text3, LONG mode, BSTR text4, BSTR text5,
                                         IUnknown* model, IUnknown* manager, IUnknown* processing, LONG status)
{
    return Answer("Initialize",
                  {Text(name), Text(text2), Text(text3), NumberArg(mode), Text(text4), Text(text5), ObjectArg(model),
                   ObjectArg(manager), ObjectArg(processing), NumberArg(status)},
                  {model, manager, processing});
}

HRESULT CRecordingModuleCtrl::GetLayoutWidths(LONG* labelWidth, LONG* controlWidth, LONG* unitWidth, LONG* height)
{
    // The answer is taken before any output is written, so a scripted failure returns at once and
    // leaves all four outputs as the caller had them.
    const HRESULT result = Answer("GetLayoutWidths", {});
    if (FAILED(result))
        return result;
    // Outputs and values are paired by position, and a null output pointer is skipped, so a caller
    // may ask for only some of the sizes.
    LONG* const outs[] = {labelWidth, controlWidth, unitWidth, height};
    const LONG values[] = {m_sizes.label, m_sizes.control, m_sizes.unit, m_sizes.height};
    for (std::size_t i = 0; i < std::size(outs); ++i)
        if (outs[i])
            *outs[i] = values[i];
    return result;
}

HRESULT CRecordingModuleCtrl::SetLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth)
{
    return Answer("SetLayout", {NumberArg(labelWidth), NumberArg(controlWidth), NumberArg(unitWidth)});
}

HRESULT CRecordingModuleCtrl::CalcLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth, LONG*, LONG*, LONG*)
{
    return Answer("CalcLayout", {NumberArg(labelWidth), NumberArg(controlWidth), NumberArg(unitWidth)});
}

HRESULT CRecordingModuleCtrl::SetLabel(BSTR label)
{
    return Answer("SetLabel", {Text(label)});
}

HRESULT CRecordingModuleCtrl::SetValue(BSTR value)
{
    return Answer("SetValue", {Text(value)});
}

HRESULT CRecordingModuleCtrl::SetStatus(VARIANT status)
{
    return Answer("SetStatus", {VariantArg(status)});
}

// Fills the outputs before recording, whatever the scripted answer is; before any SetType, all
// three are 0 because m_types starts value-initialised.
HRESULT CRecordingModuleCtrl::GetType(LONG* parameterType, LONG* variableType, LONG* controlType)
{
    if (parameterType)
        *parameterType = m_types[0];
    if (variableType)
        *variableType = m_types[1];
    if (controlType)
        *controlType = m_types[2];
    return Answer("GetType", {});
}

HRESULT CRecordingModuleCtrl::GetSize(LONG*, LONG*)
{
    return Answer("GetSize", {});
}

HRESULT CRecordingModuleCtrl::SetSize(LONG dx, LONG dy)
{
    return Answer("SetSize", {NumberArg(dx), NumberArg(dy)});
}

HRESULT CRecordingModuleCtrl::SetType(LONG parameterType, LONG variableType, LONG controlType)
{
    // Stored before Answer, so a later GetType reports these values even when SetType itself is
    // scripted to fail.
    m_types = {parameterType, variableType, controlType};
    return Answer("SetType", {NumberArg(parameterType), NumberArg(variableType), NumberArg(controlType)});
}

HRESULT CRecordingModuleCtrl::Disconnect()
{
    return Answer("Disconnect", {});
}

HRESULT CRecordingModuleCtrl::SetUnit(BSTR unit)
{
    return Answer("SetUnit", {Text(unit)});
}

HRESULT CRecordingModuleCtrl::EnableObservers(LONG status)
{
    return Answer("EnableObservers", {NumberArg(status)});
}

HRESULT CRecordingModuleCtrl::SetObjectText(IUnknown* object, BSTR text, LONG index)
{
    return Answer("SetObjectText", {ObjectArg(object), Text(text), NumberArg(index)}, {object});
}

HRESULT CRecordingModuleCtrl::SetStateIconMode(LONG mode)
{
    return Answer("SetStateIconMode", {NumberArg(mode)});
}

HRESULT CRecordingModuleCtrl::Show()
{
    return Answer("Show", {});
}

HRESULT CRecordingModuleCtrl::SetCmdHandlerWnd(HWND window)
{
    return Answer("SetCmdHandlerWnd", {ObjectArg(window)});
}

HRESULT CRecordingModuleCtrl::OnLanguageIDChange(IUnknown* presentation)
{
    return Answer("OnLanguageIDChange", {ObjectArg(presentation)}, {presentation});
}

HRESULT CRecordingModuleCtrl::SetHandling(VARIANT handling)
{
    return Answer("SetHandling", {VariantArg(handling)});
}

HRESULT CRecordingModuleCtrl::GetStateIconMode(LONG* mode)
{
    // Reports 0 whatever SetStateIconMode was given; a null output is skipped.
    if (mode)
        *mode = 0;
    return Answer("GetStateIconMode", {});
}

HRESULT CRecordingModuleCtrl::SetDisplayDlg(IUnknown* dialog)
{
    return Answer("SetDisplayDlg", {ObjectArg(dialog)}, {dialog});
}

HRESULT CRecordingModuleCtrl::SetFormat(BSTR format)
{
    return Answer("SetFormat", {Text(format)});
}

HRESULT CRecordingModuleCtrl::SetLabelRef(BSTR labelRef)
{
    return Answer("SetLabelRef", {Text(labelRef)});
}

HRESULT CRecordingModuleCtrl::KeepHandling()
{
    return Answer("KeepHandling", {});
}

HRESULT CRecordingModuleCtrl::SetConfirmation(VARIANT_BOOL confirm)
{
    // Any nonzero VARIANT_BOOL counts as true, so VARIANT_TRUE (-1) and a stray 1 are logged the
    // same.
    return Answer("SetConfirmation", {BoolArg(confirm != 0)});
}

HRESULT CRecordingModuleCtrl::GetExtraState(LONG* state)
{
    if (state)
        *state = 0;
    return Answer("GetExtraState", {});
}

HRESULT CRecordingModuleCtrl::SetDisplayStyle(LONG style)
{
    return Answer("SetDisplayStyle", {NumberArg(style)});
}

HRESULT CRecordingModuleCtrl::SetExtraValues(VARIANT faceName, VARIANT textColour, VARIANT backColour,
                                             VARIANT pointSize, VARIANT weight, VARIANT italic, VARIANT underline)
{
    // The seven VARIANTs are logged in parameter order, each through VariantArg, so a test matches
    // both the type and the value of each one.
    return Answer("SetExtraValues", {VariantArg(faceName), VariantArg(textColour), VariantArg(backColour),
                                     VariantArg(pointSize), VariantArg(weight), VariantArg(italic),
                                     VariantArg(underline)});
}

HRESULT CRecordingModuleCtrl::OnConnectionStatusChange(BSTR busId, LONG status)
{
    return Answer("OnConnectionStatusChange", {Text(busId), NumberArg(status)});
}

HRESULT CRecordingModuleCtrl::SetFunctionID(LONG functionId)
{
    return Answer("SetFunctionID", {NumberArg(functionId)});
}

HRESULT CRecordingModuleCtrl::SetValidity(LONG validity)
{
    return Answer("SetValidity", {NumberArg(validity)});
}

HRESULT CRecordingModuleCtrl::TransparentUpdate(LONG index, VARIANT value)
{
    return Answer("TransparentUpdate", {NumberArg(index), VariantArg(value)});
}

HRESULT CRecordingModuleCtrl::SetPresentationName(BSTR name)
{
    return Answer("SetPresentationName", {Text(name)});
}

HRESULT CRecordingModuleCtrl::LockGUI()
{
    return Answer("LockGUI", {});
}

HRESULT CRecordingModuleCtrl::UnlockGUI()
{
    return Answer("UnlockGUI", {});
}

HRESULT CRecordingModuleCtrl::EnableSizeNotification(LONG enable)
{
    return Answer("EnableSizeNotification", {NumberArg(enable)});
}
