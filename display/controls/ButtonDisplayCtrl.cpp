/*
 * Turns a dialog with a label, a push button and a status icon into a COM display control that
 * runs one device item. Initialize and OnLanguageIDChange query the item's texts and help through
 * m_valueItem, then size the row. A press, from a button click or from Enter in OnDialogMessage,
 * runs between EnterMenuObject and ExitMenuObject; focus changes enter and leave the menu object
 * too. Repaint and container layout do nothing until OnInitDialog sets m_dialogReady, so calls
 * made before the window exists only update state.
 */
#include "display/controls/ButtonDisplayCtrl.h"

#include "display/base/DisplayDialog.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ClassFactory.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

#include <algorithm>
#include <utility>

namespace presslens {

namespace {

constexpr std::u16string_view kSource = u"X27Gui.ButtonDisplayCtrl";
constexpr std::u16string_view kHyperlinksKey = u"EnableHyperlinksInMethods";

std::u16string_view View(BSTR text)
{
    return plat::BstrView(text);
}

} // namespace

plat::CDialogTemplate ButtonDisplayTemplate()
{
    plat::CDialogTemplate dialog = display::DisplayDialog(188, 13);
    display::AddStaticText(dialog, CButtonDisplayCtrl::kLabelId, u"-----------", RECT{4, 2, 60, 9});
    dialog.Add({.className = u"BUTTON",
                .id = CButtonDisplayCtrl::kButtonId,
                .text = u">>",
                .style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                .place = RECT{94, 0, 40, 13}});
    display::AddStatusIcon(dialog, CButtonDisplayCtrl::kStatusIconId, 0, 0, RECT{170, 1, 13, 11});
    return dialog;
}

CButtonDisplayCtrl::CButtonDisplayCtrl() : CStatusSinkCtrlObject(ButtonDisplayTemplate(), kSource) {}

CButtonDisplayCtrl::~CButtonDisplayCtrl()
{
    // ShowStatusCode loads each code's bitmap at most once, so one DeleteObject per cached entry
    // releases them all; a failed load is cached as null and skipped here.
    for (const auto& [code, bitmap] : m_statusBitmaps)
        if (bitmap)
            DeleteObject(bitmap);
}

plat::SClassEntry CButtonDisplayCtrl::ClassEntry()
{
    return DisplayClassEntry(CLSID_ButtonDisplayCtrl, kButtonDisplayCtrlProgId, LIBID_PRESSLENSLib,
                             &plat::CreateInstanceOf<CButtonDisplayCtrl>);
}

// ---------------------------------------------------------------- dialog

void CButtonDisplayCtrl::OnInitDialog()
{
    // Set first: Repaint and CheckSizeAndNotify stay silent until this flag is true.
    HWND dialog = hWnd();
    m_dialogReady = true;
    m_buttonKeys.SubclassDlgItem(dialog, kButtonId);
    m_buttonWindow = GetDlgItem(dialog, kButtonId);
    const RECT button = ClientRectOf(m_buttonWindow);
    m_buttonWidth = button.right - button.left;
    m_buttonHeight = button.bottom - button.top;
    HWND icon = AttachStatusIcon(dialog, kStatusIconId);
    m_labelLink.SubclassDlgItem(dialog, GetSharedFont(dialog), kLabelId, kLinkCursorId);
    m_labelLink.SetRect(ClientRectOf(GetDlgItem(dialog, kLabelId)));
    CreateTips(dialog, kLabelId, icon);
}

bool CButtonDisplayCtrl::OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam, LONG_PTR& result)
{
    // Focus coming in enters the item's menu object and focus going out leaves it; leaving also
    // resets the status icon to kIdleCode.
    switch (message) {
    case WM_SETFOCUS:
        NotifyFocus(m_buttonWindow);
        EnterMenuObject();
        result = 0;
        return true;
    case WM_KILLFOCUS:
        ExitMenuObject();
        result = 0;
        return true;
    case WM_COMMAND:
        // Only BN_CLICKED (notification code 0) from the button presses the item; any other
        // command goes to default handling.
        if (LOWORD(wParam) != kButtonId || HIWORD(wParam) != 0)
            return false;
        Click();
        result = 0;
        return true;
    case WM_CHAR:
        if (wParam == u'\r')
            PressByEnter();
        // Tab and Enter are reported handled with result 1, Enter only after the item has been
        // pressed; any other character goes to default handling with result 0.
        result = (wParam == u'\t' || wParam == u'\r') ? 1 : 0;
        return wParam == u'\t' || wParam == u'\r';
    case WM_TIMER:
        if (wParam == kReleaseTimerId) {
            ReleaseButton();
            result = 0;
            return true;
        }
        // Timers other than the release timer take the WM_SETCURSOR path to RelayEvent, which
        // decides whether they count as handled.
        [[fallthrough]];
    case WM_SETCURSOR: {
        BOOL handled = FALSE;
        result = RelayEvent(message, wParam, lParam, handled);
        return handled != FALSE;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------- binding

HRESULT CButtonDisplayCtrl::Initialize(BSTR name, BSTR text2, BSTR text3, LONG, BSTR, BSTR, IUnknown* model,
                                       IUnknown* manager, IUnknown* processing, LONG status)
{
    // The order matters: the language and item type are read before the texts, the help before
    // EnableHelpLink reads its data, and the label is shown before CheckSize measures it.
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        const std::u16string variable(View(name));
        const plat::CComPtr<IUnknown> heldModel(model);
        const plat::CComPtr<ISDKManager> sdkManager = plat::QueryOptional<ISDKManager>(manager);
        m_initialised = true;
        SetGuiModel(model);
        if (hWnd())
            SetWindowTextW(hWnd(), variable.c_str());
        QRStatus::SetStatus(status);

        m_valueItem.ReadLanguage(model);
        m_valueItem.QueryItemType(variable, GetParType(), model);
        m_valueItem.QueryItemTexts(variable, View(text2), View(text3), GetParType(), model);
        m_valueItem.QueryHelp(model);

        m_showBlockLabel = GetGuiModel() && IsSettingEnabled(kShowBlockLabelKey);
        EnableHelpLink(model, sdkManager.Get());
        ApplyHandling();
        ShowItemLabel(m_labelLink, m_valueItem);
        SetLabelTip(m_valueItem.GetItemText3());

        m_valueItem.SetKind(kValidityKind);
        // The observer is connected only while the item has no SDK manager, with the control
        // itself as the ISDKObserverCallback sink, so Update repaints when the validity changes.
        if (!m_valueItem.GetSDKManager()) {
            plat::CComPtr<ISDKObserverCallback> sink;
            QueryInterface(ISDKObserverCallback::kIid, sink.OutVoid());
            m_valueItem.ConnectObserver(variable, sdkManager.Get(), sink.Get(), status);
        }
        CheckSize();
        m_valueItem.SetDDProcessing(processing);
        return S_OK;
    });
}

// The label links to the device help only where the model allows links in
// methods; otherwise the label has no tip either.
void CButtonDisplayCtrl::EnableHelpLink(IUnknown* presentation, ISDKManager* manager)
{
    // All three conditions must hold: the presentation answers IGuiModel, the hyperlinks setting
    // is on, and device help is not switched off for this presentation.
    const bool withModel = plat::QueryOptional<IGuiModel>(presentation).Get() != nullptr;
    if (withModel && IsSettingEnabled(kHyperlinksKey) && !IsDeviceHelpSwitchedOff(GetPresentationName())) {
        const display::SHelpData& help = m_valueItem.GetHelpData();
        m_labelLink.EnableLink(help.program, help.command, help.kind, manager);
    } else {
        GetLabelTip().Destroy();
    }
}

void CButtonDisplayCtrl::SetLabelTip(std::u16string tip)
{
    SetItemLabelTip(m_valueItem, m_showBlockLabel, std::move(tip));
}

HRESULT CButtonDisplayCtrl::OnLanguageIDChange(IUnknown* presentation)
{
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        // The names stored by Initialize are queried again in the new language; the link, label
        // and tip are then rebuilt, and a container is told if the row's needed widths changed.
        m_valueItem.ReadLanguage(presentation);
        const std::u16string name = m_valueItem.GetVariableName();
        const std::u16string name2 = m_valueItem.GetName2();
        const std::u16string name3 = m_valueItem.GetName3();
        m_valueItem.QueryItemTexts(name, name2, name3, GetParType(), presentation);
        m_valueItem.QueryHelp(presentation);
        EnableHelpLink(presentation, m_valueItem.GetSDKManager());
        ShowItemLabel(m_labelLink, m_valueItem);
        SetLabelTip(m_valueItem.GetItemText3());
        CheckSizeAndNotify();
        Repaint();
        return S_OK;
    });
}

