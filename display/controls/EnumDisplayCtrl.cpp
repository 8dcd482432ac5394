#include "display/controls/EnumDisplayCtrl.h"

#include "display/base/DisplayError.h"
#include "display/base/WideText.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/outside/lensroot/QVDtmBase.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

#include <algorithm>

namespace picklens {

namespace {

using valuelens::kStaticStatusCallbackProgId;
using valuelens::kStaticUnitCallbackProgId;

constexpr std::u16string_view kSource = u"X27Gui.EnumDisplayCtrl";
constexpr std::u16string_view kShowBlockLabelKey = u"ShowFFBlockLabel";
constexpr std::u16string_view kEnabled = u"Enabled";
constexpr std::u16string_view kPressEnterKey = u"toolInfoPressEnter";

std::u16string_view View(BSTR text)
{
    return plat::BstrView(text);
}

RECT OffsetRect(RECT place, LONG dx, LONG dy)
{
    return RECT{place.left + dx, place.top + dy, place.right + dx, place.bottom + dy};
}

void SetStyle(HWND window, DWORD set, DWORD cleared)
{
    if (!window)
        return;
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    SetWindowLongPtrW(window, GWL_STYLE, (style & ~static_cast<LONG_PTR>(cleared)) | set);
}

} // namespace

plat::CDialogTemplate EnumDisplayTemplate()
{
    plat::CDialogTemplate dialog;
    dialog.place = RECT{0, 0, 226, 48};
    dialog.fontFace = u"MS Sans Serif";
    dialog.fontPoints = 8;
    dialog.Add({.className = u"STATIC",
                .id = CEnumDisplayCtrl::kLabelId,
                .text = u"Static Label",
                .style = WS_VISIBLE,
                .place = RECT{4, 3, 42, 11}});
    dialog.Add({.className = u"STATIC",
                .id = CEnumDisplayCtrl::kUnitId,
                .text = u"",
                .style = WS_VISIBLE,
                .place = RECT{179, 3, 37, 11}});
    dialog.Add({.className = u"COMBOBOX",
                .id = CEnumDisplayCtrl::kComboId,
                .text = u"",
                .style = CBS_DROPDOWNLIST | WS_VSCROLL,
                .place = RECT{94, 1, 66, 60}});
    dialog.Add({.className = u"STATIC",
                .id = CEnumDisplayCtrl::kStatusIconId,
                .text = u"",
                .style = WS_VISIBLE | SS_BITMAP,
                .place = RECT{163, 2, 13, 11}});
    dialog.Add({.className = u"LISTBOX",
                .id = CEnumDisplayCtrl::kListId,
                .text = u"",
                .style = LBS_NOTIFY | WS_BORDER | WS_VSCROLL,
                .place = RECT{94, 1, 66, 46}});
    dialog.Add({.className = u"STATIC",
                .id = CEnumDisplayCtrl::kSpareStaticId,
                .text = u"",
                .style = WS_VISIBLE,
                .place = RECT{4, 16, 8, 8}});
    dialog.Add({.className = u"STATIC",
                .id = CEnumDisplayCtrl::kReadOnlyId,
                .text = u"",
                .style = WS_DISABLED | SS_LEFTNOWORDWRAP,
                .exStyle = WS_EX_STATICEDGE,
                .place = RECT{94, 1, 66, 13}});
    dialog.Add({.className = u"BUTTON",
                .id = CEnumDisplayCtrl::kRadioTemplateId,
                .text = u"Radio1",
                .style = BS_AUTORADIOBUTTON,
                .place = RECT{94, 16, 39, 10}});
    return dialog;
}

CEnumDisplayCtrl::CEnumDisplayCtrl() : CCompositeControl(EnumDisplayTemplate()) {}

CEnumDisplayCtrl::~CEnumDisplayCtrl() = default;

const plat::CDispatchTable& CEnumDisplayCtrl::DispatchTable()
{
    return joinery::DispatchTableOf<CEnumDisplayCtrl, IEnumDisplayCtrl>();
}

plat::SClassEntry CEnumDisplayCtrl::ClassEntry()
{
    return DisplayClassEntry(CLSID_EnumDisplayCtrl, kEnumDisplayCtrlProgId, LIBID_PICKLENSLib,
                             &plat::CreateInstanceOf<CEnumDisplayCtrl>);
}

// ---------------------------------------------------------------- dialog

void CEnumDisplayCtrl::OnInitDialog()
{
    HWND dialog = hWnd();
    HFONT font = GetSharedFont(dialog);
    for (const int id : {kComboId, kListId, kReadOnlyId})
        SendMessageW(GetDlgItem(dialog, id), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    m_dialogReady = true;
    m_captionButtonWidth = GetSystemMetrics(SM_CXSIZE);

    HWND icon = GetDlgItem(dialog, kStatusIconId);
    GetStateIcon().SubclassWindow(icon);
    const RECT iconRect = ClientRectOf(icon);
    CQVDtmBase::SetDefIcondx(iconRect.right - iconRect.left);

    m_unitLink.SubclassDlgItem(dialog, font, kUnitId, kLinkCursorId);
    m_unitLink.SetRect(ClientRectOf(GetDlgItem(dialog, kUnitId)));
    m_labelLink.SubclassDlgItem(dialog, font, kLabelId, kLinkCursorId);
    m_labelLink.SetRect(ClientRectOf(GetDlgItem(dialog, kLabelId)));
    GetLabelTip().Create(GetDlgItem(dialog, kLabelId), dialog);
    GetStatusTip().Create(icon, dialog);
    RequestIconCode(0);
}

// ---------------------------------------------------------------- binding

// What Initialize was given.
struct CEnumDisplayCtrl::SBinding {
    std::u16string name = {};
    std::u16string text2 = {};
    std::u16string text3 = {};
    IUnknown* model = nullptr;
    plat::CComPtr<ISDKManager> manager = {};
    IUnknown* processing = nullptr;
    LONG status = 0;
};

HRESULT CEnumDisplayCtrl::Initialize(BSTR name, BSTR text2, BSTR text3, LONG mode, BSTR text4, BSTR text5,
                                     IUnknown* model, IUnknown* manager, IUnknown* processing, LONG status)
{
    return display::GuardedEntry(kSource, [&]() -> HRESULT {
        const plat::CComPtr<IUnknown> heldModel(model);
        m_initialised = true;
        SetGuiModel(model);
        const SBinding binding{.name = std::u16string(View(name)),
                               .text2 = std::u16string(View(text2)),
                               .text3 = std::u16string(View(text3)),
                               .model = model,
                               .manager = display::QueryOptional<ISDKManager>(manager),
                               .processing = processing,
                               .status = status};
        if (hWnd())
            SetWindowTextW(hWnd(), binding.name.c_str());
        QRStatus::SetStatus(status);
        SetAccessMode(mode, std::u16string(View(text4)), std::u16string(View(text5)));
        if (!GetGuiModel())
            return S_OK;
        return Bind(binding);
    });
}

HRESULT CEnumDisplayCtrl::Bind(const SBinding& binding)
{
    const LONG parType = GetParType();
    m_valueItem.ReadLanguage(binding.model);
    m_valueItem.QueryItemTexts(binding.name, binding.text2, binding.text3, parType, binding.model);
    m_valueItem.QueryHelp(binding.model);
    // A refused query leaves the presentation unprepared; the rest of the
    // row is still set up.
    const HRESULT info = display::GuardedEntry(kSource, [&] {
        return m_valueItem.QueryItemInfo(binding.name, parType, binding.model);
    });
    if (!m_handlingFromHost)
        CBaseDisplayCtrl::SetHandling(plat::CVariant(m_valueItem.GetAccess()));
    m_showBlockLabel = GetModelSetting(m_presentationName, kShowBlockLabelKey) == kEnabled;
    m_enumerationAttribute = m_valueItem.GetItemAttribute();
    if (hWnd()) {
        if (info == S_OK)
            PreparePresentation();
        TakeValueRect();
        const LONG entries = m_valueItem.GetEnumList().Count();
        if (IsButtonGroup() && entries > 0) {
            m_valueRect.bottom = m_valueRect.top + entries * m_rowHeight;
            CheckSizeAndNotify();
        }
        AddEntries(binding);
    }
    ShowLabelText();
    const bool helpOff = IsDeviceHelpSwitchedOff(m_presentationName);
    const display::SHelpData& help = m_valueItem.GetHelpData();
    m_labelLink.EnableLink(helpOff ? std::u16string_view() : std::u16string_view(help.program),
                           helpOff ? std::u16string_view() : std::u16string_view(help.command), help.kind,
                           binding.manager.Get());
    SetLabelTip(m_valueItem.GetItemText3());
    m_valueItem.QueryLabelRefList(binding.name, binding.model, m_labelRefList);
    ConnectCallbacks(binding);
    m_hintText = GetModelText(kPressEnterKey);
    m_valueItem.SetDDProcessing(binding.processing);
    CheckSizeAndNotify();
    return S_OK;
}

bool CEnumDisplayCtrl::IsWritable() const
{
    const LONG editable = IsEditable();
    return editable == display::kHandlingReadWrite || editable == display::kHandlingWriteOnly;
}

bool CEnumDisplayCtrl::IsButtonGroup() const
{
    return GetControlType() == kRadioType || GetControlType() == kCheckBoxType;
}

void CEnumDisplayCtrl::PreparePresentation()
{
    HWND dialog = hWnd();
    const LONG type = GetControlType();
    const bool writable = IsWritable();
    if (type == kListType) {
        m_valueWindow = GetDlgItem(dialog, kListId);
        if (writable)
            SetStyle(m_valueWindow, WS_VISIBLE | WS_TABSTOP, WS_DISABLED);
        else
            SetStyle(m_valueWindow, WS_VISIBLE | WS_DISABLED, WS_TABSTOP);
        SendMessageW(m_valueWindow, LB_RESETCONTENT, 0, 0);
        UseListMessages();
        HideCombo();
        return;
    }
    if (IsButtonGroup()) {
        HideCombo();
        return;
    }
    if (writable) {
        m_valueWindow = GetDlgItem(dialog, kComboId);
        SendMessageW(m_valueWindow, CB_RESETCONTENT, 0, 0);
        UseComboMessages();
    } else {
        m_valueWindow = GetDlgItem(dialog, kReadOnlyId);
        SetStyle(m_valueWindow, WS_VISIBLE, WS_DISABLED | WS_TABSTOP);
        m_setCurSelMessage = m_addStringMessage = m_setItemDataMessage = -1;
        HideCombo();
    }
    const RECT place = ClientRectOf(m_valueWindow);
    MoveWindow(m_valueWindow, place.left, place.top - 1, place.right - place.left, place.bottom - place.top, FALSE);
}

void CEnumDisplayCtrl::HideCombo()
{
    SetStyle(GetDlgItem(hWnd(), kComboId), WS_DISABLED, WS_VISIBLE | WS_TABSTOP);
}

void CEnumDisplayCtrl::UseListMessages()
{
    m_setCurSelMessage = LB_SETCURSEL;
    m_addStringMessage = LB_ADDSTRING;
    m_setItemDataMessage = LB_SETITEMDATA;
}

void CEnumDisplayCtrl::UseComboMessages()
{
    m_setCurSelMessage = CB_SETCURSEL;
    m_addStringMessage = CB_ADDSTRING;
    m_setItemDataMessage = CB_SETITEMDATA;
}

// A read-only static placed off the dialog takes the drop-down list's place.
void CEnumDisplayCtrl::TakeValueRect()
{
    HWND combo = GetDlgItem(hWnd(), kComboId);
    if (m_valueWindow) {
        RECT screen{};
        GetWindowRect(m_valueWindow, &screen);
        const bool offDialog = !IsWritable() && screen.top < 0;
        m_valueRect = ClientRectOf(offDialog ? combo : m_valueWindow);
        SetStyle(m_valueWindow, WS_VISIBLE, 0);
    } else {
        m_valueRect = ClientRectOf(combo);
        m_rowHeight = m_valueRect.bottom - m_valueRect.top;
    }
}

void CEnumDisplayCtrl::AddEntries(const SBinding&)
{
    const display::SRowSizes& given = GivenWidths();
    const RECT combo = ClientRectOf(GetDlgItem(hWnd(), kComboId));
    LONG rowTop = combo.top;
    for (const display::EnumEntry& entry : m_valueItem.GetEnumList().ValidEntries()) {
        m_maxTextWidth = std::max(m_maxTextWidth, MeasureEntry(entry.label));
        if (IsButtonGroup()) {
            const RECT place{given.label + 5, rowTop, given.label + given.value + 5, rowTop + m_rowHeight};
            const RECT staticPlace{place.left + 20, place.top + 3, place.right + 20, place.bottom + 3};
            std::unique_ptr<CDtmRadioCtrl> button = MakeButton(entry.label, place, staticPlace, m_buttons.empty());
            if (!IsWritable())
                button->SetReadOnlyLook();
            m_buttons.push_back(std::move(button));
            rowTop += m_rowHeight;
        } else if (m_valueWindow) {
            const LRESULT index = SendFill(m_addStringMessage, 0, reinterpret_cast<LPARAM>(entry.label.c_str()));
            SendFill(m_setItemDataMessage, static_cast<WPARAM>(index), entry.value);
            SendFill(m_setCurSelMessage, static_cast<WPARAM>(index), 0);
        }
    }
}

void CEnumDisplayCtrl::SendToValueWindow(UINT message)
{
    if (m_valueWindow)
        SendMessageW(m_valueWindow, message, 0, 0);
}

LRESULT CEnumDisplayCtrl::SendFill(LONG message, WPARAM wParam, LPARAM lParam)
{
    if (message < 0 || !m_valueWindow)
        return -1;
    return SendMessageW(m_valueWindow, static_cast<UINT>(message), wParam, lParam);
}

std::unique_ptr<CDtmRadioCtrl> CEnumDisplayCtrl::MakeButton(std::u16string text, const RECT& place,
                                                            const RECT& staticPlace, bool first)
{
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_NOTIFY;
    style |= GetControlType() == kRadioType ? BS_AUTORADIOBUTTON : BS_AUTOCHECKBOX;
    if (first)
        style |= WS_GROUP;
    return std::make_unique<CDtmRadioCtrl>(hWnd(), std::move(text), style, place, staticPlace,
                                           GetSharedFont(hWnd()));
}

void CEnumDisplayCtrl::ShowLabelText()
{
    const std::u16string& text = m_valueItem.GetItemText2();
    m_labelLink.SetText(text.empty() ? std::u16string(u" ") : text + u": ");
}

void CEnumDisplayCtrl::SetLabelTip(std::u16string tip)
{
    if (m_showBlockLabel)
        AppendBlockInfo(m_valueItem.GetVariableName(), tip);
    if (IsShowVariableName())
        m_valueItem.AppendVariableInfo(tip);
    GetLabelTip().SetToolText(tip);
}

// A callback class that cannot be created leaves its attribute unobserved.
void CEnumDisplayCtrl::ConnectCallbacks(const SBinding& binding)
{
    if (!m_valueItem.GetSDKManager()) {
        plat::CComPtr<ISDKObserverCallback> sink;
        QueryInterface(ISDKObserverCallback::kIid, sink.OutVoid());
        m_valueItem.ConnectObserver(binding.name, binding.manager.Get(), sink.Get(), binding.status);
    }
    const LONG row = binding.status;
    ConnectCallback(kStaticUnitCallbackProgId, m_unitCallback, m_unitItem, binding, row,
                    [this](IStaticUnitCallback& callback) { callback.SetUnitWindow(Self()); });
    ConnectCallback(kStaticStatusCallbackProgId, m_statusCallback, m_statusItem, binding, row,
                    [this](IStaticStatusCallback& callback) { callback.SetStatusWindow(Self()); });
    if (m_valueItem.HasLabelReference())
        ConnectCallback(kStaticStatusCallbackProgId, m_labelRefCallback, m_labelRefItem, binding,
                        QRStatus::GetStatus(),
                        [this](IStaticStatusCallback& callback) { callback.SetLabelRefWindow(Self()); });
    if (m_enumerationAttribute == kEnumerationAttribute)
        ConnectCallback(kStaticStatusCallbackProgId, m_enumCallback, m_enumItem, binding, row,
                        [this](IStaticStatusCallback& callback) { callback.SetEnumWindow(Self()); });
    else if (m_enumerationAttribute == kExtEnumerationAttribute)
        ConnectCallback(kStaticStatusCallbackProgId, m_extEnumCallback, m_extEnumItem, binding, row,
                        [this](IStaticStatusCallback& callback) { callback.SetExtEnumWindow(Self()); });
}

template <typename Callback, typename Register>
void CEnumDisplayCtrl::ConnectCallback(std::u16string_view progId, plat::CComPtr<Callback>& callback,
                                       display::CDisplayItem& item, const SBinding& binding, LONG row,
                                       Register registration)
{
    callback.Reset();
    if (FAILED(plat::CreateInstanceByName(progId, Callback::kIid, callback.OutVoid())) || !callback)
        return;
    registration(*callback);
    // A manager that does not know the status kind is asked for the plain one.
    if (FAILED(ConnectItem(item, callback.Get(), binding, row)) && &item == &m_statusItem) {
        m_statusItem.SetKind(kStatusFallbackKind);
        ConnectItem(item, callback.Get(), binding, row);
    }
}

HRESULT CEnumDisplayCtrl::ConnectItem(display::CDisplayItem& item, IUnknown* callback, const SBinding& binding,
                                      LONG row)
{
    plat::CComPtr<ISDKObserverCallback> sink;
    if (!callback || FAILED(callback->QueryInterface(ISDKObserverCallback::kIid, sink.OutVoid())))
        return E_NOINTERFACE;
    return item.ConnectObserver(binding.name, binding.manager.Get(), sink.Get(), row);
}

// Each callback object holds the control; registering no window breaks
// that cycle before the objects go.
void CEnumDisplayCtrl::UnregisterCallbacks()
{
    if (m_unitCallback)
        m_unitCallback->SetUnitWindow(nullptr);
    if (m_statusCallback)
        m_statusCallback->SetStatusWindow(nullptr);
    if (m_enumCallback)
        m_enumCallback->SetEnumWindow(nullptr);
    if (m_extEnumCallback)
        m_extEnumCallback->SetExtEnumWindow(nullptr);
    if (m_labelRefCallback)
        m_labelRefCallback->SetLabelRefWindow(nullptr);
    m_unitCallback.Reset();
    m_statusCallback.Reset();
    m_enumCallback.Reset();
    m_extEnumCallback.Reset();
    m_labelRefCallback.Reset();
}

// ---------------------------------------------------------------- status icon

void CEnumDisplayCtrl::RequestIconCode(LONG code)
{
    const std::optional<LONG> shown = m_iconState.Request(code, QRStatus::GetStatus() == display::kOfflineStatus);
    if (!shown)
        return;
    GetStateIcon().SetState(*shown);
    Repaint();
}

HRESULT CEnumDisplayCtrl::SetStatus(VARIANT status)
{
    return display::GuardedEntry(kSource, [&]() -> HRESULT {
        RequestIconCode(SetStateInfo(&m_valueItem, status));
        return S_OK;
    });
}

// ---------------------------------------------------------------- the faces

HRESULT CEnumDisplayCtrl::SetType(LONG parameterType, LONG variableType, LONG controlType)
{
    TakeTypes(parameterType, variableType, controlType);
    Repaint();
    return S_OK;
}

HRESULT CEnumDisplayCtrl::SetLabel(BSTR label)
{
    std::u16string text(View(label));
    if (!text.empty())
        text += u": ";
    m_labelLink.SetText(text);
    Repaint();
    return S_OK;
}

// The value is shown only as the observer reports it.
HRESULT CEnumDisplayCtrl::SetValue(BSTR)
{
    return E_FAIL;
}

HRESULT CEnumDisplayCtrl::SetObjectText(IUnknown* object, BSTR text, LONG index)
{
    m_valueItem.SetObjectText(object, text, index);
    return S_OK;
}

HRESULT CEnumDisplayCtrl::Show()
{
    if (hWnd())
        ShowWindow(hWnd(), SW_SHOWNA);
    return S_OK;
}

HRESULT CEnumDisplayCtrl::SetCmdHandlerWnd(HWND window)
{
    SetCommandWindow(window);
    return S_OK;
}

// The windows keep their style: the presentation was chosen by Initialize.
HRESULT CEnumDisplayCtrl::SetHandling(VARIANT handling)
{
    CBaseDisplayCtrl::SetHandling(handling);
    return S_OK;
}

HRESULT CEnumDisplayCtrl::GetStateIconMode(LONG* mode)
{
    if (mode)
        *mode = 0;
    return S_OK;
}

HRESULT CEnumDisplayCtrl::SetDisplayDlg(IUnknown* dialog)
{
    SetContainer(dialog);
    return S_OK;
}

HRESULT CEnumDisplayCtrl::KeepHandling()
{
    m_handlingFromHost = true;
    return S_OK;
}

HRESULT CEnumDisplayCtrl::SetConfirmation(VARIANT_BOOL confirm)
{
    m_commitOnEnter = confirm != 0;
    return S_OK;
}

HRESULT CEnumDisplayCtrl::GetExtraState(LONG* state)
{
    if (state)
        *state = 0;
    return E_FAIL;
}

HRESULT CEnumDisplayCtrl::SetPresentationName(BSTR name)
{
    m_presentationName = std::u16string(View(name));
    return S_OK;
}

HRESULT CEnumDisplayCtrl::CalcLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth, LONG* controlX,
                                     LONG* unitX, LONG* totalWidth)
{
    display::SRowLayout layout;
    CBaseDisplayCtrl::CalcLayout(labelWidth, controlWidth, unitWidth, layout);
    if (controlX)
        *controlX = layout.controlX;
    if (unitX)
        *unitX = layout.unitX;
    if (totalWidth)
        *totalWidth = layout.totalWidth;
    return S_OK;
}

HRESULT CEnumDisplayCtrl::GetLayoutWidths(LONG* labelWidth, LONG* controlWidth, LONG* unitWidth, LONG* height)
{
    const display::SRowSizes& needed = NeededSizes();
    if (labelWidth)
        *labelWidth = needed.label;
    if (controlWidth)
        *controlWidth = needed.value;
    if (unitWidth)
        *unitWidth = needed.unit;
    if (height)
        *height = needed.height;
    return S_OK;
}

// The faces' members this control has no use for.
HRESULT CEnumDisplayCtrl::SetStateIconMode(LONG) { return S_OK; }
HRESULT CEnumDisplayCtrl::SetFormat(BSTR) { return S_OK; }
HRESULT CEnumDisplayCtrl::SetDisplayStyle(LONG) { return S_OK; }
HRESULT CEnumDisplayCtrl::SetExtraValues(VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT)
{
    return S_OK;
}
HRESULT CEnumDisplayCtrl::OnConnectionStatusChange(BSTR, LONG) { return S_OK; }
HRESULT CEnumDisplayCtrl::SetFunctionID(LONG) { return S_OK; }
HRESULT CEnumDisplayCtrl::SetValidity(LONG) { return S_OK; }
HRESULT CEnumDisplayCtrl::TransparentUpdate(LONG, VARIANT) { return S_OK; }
HRESULT CEnumDisplayCtrl::LockGUI() { return S_OK; }
HRESULT CEnumDisplayCtrl::UnlockGUI() { return S_OK; }

HRESULT CEnumDisplayCtrl::Disconnect()
{
    m_observersEnabled = false;
    m_valueItem.DisconnectObservers();
    for (display::CDisplayItem* item : {&m_unitItem, &m_statusItem, &m_enumItem, &m_extEnumItem, &m_labelRefItem})
        item->DisconnectObservers();
    UnregisterCallbacks();
    return S_OK;
}

HRESULT CEnumDisplayCtrl::EnableObservers(LONG)
{
    if (!m_initialised)
        return S_OK;
    const LONG row = QRStatus::GetStatus();
    m_valueItem.SelectRow(row);
    for (display::CDisplayItem* item : {&m_unitItem, &m_statusItem, &m_enumItem, &m_extEnumItem, &m_labelRefItem})
        item->SelectRow(row);
    Repaint();
    m_observersEnabled = true;
    return S_OK;
}

HRESULT CEnumDisplayCtrl::EnableSizeNotification(LONG enable)
{
    const bool wasOn = m_layoutNotify;
    m_layoutNotify = enable != 0;
    if (!wasOn && m_layoutNotify)
        CheckSize();
    return S_OK;
}

// ---------------------------------------------------------------- enumeration

HRESULT CEnumDisplayCtrl::SetEnumeration(VARIANT enumeration)
{
    return display::GuardedEntry(kSource, [&]() -> HRESULT {
        if (m_editPending)
            return 1;
        if (m_valueItem.SetValidEnumerations(enumeration, m_enumerationAttribute) != S_OK)
            return 1;
        m_savedEnumeration = plat::CVariant(enumeration);
        ResetPresentation();
        RebuildEntries();
        ShowValue(m_currentValue);
        return S_OK;
    });
}

HRESULT CEnumDisplayCtrl::SetExtEnumeration(VARIANT enumeration)
{
    return SetEnumeration(enumeration);
}

void CEnumDisplayCtrl::ResetPresentation()
{
    const LONG type = GetControlType();
    if (type == kListType) {
        SendToValueWindow(LB_RESETCONTENT);
        UseListMessages();
    } else if (IsButtonGroup()) {
        m_buttons.clear();
    } else if (IsWritable()) {
        SendToValueWindow(CB_RESETCONTENT);
        UseComboMessages();
    } else {
        m_setCurSelMessage = m_addStringMessage = m_setItemDataMessage = -1;
    }
}

// Buttons made for a new enumeration are as wide as its widest entry; the
// entries are measured here too, since a first enumeration may come after
// an Initialize that had none to measure.
void CEnumDisplayCtrl::RebuildEntries()
{
    const std::vector<display::EnumEntry>& entries = m_valueItem.GetEnumList().ValidEntries();
    for (const display::EnumEntry& entry : entries)
        m_maxTextWidth = std::max(m_maxTextWidth, MeasureEntry(entry.label));
    LONG rowTop = m_valueRect.top;
    for (const display::EnumEntry& entry : entries) {
        if (IsButtonGroup()) {
            if (!hWnd())
                return;
            const RECT place{m_valueRect.left, rowTop, m_valueRect.left + m_maxTextWidth, rowTop + m_rowHeight};
            std::unique_ptr<CDtmRadioCtrl> button = MakeButton(entry.label, place, place, m_buttons.empty());
            if (!IsWritable()) {
                button->SetReadOnlyLook();
                button->MoveStatic(OffsetRect(place, 20, 3));
            }
            m_buttons.push_back(std::move(button));
            rowTop += m_rowHeight;
            m_valueRect.bottom = rowTop;
            CheckSizeAndNotify();
        } else {
            const LRESULT index = SendFill(m_addStringMessage, 0, reinterpret_cast<LPARAM>(entry.label.c_str()));
            SendFill(m_setCurSelMessage, static_cast<WPARAM>(index), 0);
        }
    }
}

// ---------------------------------------------------------------- value

HRESULT CEnumDisplayCtrl::Update(LONG, VARIANT value)
{
    return display::GuardedEntry(kSource, [&]() -> HRESULT {
        plat::CVariant number;
        if (FAILED(number.ChangeType(VT_I4, &value)))
            return S_OK;
        m_currentValue = number.lVal;
        ShowValue(m_currentValue);
        return S_OK;
    });
}

// Selects the entry holding the value: the row of a list or drop-down
// list, the text of the static, the radio button, or every check box whose
// bit is set.
void CEnumDisplayCtrl::ShowValue(LONG value)
{
    const std::vector<display::EnumEntry>& entries = m_valueItem.GetEnumList().ValidEntries();
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [value](const display::EnumEntry& entry) { return entry.value == value; });
    const LONG index = found == entries.end() ? -1 : static_cast<LONG>(found - entries.begin());
    if (IsButtonGroup()) {
        for (std::size_t i = 0; i < m_buttons.size() && i < entries.size(); ++i) {
            const bool checked = GetControlType() == kCheckBoxType ? (entries[i].value & value) != 0
                                                                    : static_cast<LONG>(i) == index;
            SendMessageW(m_buttons[i]->GetButtonWindow(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    } else if (m_setCurSelMessage >= 0) {
        SendFill(m_setCurSelMessage, static_cast<WPARAM>(index), 0);
    } else if (m_valueWindow) {
        SetWindowTextLiteral(m_valueWindow, found == entries.end() ? std::u16string_view() : found->label);
    }
    Repaint();
}

// ---------------------------------------------------------------- unit and label

HRESULT CEnumDisplayCtrl::SetUnit(BSTR unit)
{
    return display::GuardedEntry(kSource, [&]() -> HRESULT {
        const std::u16string_view text = View(unit);
        if (text == m_unitText)
            return S_OK;
        m_unitText = std::u16string(text);
        m_unitLink.SetText(m_valueItem.LocalizeText(m_unitText));
        CheckSizeAndNotify();
        Repaint();
        return S_OK;
    });
}

HRESULT CEnumDisplayCtrl::SetLabelRef(BSTR labelRef)
{
    return display::GuardedEntry(kSource, [&]() -> HRESULT {
        std::u16string key(display::Trimmed(View(labelRef)));
        if (key.empty())
            key = m_lastLabelRefKey;
        if (key.empty())
            return S_OK;
        m_lastLabelRefKey = key;
        const auto found = m_labelRefList.find(key);
        if (found == m_labelRefList.end())
            return S_OK;
        const display::SLabelRef& reference = found->second;
        m_labelLink.SetText(reference.label.empty() ? reference.label : reference.label + u": ");
        SetLabelTip(reference.tooltip);
        if (CheckSize())
            NotifyContainer();
        else
            Repaint();
        return S_OK;
    });
}

// ---------------------------------------------------------------- language

HRESULT CEnumDisplayCtrl::OnLanguageIDChange(IUnknown* presentation)
{
    return display::GuardedEntry(kSource, [&]() -> HRESULT {
        m_hintText = GetModelText(kPressEnterKey);
        m_valueItem.ReadLanguage(presentation);
        m_unitLink.SetText(m_valueItem.LocalizeText(m_unitText));
        if (display::QueryOptional<IGuiModel>(presentation))
            ApplyLanguage(presentation);
        ShowValue(m_currentValue);
        CheckSizeAndNotify();
        Repaint();
        return S_OK;
    });
}

void CEnumDisplayCtrl::ApplyLanguage(IUnknown* presentation)
{
    const std::u16string name = m_valueItem.GetVariableName();
    const LONG parType = GetParType();
    const HRESULT info = display::GuardedEntry(kSource, [&] {
        return m_valueItem.QueryItemInfo(name, parType, presentation);
    });
    if (m_savedEnumeration.vt != VT_EMPTY)
        SetEnumeration(m_savedEnumeration);
    if (info == S_OK)
        ResetTexts();
    AddTranslatedEntries();

    m_valueItem.QueryItemTexts(name, m_valueItem.GetName2(), m_valueItem.GetName3(), parType, presentation);
    m_valueItem.QueryHelp(presentation);
    const bool helpOff = IsDeviceHelpSwitchedOff(m_presentationName);
    const display::SHelpData& help = m_valueItem.GetHelpData();
    if (m_valueItem.HasLabelReference()) {
        m_valueItem.QueryLabelRefList(name, presentation, m_labelRefList);
        SetLabelRef(nullptr);
        return;
    }
    m_labelLink.EnableLink(helpOff ? std::u16string_view() : std::u16string_view(help.program),
                           helpOff ? std::u16string_view() : std::u16string_view(help.command), help.kind,
                           m_valueItem.GetSDKManager());
    const std::u16string& label = m_valueItem.GetItemText2();
    m_labelLink.SetText(label.empty() ? label : label + u": ");
    GetLabelTip().SetToolText(m_valueItem.GetItemText3());
}

// The static presentation keeps the drop-down list's messages after a
// language change, as the list of entries it shows is rebuilt alike.
void CEnumDisplayCtrl::ResetTexts()
{
    if (GetControlType() == kListType) {
        SendToValueWindow(LB_RESETCONTENT);
        UseListMessages();
    } else if (!IsButtonGroup()) {
        SendToValueWindow(CB_RESETCONTENT);
        UseComboMessages();
    }
}

void CEnumDisplayCtrl::AddTranslatedEntries()
{
    const std::vector<display::EnumEntry>& entries = m_valueItem.GetEnumList().ValidEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        m_maxTextWidth = std::max(m_maxTextWidth, MeasureEntry(entries[i].label));
        if (IsButtonGroup()) {
            if (i < m_buttons.size())
                m_buttons[i]->SetText(entries[i].label);
        } else {
            SendFill(m_addStringMessage, 0, reinterpret_cast<LPARAM>(entries[i].label.c_str()));
        }
    }
}

// ---------------------------------------------------------------- status sink

HRESULT CEnumDisplayCtrl::putArgument(VARIANT argument) { return PutAsyncValue(argument); }
HRESULT CEnumDisplayCtrl::getArgument(VARIANT* argument) { return GetAsyncValue(argument); }
HRESULT CEnumDisplayCtrl::putStatus(LONG status)
{
    SetAsyncStatus(status);
    return S_OK;
}
HRESULT CEnumDisplayCtrl::getStatus(LONG* status) { return GetAsyncStatus(status); }
HRESULT CEnumDisplayCtrl::putText(BSTR text) { return PutAsyncText(text); }
HRESULT CEnumDisplayCtrl::getText(BSTR* text) { return GetAsyncText(text); }
HRESULT CEnumDisplayCtrl::putValue(VARIANT value) { return PutAsyncData(value); }
HRESULT CEnumDisplayCtrl::getValue(VARIANT* value) { return GetAsyncData(value); }
HRESULT CEnumDisplayCtrl::putResult(VARIANT result)
{
    const HRESULT kept = PutAsyncResult(result);
    RequestIconCode(CEnumIconState::kRestore);
    return kept;
}
HRESULT CEnumDisplayCtrl::getResult(VARIANT* result) { return GetAsyncResult(result); }

// ---------------------------------------------------------------- layout

HRESULT CEnumDisplayCtrl::SetLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth)
{
    display::SRowSizes& given = GivenWidths();
    given.label = labelWidth;
    given.value = controlWidth;
    given.unit = unitWidth;
    if (!hWnd())
        return 1;
    HWND dialog = hWnd();
    RECT label = ClientRectOf(GetDlgItem(dialog, kLabelId));
    label.left = 0;
    label.right = labelWidth;
    RECT value = m_valueWindow ? ClientRectOf(m_valueWindow) : RECT{};
    value.left = labelWidth + 5;
    value.right = labelWidth + controlWidth + 5;
    RECT unit = ClientRectOf(GetDlgItem(dialog, kUnitId));
    unit.left = value.right + (unitWidth > 0 ? 5 : 0);
    unit.right = unit.left + unitWidth;
    RECT icon = ClientRectOf(GetDlgItem(dialog, kStatusIconId));
    icon.left = unit.right + 5;
    icon.right = unit.right + 21;

    m_labelLink.Move(label);
    MoveWindow(GetDlgItem(dialog, kStatusIconId), icon.left, icon.top, icon.right - icon.left,
               icon.bottom - icon.top, TRUE);
    m_unitLink.Move(unit);
    if (IsButtonGroup()) {
        PlaceButtons(value);
        return S_OK;
    }
    if (!m_valueWindow)
        return 1;
    const BOOL moved = MoveWindow(m_valueWindow, value.left, value.top, value.right - value.left,
                                  value.bottom - value.top, TRUE);
    return moved ? S_OK : 1;
}

// Buttons keep their rows; a read-only group's texts stand beside the
// greyed marks.
void CEnumDisplayCtrl::PlaceButtons(const RECT& value)
{
    for (const std::unique_ptr<CDtmRadioCtrl>& button : m_buttons) {
        RECT place = button->GetRect();
        place.left = value.left;
        place.right = value.right;
        button->MoveButton(place);
        if (!IsWritable()) {
            RECT text = place;
            text.right -= m_captionButtonWidth + 6;
            button->MoveStatic(OffsetRect(text, 20, 3));
        }
    }
}

bool CEnumDisplayCtrl::CheckSize()
{
    if (!m_layoutNotify)
        return false;
    display::SRowSizes minimum;
    GetMinimumSizes(minimum);
    LONG unitWidth = minimum.unit;
    LONG unitHeight = minimum.height;
    m_unitLink.GetTextSize(unitWidth, unitHeight);
    LONG labelWidth = minimum.label;
    LONG labelHeight = minimum.height;
    m_labelLink.GetTextSize(labelWidth, labelHeight);
    LONG entriesWidth = 0;
    m_valueItem.GetEnumTextWidth([this](std::u16string_view text) { return MeasureEntry(text); }, entriesWidth);
    const LONG height = std::max({minimum.height, unitHeight, labelHeight, m_valueRect.bottom});
    const LONG controlWidth = entriesWidth + m_captionButtonWidth + 6;

    const display::SRowSizes& given = GivenWidths();
    display::SRowSizes& needed = NeededSizes();
    bool changed = true;
    if (given.label >= labelWidth && height == needed.height)
        changed = given.unit < unitWidth || given.unit + given.value < unitWidth + controlWidth;
    needed = display::SRowSizes{.label = labelWidth, .value = controlWidth, .unit = unitWidth, .height = height};
    return changed;
}

void CEnumDisplayCtrl::CheckSizeAndNotify()
{
    if (CheckSize())
        NotifyContainer();
}

void CEnumDisplayCtrl::NotifyContainer()
{
    if (!m_layoutNotify || !m_dialogReady)
        return;
    if (IBaseDisplayDlg* container = GetContainer()) {
        container->UpdateLayout();
        Repaint();
    }
}

// ---------------------------------------------------------------- helpers

// Entries are measured in the font of the window that presents them (the
// drop-down list's for button groups, which have none).
LONG CEnumDisplayCtrl::MeasureEntry(std::u16string_view text) const
{
    HWND window = m_valueWindow ? m_valueWindow : (hWnd() ? GetDlgItem(hWnd(), kComboId) : nullptr);
    if (!window)
        return 0;
    HDC context = GetDC(window);
    if (!context)
        return 0;
    HGDIOBJ previous = SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    SIZE extent{};
    const std::u16string copy(text);
    GetTextExtentPoint32W(context, copy.c_str(), static_cast<int>(copy.size()), &extent);
    SelectObject(context, previous);
    ReleaseDC(window, context);
    return extent.cx;
}

void CEnumDisplayCtrl::Repaint()
{
    if (m_dialogReady && hWnd())
        InvalidateRect(hWnd(), nullptr, TRUE);
}

RECT CEnumDisplayCtrl::ClientRectOf(HWND window) const
{
    RECT place{};
    if (!window)
        return place;
    GetWindowRect(window, &place);
    POINT corners[2] = {{place.left, place.top}, {place.right, place.bottom}};
    ScreenToClient(hWnd(), &corners[0]);
    ScreenToClient(hWnd(), &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

} // namespace picklens