// ---------------------------------------------------------------- pressing

void CButtonDisplayCtrl::EnterMenuObject()
{
    m_valueItem.EnterMenuObject(QRStatus::GetStatus());
}

void CButtonDisplayCtrl::ExitMenuObject()
{
    m_valueItem.ExitMenuObject(QRStatus::GetStatus());
    ShowStatusCode(kIdleCode);
    Repaint();
}

void CButtonDisplayCtrl::Click()
{
    // A click enters, runs and leaves the menu object itself, without relying on the focus
    // messages to do it.
    NotifyFocus(m_buttonWindow);
    EnterMenuObject();
    Press();
    ExitMenuObject();
}

void CButtonDisplayCtrl::Press()
{
    // Items of kHostHandledType (4) go to the host's command window, if there is one. SendMessageW
    // returns only after the host has handled the message, so the name's buffer stays valid for as
    // long as the host needs it.
    if (GetParType() == kHostHandledType) {
        if (HWND commands = GetCommandWindow()) {
            const std::u16string name = m_valueItem.GetVariableName();
            SendMessageW(commands, WM_COMMAND, ID_DISPLAY_BUTTON_COMMAND, reinterpret_cast<LPARAM>(name.c_str()));
        }
    } else {
        // Otherwise the status is set to 1 first, and the item runs with this control as its
        // ISDKAsyncStatus sink.
        putStatus(1);
        m_valueItem.ExecuteMenuObject(plat::CVariant(), QRStatus::GetStatus(),
                                      static_cast<ISDKAsyncStatus*>(this));
    }
    Repaint();
}

// The button shows pressed for a moment on the loop's clock; the thread
// goes on meanwhile.
void CButtonDisplayCtrl::PressByEnter()
{
    // The button shows pressed before the item runs; the release timer, handled in
    // OnDialogMessage, clears that state kPressedDisplayMs (100 ms) later.
    if (m_buttonWindow)
        SendMessageW(m_buttonWindow, BM_SETSTATE, TRUE, 0);
    Repaint();
    EnterMenuObject();
    Press();
    ExitMenuObject();
    if (hWnd())
        SetTimer(hWnd(), kReleaseTimerId, kPressedDisplayMs, nullptr);
}

void CButtonDisplayCtrl::ReleaseButton()
{
    if (hWnd())
        KillTimer(hWnd(), kReleaseTimerId);
    if (m_buttonWindow)
        SendMessageW(m_buttonWindow, BM_SETSTATE, FALSE, 0);
}

// ---------------------------------------------------------------- the faces

HRESULT CButtonDisplayCtrl::Disconnect()
{
    Repaint();
    m_valueItem.DisconnectObservers();
    return S_OK;
}

HRESULT CButtonDisplayCtrl::EnableObservers(LONG)
{
    if (!m_initialised)
        return S_OK;
    m_valueItem.SelectRow(QRStatus::GetStatus());
    Repaint();
    return S_OK;
}

HRESULT CButtonDisplayCtrl::SetLabel(BSTR label)
{
    m_labelLink.SetText(RowLabel(View(label), display::EEmptyLabel::kNothing));
    Repaint();
    return S_OK;
}

HRESULT CButtonDisplayCtrl::SetValue(BSTR value)
{
    // The value becomes the button's caption; the row's size is then rechecked, and a container is
    // notified if it changed.
    if (m_buttonWindow)
        SetWindowTextLiteral(m_buttonWindow, View(value));
    CheckSizeAndNotify();
    return S_OK;
}

HRESULT CButtonDisplayCtrl::SetStatus(VARIANT status)
{
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        // The code SetStateInfo returns picks the icon bitmap; a 0 shows as kIdleCode.
        ShowStatusCode(SetStateInfo(&m_valueItem, status));
        return S_OK;
    });
}

HRESULT CButtonDisplayCtrl::SetObjectText(IUnknown* object, BSTR text, LONG index)
{
    m_valueItem.SetObjectText(object, text, index);
    return S_OK;
}

HRESULT CButtonDisplayCtrl::SetHandling(VARIANT handling)
{
    CBaseDisplayCtrl::SetHandling(handling);
    ApplyHandling();
    return S_OK;
}

void CButtonDisplayCtrl::ApplyHandling()
{
    // Not writable disables the button and drops it from the tab order; read-write and write-only
    // enable it and restore the tab stop; any other handling value leaves the style as it was.
    if (m_buttonWindow) {
        const LONG editable = IsEditable();
        LONG_PTR style = GetWindowLongPtrW(m_buttonWindow, GWL_STYLE);
        if (editable == display::kHandlingNotWritable)
            style = (style | WS_DISABLED) & ~static_cast<LONG_PTR>(WS_TABSTOP);
        else if (editable == display::kHandlingReadWrite || editable == display::kHandlingWriteOnly)
            style = (style & ~static_cast<LONG_PTR>(WS_DISABLED)) | WS_TABSTOP;
        SetWindowLongPtrW(m_buttonWindow, GWL_STYLE, style);
    }
    Repaint();
}

HRESULT CButtonDisplayCtrl::EnableSizeNotification(LONG enable)
{
    // Only a switch from off to on triggers a size check: enabling twice checks once, and
    // disabling checks nothing.
    const bool wasOn = m_layoutNotify;
    m_layoutNotify = enable != 0;
    if (!wasOn && m_layoutNotify)
        CheckSize();
    return S_OK;
}

HRESULT CButtonDisplayCtrl::Update(LONG, VARIANT)
{
    Repaint();
    return S_OK;
}

// ---------------------------------------------------------------- status icon

WORD CButtonDisplayCtrl::StatusBitmapId(LONG code)
{
    // Only codes 1, 2 and 15 have their own bitmaps; every other code, kIdleCode 4 and 0 included,
    // gets the default one.
    switch (code) {
    case 1:
        return 202;
    case 2:
        return 205;
    case 15:
        return 203;
    default:
        return 208;
    }
}

void CButtonDisplayCtrl::ShowStatusCode(LONG code)
{
    if (code == 0)
        code = kIdleCode;
    m_lastStatusCode = code;
    // A code's bitmap is loaded on its first use and cached with its resource id; for example,
    // showing code 2 twice loads resource 205 only once.
    if (!m_statusBitmaps.contains(code)) {
        const WORD id = StatusBitmapId(code);
        m_statusBitmaps[code] = LoadBitmapW(plat::ThisModuleInstance(), MAKEINTRESOURCEW(id));
        m_statusBitmapIds[code] = id;
    }
    Repaint();
}

// ---------------------------------------------------------------- layout

// The row has no unit.
HRESULT CButtonDisplayCtrl::GetLayoutWidths(LONG* labelWidth, LONG* controlWidth, LONG* unitWidth, LONG* height)
{
    display::SRowSizes needed = NeededSizes();
    needed.unit = 0;
    return AnswerWidths(needed, labelWidth, controlWidth, unitWidth, height);
}

HRESULT CButtonDisplayCtrl::SetLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth)
{
    display::SRowSizes& given = GivenWidths();
    given.label = labelWidth;
    given.value = controlWidth;
    given.unit = unitWidth;
    if (!hWnd())
        return S_OK;
    RECT label = ClientRectOf(GetDlgItem(hWnd(), kLabelId));
    label.left = 0;
    label.right = labelWidth;
    m_labelLink.Move(label);
    const RECT button = ClientRectOf(m_buttonWindow);
    // The button starts 5 pixels after the label and keeps its top and height; with labelWidth 120
    // and controlWidth 80 it spans x 125 to 205.
    MoveWindow(m_buttonWindow, labelWidth + 5, button.top, controlWidth, button.bottom - button.top, TRUE);
    return S_OK;
}

bool CButtonDisplayCtrl::CheckSize()
{
    if (!m_layoutNotify)
        return false;
    display::SRowSizes minimum;
    GetMinimumSizes(minimum);
    LONG labelWidth = minimum.label;
    LONG labelHeight = minimum.height;
    // labelWidth and labelHeight start at the minimum sizes and are passed to GetTextSize by
    // reference.
    m_labelLink.GetTextSize(labelWidth, labelHeight);
    const RECT button = ClientRectOf(m_buttonWindow);
    const RECT label = hWnd() ? ClientRectOf(GetDlgItem(hWnd(), kLabelId)) : RECT{};
    const LONG buttonWidth = button.right - button.left;
    // The height is the largest of the text height, the minimum height and the bottoms of the
    // label and the button; without a window the label's bottom counts as 0.
    const LONG height = std::max({labelHeight, minimum.height, label.bottom, button.bottom});
    return TakeNeededSizes({.label = labelWidth, .value = buttonWidth, .unit = 0, .height = height});
}

void CButtonDisplayCtrl::CheckSizeAndNotify()
{
    // The container lays out again only when the needed sizes changed and the dialog exists; the
    // control repaints only when there is a container.
    if (!CheckSize() || !m_dialogReady)
        return;
    if (IBaseDisplayDlg* container = GetContainer()) {
        container->UpdateLayout();
        Repaint();
    }
}

void CButtonDisplayCtrl::Repaint()
{
    // The whole client area is invalidated with its background erased, but only after OnInitDialog
    // and only while the window exists.
    if (m_dialogReady && hWnd())
        InvalidateRect(hWnd(), nullptr, TRUE);
}

} // namespace presslens
