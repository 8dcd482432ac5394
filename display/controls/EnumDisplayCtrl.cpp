/*
 * Shows one enumerated value of a device model in a single row, as a list box, a drop-down list, a
 * read-only static or a group of radio buttons or check boxes, chosen by the control type and
 * built on the dialog template below. Initialize binds the model: Bind queries the item, picks and
 * fills the presentation, and connects the observer and the unit, status, label-reference and
 * enumeration callbacks. Values arrive through Update, ReceiveValue, PresentValue and SelectValue.
 * A user's pick goes through BeginEdit and CommitEdit, which writes asynchronously with this
 * object as the status sink, and ends in FinishWrite. The flags m_editPending, m_writeInProgress,
 * m_showingOwnValue and m_forceRefresh decide which incoming values reach the screen while an edit
 * or write runs. SetLayout, CheckSize and NotifyContainer keep the row's sizes in step with its
 * container.
 */
#include "display/controls/EnumDisplayCtrl.h"

#include "display/base/DisplayDialog.h"
#include "display/base/LinkWindow.h"
#include "display/base/WideText.h"
#include "display/controls/StaticCallback.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

#include <algorithm>
#include <utility>

namespace picklens {

namespace {

using valuelens::kStaticStatusCallbackProgId;
using valuelens::kStaticUnitCallbackProgId;
using valuelens::ReleaseCallback;

// Passed to the base class and to each AutomationEntryPoint call in this file.
constexpr std::u16string_view kSource = u"X27Gui.EnumDisplayCtrl";
// GetModelText looks this key up for the hint shown while a pick waits for Enter; it is read again
// on a language change.
constexpr std::u16string_view kPressEnterKey = u"toolInfoPressEnter";
// The characters the row acts on; 37 to 40 move within a button group.
constexpr WPARAM kEnterCharacter = u'\r';
constexpr WPARAM kEscapeCharacter = 27;
constexpr WPARAM kPreviousLeft = 37;
constexpr WPARAM kPreviousUp = 38;
constexpr WPARAM kNextRight = 39;
constexpr WPARAM kNextDown = 40;

// The view refers to the BSTR's own storage, so callers copy it into a std::u16string wherever the
// text must outlive the call.
std::u16string_view View(BSTR text)
{
    return plat::BstrView(text);
}

// Returns a moved copy instead of changing the rectangle in place; for example {10, 0, 50, 12}
// moved by 20 and 3 gives {30, 3, 70, 15}, which is how read-only texts are set beside their
// marks.
RECT OffsetRect(RECT place, LONG dx, LONG dy)
{
    return RECT{place.left + dx, place.top + dy, place.right + dx, place.bottom + dy};
}

// Clears `cleared` before setting `set`, so a bit named in both ends up set; for example
// WS_VISIBLE | WS_DISABLED with set WS_VISIBLE | WS_TABSTOP and cleared WS_DISABLED becomes
// WS_VISIBLE | WS_TABSTOP. A null window, such as a missing dialog item, is skipped.
void SetStyle(HWND window, DWORD set, DWORD cleared)
{
    if (!window)
        return;
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    SetWindowLongPtrW(window, GWL_STYLE, (style & ~static_cast<LONG_PTR>(cleared)) | set);
}

} // namespace

// The RECTs given to the template hold left, top, width and height, as the unit's {179, 3, 37, 11}
// shows. The drop-down list, list box and read-only static share one place at 94, 1, and Bind
// decides which of them becomes the value window.
plat::CDialogTemplate EnumDisplayTemplate()
{
    plat::CDialogTemplate dialog = display::DisplayDialog(226, 48);
    display::AddStaticText(dialog, CEnumDisplayCtrl::kLabelId, u"Static Label", RECT{4, 3, 42, 11});
    display::AddStaticText(dialog, CEnumDisplayCtrl::kUnitId, u"", RECT{179, 3, 37, 11});
    // For a drop-down list the template height of 60 also covers the dropped list, not just the
    // closed box.
    dialog.Add({.className = u"COMBOBOX",
                .id = CEnumDisplayCtrl::kComboId,
                .text = u"",
                .style = CBS_DROPDOWNLIST | WS_VSCROLL,
                .place = RECT{94, 1, 66, 60}});
    display::AddStatusIcon(dialog, CEnumDisplayCtrl::kStatusIconId, WS_VISIBLE, 0, RECT{163, 2, 13, 11});
    dialog.Add({.className = u"LISTBOX",
                .id = CEnumDisplayCtrl::kListId,
                .text = u"",
                .style = LBS_NOTIFY | WS_BORDER | WS_VSCROLL,
                .place = RECT{94, 1, 66, 46}});
    display::AddStaticText(dialog, CEnumDisplayCtrl::kSpareStaticId, u"", RECT{4, 16, 8, 8});
    dialog.Add({.className = u"STATIC",
                .id = CEnumDisplayCtrl::kReadOnlyId,
                .text = u"",
                .style = WS_DISABLED | SS_LEFTNOWORDWRAP,
                .exStyle = WS_EX_STATICEDGE,
                .place = RECT{94, 1, 66, 13}});
    // This radio button only reserves the template's second line; the group's real buttons are
    // made at run time by MakeButton.
    dialog.Add({.className = u"BUTTON",
                .id = CEnumDisplayCtrl::kRadioTemplateId,
                .text = u"Radio1",
                .style = BS_AUTORADIOBUTTON,
                .place = RECT{94, 16, 39, 10}});
    return dialog;
}

// The base class builds the dialog from the template; no window exists until OnInitDialog runs.
CEnumDisplayCtrl::CEnumDisplayCtrl() : CStatusSinkCtrlObject(EnumDisplayTemplate(), kSource) {}

CEnumDisplayCtrl::~CEnumDisplayCtrl() = default;

// The class factory entry makes a new CEnumDisplayCtrl for each creation request under the
// control's class id and prog id.
plat::SClassEntry CEnumDisplayCtrl::ClassEntry()
{
    return DisplayClassEntry(CLSID_EnumDisplayCtrl, kEnumDisplayCtrlProgId, LIBID_PICKLENSLib,
                             &plat::CreateInstanceOf<CEnumDisplayCtrl>);
}

// ---------------------------------------------------------------- dialog

void CEnumDisplayCtrl::OnInitDialog()
{
    // Only the three value windows get the shared font here; the label and unit receive it through
    // SubclassDlgItem below.
    HWND dialog = hWnd();
    HFONT font = GetSharedFont(dialog);
    for (const int id : {kComboId, kListId, kReadOnlyId})
        SendMessageW(GetDlgItem(dialog, id), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // m_dialogReady gates Repaint, NotifyContainer and the hint, so none of them act before this
    // point.
    m_dialogReady = true;
    // The caption button width is taken as the allowance for a drop-down arrow in CheckSize and
    // PlaceButtons.
    m_captionButtonWidth = GetSystemMetrics(SM_CXSIZE);

    HWND icon = AttachStatusIcon(dialog, kStatusIconId);

    // Each link window keeps its own rectangle, taken from the static it subclasses.
    m_unitLink.SubclassDlgItem(dialog, font, kUnitId, kLinkCursorId);
    m_unitLink.SetRect(ClientRectOf(GetDlgItem(dialog, kUnitId)));
    m_labelLink.SubclassDlgItem(dialog, font, kLabelId, kLinkCursorId);
    m_labelLink.SetRect(ClientRectOf(GetDlgItem(dialog, kLabelId)));
    CreateTips(dialog, kLabelId, icon);
    m_comboKeys.SubclassDlgItem(dialog, kComboId, display::CEnterAsTab::kForwardLetters);
    m_listKeys.SubclassDlgItem(dialog, kListId);
    // Sets the starting icon through the icon state, which may decline to show it.
    RequestIconCode(0);
}

// ---------------------------------------------------------------- binding

// What Initialize was given.
struct CEnumDisplayCtrl::SBinding {
    // The three texts are copies, so the binding does not depend on the BSTRs after Initialize
    // copies them.
    std::u16string name = {};
    std::u16string text2 = {};
    std::u16string text3 = {};
    // Borrowed, like processing: used only while Bind runs.
    IUnknown* model = nullptr;
    // Holds a reference of its own; it is null when the given manager does not offer ISDKManager.
    plat::CComPtr<ISDKManager> manager = {};
    IUnknown* processing = nullptr;
    // Doubles as the row the value, unit, status and enumeration callbacks are connected for.
    LONG status = 0;
};

HRESULT CEnumDisplayCtrl::Initialize(BSTR name, BSTR text2, BSTR text3, LONG mode, BSTR text4, BSTR text5,
                                     IUnknown* model, IUnknown* manager, IUnknown* processing, LONG status)
{
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        // Keeps a reference on the model for the whole call, whatever SetGuiModel or Bind do with
        // it.
        const plat::CComPtr<IUnknown> heldModel(model);
        // Set before anything can return early, so EnableObservers acts even when no model is
        // bound.
        m_initialised = true;
        SetGuiModel(model);
        const SBinding binding{.name = std::u16string(View(name)),
                               .text2 = std::u16string(View(text2)),
                               .text3 = std::u16string(View(text3)),
                               .model = model,
                               .manager = plat::QueryOptional<ISDKManager>(manager),
                               .processing = processing,
                               .status = status};
        // The name reaches the window caption only once the window exists.
        if (hWnd())
            SetWindowTextW(hWnd(), binding.name.c_str());
        QRStatus::SetStatus(status);
        SetAccessMode(mode, std::u16string(View(text4)), std::u16string(View(text5)));
        // Without a usable model the row keeps its template look and the call still succeeds.
        if (!GetGuiModel())
            return S_OK;
        return Bind(binding);
    });
}

HRESULT CEnumDisplayCtrl::Bind(const SBinding& binding)
{
    const LONG parType = GetParType();
    // The language is read first, since the item texts and help queried next are taken in it.
    m_valueItem.ReadLanguage(binding.model);
    m_valueItem.QueryItemTexts(binding.name, binding.text2, binding.text3, parType, binding.model);
    m_valueItem.QueryHelp(binding.model);
    // A refused query leaves the presentation unprepared; the rest of the
    // row is still set up.
    const HRESULT info = plat::AutomationEntryPoint(kSource, [&] {
        return m_valueItem.QueryItemInfo(binding.name, parType, binding.model);
    });
    // A handling set by the host through KeepHandling before Initialize is not overwritten by the
    // item's access.
    if (!m_handlingFromHost)
        CBaseDisplayCtrl::SetHandling(plat::CVariant(m_valueItem.GetAccess()));
    m_showBlockLabel = IsSettingEnabled(kShowBlockLabelKey);
    m_enumerationAttribute = m_valueItem.GetItemAttribute();
    if (hWnd()) {
        // Without item info PreparePresentation is skipped and the value window stays unset, so
        // TakeValueRect falls back to the drop-down list's place.
        if (info == S_OK)
            PreparePresentation();
        TakeValueRect();
        const LONG entries = m_valueItem.GetEnumList().Count();
        // A button group takes one row per entry; for example 4 entries with a row height of 13
        // make the value rectangle 52 high.
        if (IsButtonGroup() && entries > 0) {
            m_valueRect.bottom = m_valueRect.top + entries * m_rowHeight;
            CheckSizeAndNotify();
        }
        AddEntries(binding);
    }
    ShowItemLabel(m_labelLink, m_valueItem);
    // With device help switched off the label link gets an empty program and command, so it opens
    // nothing.
    const bool helpOff = IsDeviceHelpSwitchedOff(GetPresentationName());
    const display::SHelpData& help = m_valueItem.GetHelpData();
    m_labelLink.EnableLink(helpOff ? std::u16string_view() : std::u16string_view(help.program),
                           helpOff ? std::u16string_view() : std::u16string_view(help.command), help.kind,
                           binding.manager.Get());
    SetLabelTip(m_valueItem.GetItemText3());
    m_valueItem.QueryLabelRefList(binding.name, binding.model, m_labelRefList);
    ConnectCallbacks(binding);
    m_hintText = GetModelText(kPressEnterKey);
    m_valueItem.SetDDProcessing(binding.processing);
    // Checked again at the end, since the label, unit and entries set above all change the needed
    // sizes.
    CheckSizeAndNotify();
    return S_OK;
}

// Read-write and write-only handling count as writable; any other handling shows the value
// read-only.
bool CEnumDisplayCtrl::IsWritable() const
{
    const LONG editable = IsEditable();
    return editable == display::kHandlingReadWrite || editable == display::kHandlingWriteOnly;
}

bool CEnumDisplayCtrl::IsButtonGroup() const
{
    return GetControlType() == kRadioType || GetControlType() == kCheckBoxType;
}

// A list is shown in every mode, enabled and in the tab order only when writable. A button group
// only hides the drop-down list and leaves m_valueWindow unset. Otherwise a writable row uses the
// drop-down list and a read-only one the static, whose fill messages are set to -1 so that
// SendFill does nothing.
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
        // The list is emptied here, since AddEntries fills it right after.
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
    // Moves the chosen window one pixel up, keeping its width and height.
    MoveWindow(m_valueWindow, place.left, place.top - 1, place.right - place.left, place.bottom - place.top, FALSE);
}

void CEnumDisplayCtrl::HideCombo()
{
    // Hidden, disabled and out of the tab order, so the dialog neither shows it nor tabs into it.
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
    // When a value window exists its rectangle becomes the value rectangle; a read-only static
    // lying above the dialog, with a negative screen top, takes the drop-down list's rectangle
    // instead. Only the branch without a value window sets the row height, from the drop-down
    // list's height.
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
    // Button rows start at the given label width plus 5 and are as wide as the given value width;
    // each text static lies 20 to the right and 3 lower. For example, with label 80, value 100,
    // row height 13 and a first top of 1, the first button is {85, 1, 185, 14}, its static {105,
    // 4, 205, 17}, and the next button starts at 14.
    const display::SRowSizes& given = GivenWidths();
    const RECT combo = ClientRectOf(GetDlgItem(hWnd(), kComboId));
    LONG rowTop = combo.top;
    for (const display::EnumEntry& entry : m_valueItem.GetEnumList().ValidEntries()) {
        m_maxTextWidth = std::max(m_maxTextWidth, MeasureEntry(entry.label));
        if (IsButtonGroup()) {
            const RECT place{given.label + 5, rowTop, given.label + given.value + 5, rowTop + m_rowHeight};
            const RECT staticPlace{place.left + 20, place.top + 3, place.right + 20, place.bottom + 3};
            // Only the first button carries WS_GROUP, which starts the group.
            std::unique_ptr<CDtmRadioCtrl> button = MakeButton(entry.label, place, staticPlace, m_buttons.empty());
            if (!IsWritable())
                button->SetReadOnlyLook();
            m_buttons.push_back(std::move(button));
            rowTop += m_rowHeight;
        } else if (m_valueWindow) {
            // Each list or drop-down string gets its enumeration value as item data and is
            // selected at once, so the last entry stays selected until a value arrives.
            const LRESULT index = SendFill(m_addStringMessage, 0, reinterpret_cast<LPARAM>(entry.label.c_str()));
            SendFill(m_setItemDataMessage, static_cast<WPARAM>(index), entry.value);
            SendFill(m_setCurSelMessage, static_cast<WPARAM>(index), 0);
        }
    }
}

// Does nothing while no value window is set, as for a button group.
void CEnumDisplayCtrl::SendToValueWindow(UINT message)
{
    if (m_valueWindow)
        SendMessageW(m_valueWindow, message, 0, 0);
}

// A message of -1 marks a presentation that takes no fill messages, and then -1 is returned, the
// same value LB_ERR and CB_ERR have.
LRESULT CEnumDisplayCtrl::SendFill(LONG message, WPARAM wParam, LPARAM lParam)
{
    if (message < 0 || !m_valueWindow)
        return -1;
    return SendMessageW(m_valueWindow, static_cast<UINT>(message), wParam, lParam);
}

std::unique_ptr<CDtmRadioCtrl> CEnumDisplayCtrl::MakeButton(std::u16string text, const RECT& place,
                                                            const RECT& staticPlace, bool first)
{
    // BS_NOTIFY makes the buttons send BN_SETFOCUS and BN_KILLFOCUS, which OnAnyCommand uses to
    // track the row's focus.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_NOTIFY;
    // Automatic buttons change their own check on a click; an automatic radio button also clears
    // the others of its group.
    style |= GetControlType() == kRadioType ? BS_AUTORADIOBUTTON : BS_AUTOCHECKBOX;
    if (first)
        style |= WS_GROUP;
    return std::make_unique<CDtmRadioCtrl>(hWnd(), std::move(text), style, place, staticPlace,
                                           GetSharedFont(hWnd()));
}

void CEnumDisplayCtrl::SetLabelTip(std::u16string tip)
{
    SetItemLabelTip(m_valueItem, m_showBlockLabel, std::move(tip));
}

// A callback class that cannot be created leaves its attribute unobserved.
void CEnumDisplayCtrl::ConnectCallbacks(const SBinding& binding)
{
    // The observer is connected only while the value item has no SDK manager yet, with this
    // object's ISDKObserverCallback as its sink.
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
    // The label-reference callback takes the row from QRStatus, which Initialize has set to the
    // same status before Bind runs.
    if (m_valueItem.HasLabelReference())
        ConnectCallback(kStaticStatusCallbackProgId, m_labelRefCallback, m_labelRefItem, binding,
                        QRStatus::GetStatus(),
                        [this](IStaticStatusCallback& callback) { callback.SetLabelRefWindow(Self()); });
    // At most one enumeration callback is connected, chosen by the item's attribute; any other
    // attribute connects neither.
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
    // Releases an earlier callback first, so reconnecting never keeps two objects.
    callback.Reset();
    if (FAILED(plat::CreateInstanceByName(progId, Callback::kIid, callback.OutVoid())) || !callback)
        return;
    // The window is registered before connecting, so the callback knows this control when it first
    // fires.
    registration(*callback);
    // A manager that does not know the status kind is asked for the plain one.
    const auto connect = [&] {
        return item.ConnectCallbackObject(binding.name, binding.manager.Get(), callback.Get(), row);
    };
    // Only the status item retries, once, with the fallback kind; a second failure is left as it
    // is.
    if (FAILED(connect()) && &item == &m_statusItem) {
        m_statusItem.SetKind(kStatusFallbackKind);
        connect();
    }
}

// Each callback object holds the control; registering no window breaks
// that cycle before the objects go.
void CEnumDisplayCtrl::UnregisterCallbacks()
{
    ReleaseCallback(m_unitCallback, [](IStaticUnitCallback& c) { c.SetUnitWindow(nullptr); });
    ReleaseCallback(m_statusCallback, [](IStaticStatusCallback& c) { c.SetStatusWindow(nullptr); });
    ReleaseCallback(m_enumCallback, [](IStaticStatusCallback& c) { c.SetEnumWindow(nullptr); });
    ReleaseCallback(m_extEnumCallback, [](IStaticStatusCallback& c) { c.SetExtEnumWindow(nullptr); });
    ReleaseCallback(m_labelRefCallback, [](IStaticStatusCallback& c) { c.SetLabelRefWindow(nullptr); });
}

// ---------------------------------------------------------------- status icon

void CEnumDisplayCtrl::RequestIconCode(LONG code)
{
    // The icon state weighs the code against the offline status and returns nothing when the icon
    // should stay as it is.
    const std::optional<LONG> shown = m_iconState.Request(code, QRStatus::GetStatus() == display::kOfflineStatus);
    if (!shown)
        return;
    GetStateIcon().SetState(*shown);
    Repaint();
}

HRESULT CEnumDisplayCtrl::SetStatus(VARIANT status)
{
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        // SetStateInfo reads the status into the value item and yields the icon code to request.
        RequestIconCode(SetStateInfo(&m_valueItem, status));
        return S_OK;
    });
}

// ---------------------------------------------------------------- the faces

HRESULT CEnumDisplayCtrl::SetType(LONG parameterType, LONG variableType, LONG controlType)
{
    // Only the types are stored; the presentation built from the earlier type stays until the row
    // is bound again.
    TakeTypes(parameterType, variableType, controlType);
    Repaint();
    return S_OK;
}

HRESULT CEnumDisplayCtrl::SetLabel(BSTR label)
{
    // An empty label shows nothing.
    m_labelLink.SetText(RowLabel(View(label), display::EEmptyLabel::kNothing));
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

// Must come before Initialize, since only Bind reads the flag.
HRESULT CEnumDisplayCtrl::KeepHandling()
{
    m_handlingFromHost = true;
    return S_OK;
}

HRESULT CEnumDisplayCtrl::SetConfirmation(VARIANT_BOOL confirm)
{
    // With confirmation a pick begins an edit that waits for Enter; without it each click or
    // selection is written at once.
    m_commitOnEnter = confirm != 0;
    return S_OK;
}

HRESULT CEnumDisplayCtrl::GetExtraState(LONG* state)
{
    // Always fails, with the state set to 0 when a pointer is given.
    if (state)
        *state = 0;
    return E_FAIL;
}

HRESULT CEnumDisplayCtrl::Disconnect()
{
    // Clearing m_observersEnabled keeps EndEdit from asking the disconnected items for their
    // values again.
    HideHint();
    m_observersEnabled = false;
    m_valueItem.DisconnectObservers();
    for (display::CDisplayItem* item : {&m_unitItem, &m_statusItem, &m_enumItem, &m_extEnumItem, &m_labelRefItem})
        item->DisconnectObservers();
    UnregisterCallbacks();
    return S_OK;
}

HRESULT CEnumDisplayCtrl::EnableObservers(LONG)
{
    // Before Initialize there are no items to select a row on.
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
    // Only a change from off to on checks the size, since CheckSize does nothing while
    // notification is off.
    const bool wasOn = m_layoutNotify;
    m_layoutNotify = enable != 0;
    if (!wasOn && m_layoutNotify)
        CheckSize();
    return S_OK;
}

// ---------------------------------------------------------------- enumeration

HRESULT CEnumDisplayCtrl::SetEnumeration(VARIANT enumeration)
{
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        // Returns S_FALSE (1) while an edit is pending; EndEdit later asks the observers again,
        // which delivers the enumeration anew.
        if (m_editPending)
            return 1;
        if (m_valueItem.SetValidEnumerations(enumeration, m_enumerationAttribute) != S_OK)
            return 1;
        // Kept so that ApplyLanguage can replay the enumeration after a language change.
        m_savedEnumeration = plat::CVariant(enumeration);
        ResetPresentation();
        RebuildEntries();
        ShowCurrentValue();
        return S_OK;
    });
}

HRESULT CEnumDisplayCtrl::SetExtEnumeration(VARIANT enumeration)
{
    // An extended enumeration is handled exactly like a plain one.
    return SetEnumeration(enumeration);
}

void CEnumDisplayCtrl::ResetPresentation()
{
    const LONG type = GetControlType();
    if (type == kListType) {
        SendToValueWindow(LB_RESETCONTENT);
        UseListMessages();
    } else if (IsButtonGroup()) {
        // Destroying the buttons also destroys their button and static windows.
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
    // m_maxTextWidth only grows; for entry widths 40, 65 and 52 after a smaller width it becomes
    // 65, and each new button is that wide.
    const std::vector<display::EnumEntry>& entries = m_valueItem.GetEnumList().ValidEntries();
    for (const display::EnumEntry& entry : entries)
        m_maxTextWidth = std::max(m_maxTextWidth, MeasureEntry(entry.label));
    LONG rowTop = m_valueRect.top;
    for (const display::EnumEntry& entry : entries) {
        if (IsButtonGroup()) {
            // Without a window no button can be made, so the rebuild stops there.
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
            // Run after each row, since every button lowers the value rectangle by one row height.
            CheckSizeAndNotify();
        } else {
            // Unlike AddEntries, no item data is set here; PickedValue reads values back from the
            // entry texts.
            const LRESULT index = SendFill(m_addStringMessage, 0, reinterpret_cast<LPARAM>(entry.label.c_str()));
            SendFill(m_setCurSelMessage, static_cast<WPARAM>(index), 0);
        }
    }
}

// ---------------------------------------------------------------- value

HRESULT CEnumDisplayCtrl::Update(LONG, VARIANT value)
{
    // The first argument is ignored; only the value counts.
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        ReceiveValue(value);
        return S_OK;
    });
}

// Showing a value from inside the control (the old value after a refused
// or failed write, the written one after a success) must reach the
// presentation even while the user's edit is pending, or the row would
// keep showing a pick the device never took.
void CEnumDisplayCtrl::ShowValue(LONG value)
{
    // m_forceRefresh lets a value equal to the last received one through, and m_showingOwnValue
    // lets it through a pending edit.
    m_forceRefresh = true;
    m_showingOwnValue = true;
    Update(0, plat::CVariant(value));
    m_showingOwnValue = false;
}

// Before any value arrived there is nothing to show again; showing the
// initial -1 would mark the row invalid.
void CEnumDisplayCtrl::ShowCurrentValue()
{
    // m_valueShown is set the first time ReceiveValue presents a value.
    if (m_valueShown)
        ShowValue(m_currentValue);
}

void CEnumDisplayCtrl::ReceiveValue(const VARIANT& value)
{
    // Values that cannot become a 4-byte integer are dropped after being counted as received.
    plat::CVariant number;
    const bool converted = SUCCEEDED(number.ChangeType(VT_I4, &value));
    // A value from the observer is noted even when it is ignored, so EndEdit knows to ask for it
    // again.
    if (!m_showingOwnValue)
        m_valueReceived = true;
    if (!converted || (m_editPending && !m_showingOwnValue))
        return;
    const LONG received = number.lVal;
    // For example, with 3 last received, another 3 is dropped unless forced, while a 5 goes on to
    // be shown.
    if (received == m_lastReceivedValue && !m_forceRefresh)
        return;
    m_forceRefresh = false;
    m_lastReceivedValue = received;
    const bool wasInvalid = m_iconState.IsValueInvalid();
    // While the drop-down list is open and no write runs, the current value coming again is not
    // shown, so the open list is left alone; the received value is still recorded above.
    if (m_dropDownOpen && !m_writeInProgress && received == m_currentValue)
        return;
    // Set while the value is shown, so that the selection messages it sends
    // cannot start a write; a write in progress stays in progress.
    const bool writing = m_writeInProgress;
    m_writeInProgress = true;
    PresentValue(received);
    m_currentValue = received;
    m_valueShown = true;
    const bool invalid = m_iconState.IsValueInvalid();
    // The icon changes only when validity actually flipped and the icon state is not locked.
    if (invalid != wasInvalid && !m_iconState.IsLocked())
        RequestIconCode(invalid ? CEnumIconState::kNoEntryMatches : CEnumIconState::kRestore);
    Repaint();
    m_writeInProgress = writing;
}

// Radio buttons show no mark for a value without entry; check boxes show
// its bits, and combined bits are no invalid value.
void CEnumDisplayCtrl::PresentValue(LONG value)
{
    // First every button gets a check from the bits; radio buttons are all cleared here, and
    // SelectValue then checks the one matching the value.
    const LONG type = GetControlType();
    if (IsButtonGroup()) {
        const std::vector<display::EnumEntry>& entries = m_valueItem.GetEnumList().ValidEntries();
        for (std::size_t i = 0; i < m_buttons.size() && i < entries.size(); ++i) {
            // For check boxes with entries 1, 2 and 4, the value 5 checks the first and last; an
            // entry whose value is 0 is checked for any value.
            const bool checked = type == kCheckBoxType && (entries[i].value & value) == entries[i].value;
            SendMessageW(m_buttons[i]->GetButtonWindow(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    if (SelectValue(value)) {
        m_iconState.SetValueInvalid(false);
        HideHint();
        if (m_iconState.GetLastCode() == kRestoredStatusCode)
            RequestIconCode(CEnumIconState::kRestore);
    } else if (type != kCheckBoxType) {
        m_iconState.SetValueInvalid(true);
    }
}

bool CEnumDisplayCtrl::SelectValue(LONG value)
{
    const display::CEnumList& list = m_valueItem.GetEnumList();
    // FindIndex gives -1 for a value without entry.
    const LONG index = list.FindIndex(value);
    if (IsListPresentation()) {
        // An index of -1 clears the list's selection.
        SendMessageW(m_valueWindow, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    } else if (IsComboPresentation()) {
        // The dropped list is closed first; only found indexes update m_comboSelection, the start
        // of the letter search.
        SendMessageW(m_valueWindow, CB_SHOWDROPDOWN, FALSE, 0);
        if (index >= 0)
            m_comboSelection = index;
        SendMessageW(m_valueWindow, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    } else if (IsButtonGroup()) {
        // The index is checked against the buttons, which can be fewer than the entries.
        if (index >= 0 && static_cast<std::size_t>(index) < m_buttons.size())
            SendMessageW(m_buttons[static_cast<std::size_t>(index)]->GetButtonWindow(), BM_SETCHECK, BST_CHECKED, 0);
    } else if (m_valueWindow) {
        std::u16string text;
        list.FindText(value, text);
        // The read-only static shows the entry's text, or nothing for a value without entry.
        SetWindowTextLiteral(m_valueWindow, index >= 0 ? std::u16string_view(text) : std::u16string_view());
    }
    CheckSizeAndNotify();
    return index >= 0;
}

bool CEnumDisplayCtrl::IsListPresentation() const
{
    return m_valueWindow && GetControlType() == kListType;
}

bool CEnumDisplayCtrl::IsComboPresentation() const
{
    // The drop-down list is recognised by its window, so the read-only static never counts as one.
    return m_valueWindow && hWnd() && m_valueWindow == GetDlgItem(hWnd(), kComboId);
}

// ---------------------------------------------------------------- editing

void CEnumDisplayCtrl::BeginEdit()
{
    // A second call during the same edit changes nothing.
    if (m_editPending)
        return;
    // The hint and the edit icon appear only when picks wait for Enter.
    if (m_commitOnEnter) {
        RequestIconCode(CEnumIconState::kEditBegun);
        if (m_dialogReady) {
            ShowHint();
            Repaint();
        }
    }
    m_editPending = true;
    // Cleared so that EndEdit asks again only for values that arrived during this edit.
    m_valueReceived = false;
}

// The observer delivers a value only when it changed; disabling and
// enabling the rows makes it deliver what it holds now, values and
// enumerations that were ignored while the edit was pending.
void CEnumDisplayCtrl::EndEdit()
{
    if (!m_editPending)
        return;
    m_editPending = false;
    if (m_observersEnabled && m_valueReceived)
        AskForValuesAgain();
}

void CEnumDisplayCtrl::AskForValuesAgain()
{
    // Only the value and the two enumeration items are asked again; unit, status and label
    // reference keep what they have.
    const LONG row = QRStatus::GetStatus();
    for (display::CDisplayItem* item :
         {static_cast<display::CDisplayItem*>(&m_valueItem), static_cast<display::CDisplayItem*>(&m_enumItem),
          static_cast<display::CDisplayItem*>(&m_extEnumItem)}) {
        item->DisableRow(row);
        item->EnableRow(row);
    }
}

void CEnumDisplayCtrl::CommitEdit()
{
    // A running write or a read-only row takes no new write.
    if (m_writeInProgress || !IsWritable())
        return;
    // Sent before the pick is read, so it goes out even when nothing is picked, as with no radio
    // button checked.
    putStatus(1);
    const std::optional<LONG> picked = PickedValue();
    if (!picked)
        return;
    // Stays set after a successful start until FinishWrite runs, which OnAsyncOutcome calls when
    // the outcome arrives.
    m_writeInProgress = true;
    if (m_commitOnEnter)
        RequestIconCode(CEnumIconState::kWriteStarted);
    m_pendingValue = *picked;
    const plat::CVariant written(m_pendingValue);
    // A nonzero return means the write was refused: the refused icon is shown, the current value
    // is shown again and the write ends at once.
    if (m_valueItem.ExecuteMenuObject(written, QRStatus::GetStatus(), static_cast<ISDKAsyncStatus*>(this)) != 0) {
        RequestIconCode(kWriteRefusedCode);
        ShowValue(m_currentValue);
        m_writeInProgress = false;
    }
    if (m_dialogReady) {
        HideHint();
        Repaint();
    }
}

void CEnumDisplayCtrl::FinishWrite(bool succeeded)
{
    // Outcomes with no write of this control running are ignored.
    if (!m_writeInProgress)
        return;
    // Runs while m_writeInProgress is still set, so the selection notifications caused by showing
    // the value start no new write; the value shown becomes the current value.
    ShowValue(succeeded ? m_pendingValue : m_currentValue);
    HideHint();
    Repaint();
    m_writeInProgress = false;
}

void CEnumDisplayCtrl::CancelEdit()
{
    std::u16string text;
    // Only a current value that has an entry text is restored: forcing a refresh and marking a
    // value received makes EndEdit ask the observers, whose answer then replaces the user's pick.
    if (!m_writeInProgress && m_valueItem.GetEnumList().FindText(m_currentValue, text) == 0) {
        m_forceRefresh = true;
        m_valueReceived = true;
        RequestIconCode(CEnumIconState::kRestore);
        if (m_dialogReady)
            HideHint();
    }
    // The edit ends even when nothing was restored.
    EndEdit();
}

// Radio buttons give their first checked entry, check boxes the bits of
// all checked ones (none checked writes 0), list and drop-down list the
// picked text.
std::optional<LONG> CEnumDisplayCtrl::PickedValue() const
{
    if (GetControlType() == kCheckBoxType) {
        // For example, checked boxes whose texts map to 1 and 4 give 5; a text without value adds
        // nothing.
        LONG bits = 0;
        for (const std::unique_ptr<CDtmRadioCtrl>& button : m_buttons)
            if (button->IsChecked())
                bits |= ValueOfText(button->GetText()).value_or(0);
        return bits;
    }
    if (GetControlType() == kRadioType) {
        for (const std::unique_ptr<CDtmRadioCtrl>& button : m_buttons)
            if (button->IsChecked())
                return ValueOfText(button->GetText());
        return std::nullopt;
    }
    if (IsListPresentation()) {
        // The buffer has room for the text and its terminating zero, which is cut off again before
        // the lookup.
        const LRESULT index = SendMessageW(m_valueWindow, LB_GETCURSEL, 0, 0);
        const LRESULT length = SendMessageW(m_valueWindow, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
        if (index < 0 || length < 0)
            return std::nullopt;
        std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
        SendMessageW(m_valueWindow, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        return ValueOfText(text);
    }
    // A drop-down list gives the text of its current selection through its window text.
    if (IsComboPresentation())
        return ValueOfText(plat::GetWindowTextString(m_valueWindow));
    return std::nullopt;
}

std::optional<LONG> CEnumDisplayCtrl::ValueOfText(std::u16string_view text) const
{
    LONG value = 0;
    // FindValue gives 0 when the text belongs to an entry; any other result yields no value.
    if (m_valueItem.GetEnumList().FindValue(text, value) != 0)
        return std::nullopt;
    return value;
}

// ---------------------------------------------------------------- hint

void CEnumDisplayCtrl::ShowHint()
{
    // The hint sits at the lower left corner of the status icon, in screen coordinates.
    const RECT icon = IconScreenRect();
    ShowHintWindow(true, hWnd(), icon.left, icon.bottom, m_hintText);
}

void CEnumDisplayCtrl::HideHint()
{
    ShowHintWindow(false, nullptr, 0, 0, {});
}

void CEnumDisplayCtrl::MoveHint()
{
    const RECT icon = IconScreenRect();
    // Called on WM_SIZE, so the hint follows the icon.
    GetHintWindow().MoveTo(icon.left, icon.bottom);
}

RECT CEnumDisplayCtrl::IconScreenRect() const
{
    // Without a window the rectangle stays empty.
    RECT icon{};
    if (hWnd())
        GetWindowRect(GetDlgItem(hWnd(), kStatusIconId), &icon);
    return icon;
}

// ---------------------------------------------------------------- focus and messages

void CEnumDisplayCtrl::EnterMenuObject()
{
    // The value item is told the current row, as set through QRStatus.
    m_valueItem.EnterMenuObject(QRStatus::GetStatus());
}

void CEnumDisplayCtrl::ExitMenuObject()
{
    m_valueItem.ExitMenuObject(QRStatus::GetStatus());
}

// Moving between the check boxes of one row is no leaving.
void CEnumDisplayCtrl::LeaveRow(HWND gaining)
{
    if (GetControlType() == kCheckBoxType && IsGroupButton(gaining))
        return;
    ValueWindowLeft();
}

// While a write is in progress the menu object stays entered for it.
void CEnumDisplayCtrl::ValueWindowFocused()
{
    if (m_writeInProgress)
        return;
    NotifyFocus(m_valueWindow);
    EnterMenuObject();
}

void CEnumDisplayCtrl::ValueWindowLeft()
{
    if (m_writeInProgress)
        return;
    CancelEdit();
    ExitMenuObject();
}

bool CEnumDisplayCtrl::IsInsideControl(HWND window) const
{
    // IsChild also matches grandchildren, so any window inside the dialog counts.
    return hWnd() && (window == hWnd() || IsChild(hWnd(), window));
}

bool CEnumDisplayCtrl::IsGroupButton(HWND window) const
{
    // A null window is never a group button.
    return window && std::any_of(m_buttons.begin(), m_buttons.end(), [window](const auto& button) {
               return button->GetButtonWindow() == window;
           });
}

bool CEnumDisplayCtrl::OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam, LONG_PTR& result)
{
    switch (message) {
    // Asking for all keys makes Enter, Escape and the arrows reach the row instead of being used
    // by the dialog's navigation.
    case WM_GETDLGCODE:
        result = DLGC_WANTALLKEYS;
        return true;
    // Key-down messages are swallowed with result 0; the row acts on WM_CHAR in OnChar.
    case WM_KEYDOWN:
        result = 0;
        return true;
    case WM_CHAR:
        return OnChar(wParam, result);
    // Focus messages return false, so the dialog's own handling still runs after them.
    case WM_SETFOCUS:
        if (!m_writeInProgress)
            EnterMenuObject();
        return false;
    case WM_KILLFOCUS:
        LeaveRow(reinterpret_cast<HWND>(wParam));
        return false;
    case WM_COMMAND: {
        // The button notifications run for every command; the item's own
        // rows follow.
        OnAnyCommand(HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        const bool handled = LOWORD(wParam) == kComboId  ? OnComboCommand(HIWORD(wParam))
                             : LOWORD(wParam) == kListId ? OnListCommand(HIWORD(wParam))
                                                         : false;
        result = 0;
        return handled;
    }
    case WM_NOTIFY:
        return OnNotify(lParam, result);
    case WM_SIZE:
        MoveHint();
        return false;
    // The buttons are destroyed while the dialog still exists, each taking its own windows with
    // it.
    case WM_DESTROY:
        m_buttons.clear();
        return false;
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
    case WM_TIMER:
    case display::CLinkWindow::kParentMouseMessage: {
        // The tips watch these; the dialog handles them as ever.
        BOOL relayed = FALSE;
        // Whether the tips used the message is ignored; the dialog always goes on handling it.
        RelayEvent(message, wParam, lParam, relayed);
        return false;
    }
    default:
        return false;
    }
}

void CEnumDisplayCtrl::OnAnyCommand(WORD code, HWND sender)
{
    switch (code) {
    // A click enters the menu object unless a write holds it, begins an edit and, without
    // confirmation, writes at once.
    case BN_CLICKED:
        if (!m_writeInProgress)
            EnterMenuObject();
        BeginEdit();
        if (!m_commitOnEnter)
            CommitEdit();
        break;
    case BN_SETFOCUS:
        // The focus is reported with the button that received it.
        NotifyFocus(sender);
        break;
    case BN_KILLFOCUS:
        // Focus moving to another window inside the control, such as another button, is not a
        // leaving.
        if (HWND focus = GetFocus(); focus && !IsInsideControl(focus))
            LeaveRow(focus);
        break;
    default:
        break;
    }
}

bool CEnumDisplayCtrl::OnComboCommand(WORD code)
{
    switch (code) {
    case CBN_SELCHANGE:
        // The letter search goes on from the entry the user picked.
        m_comboSelection = static_cast<LONG>(SendMessageW(m_valueWindow, CB_GETCURSEL, 0, 0));
        if (m_commitOnEnter) {
            BeginEdit();
        } else {
            CommitEdit();
            // Without confirmation the selection is written and the edit closed in one step.
            EndEdit();
        }
        return true;
    case CBN_DROPDOWN:
        if (m_commitOnEnter)
            BeginEdit();
        // While open, ReceiveValue skips showing the current value again.
        m_dropDownOpen = true;
        return true;
    case CBN_CLOSEUP:
        m_dropDownOpen = false;
        Repaint();
        return true;
    case CBN_SETFOCUS:
        // The command window, if there is one, learns first that the drop-down list took the
        // focus.
        if (HWND commands = GetCommandWindow())
            SendMessageW(commands, kComboFocusNotification, 0, 0);
        ValueWindowFocused();
        return true;
    case CBN_KILLFOCUS:
        ValueWindowLeft();
        return true;
    default:
        return false;
    }
}

// A list commits only on Enter.
bool CEnumDisplayCtrl::OnListCommand(WORD code)
{
    switch (code) {
    case LBN_SELCHANGE:
        BeginEdit();
        return true;
    case LBN_SETFOCUS:
        ValueWindowFocused();
        return true;
    case LBN_KILLFOCUS:
        ValueWindowLeft();
        return true;
    default:
        return false;
    }
}

bool CEnumDisplayCtrl::OnNotify(LPARAM lParam, LONG_PTR& result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header)
        return false;
    // Notification code 0 acts like a button click: it enters the menu object unless a write holds
    // it and begins an edit.
    if (header->code == 0) {
        if (!m_writeInProgress)
            EnterMenuObject();
        BeginEdit();
        result = 0;
        return true;
    }
    // Notification code 7 is taken with result 0 and nothing else done.
    if (header->code == 7) {
        result = 0;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- keyboard

bool CEnumDisplayCtrl::OnChar(WPARAM character, LONG_PTR& result)
{
    switch (character) {
    // Enter writes the pick and ends the edit; returning false lets the dialog go on with the key.
    case kEnterCharacter:
        CommitEdit();
        EndEdit();
        return false;
    case kEscapeCharacter:
        CancelEdit();
        return false;
    case kPreviousLeft:
    case kPreviousUp:
    case kNextRight:
    case kNextDown:
        // Outside a button group the arrow characters are left to the dialog.
        if (!IsButtonGroup())
            return false;
        MoveInGroup(character == kNextRight || character == kNextDown);
        result = 0;
        return true;
    default:
        // Other characters are handled only when they are letters and the presentation searches
        // letters.
        if (!display::CEnterAsTab::IsLetter(character) || !SearchesLetters())
            return false;
        SearchLetter(character);
        result = 0;
        return true;
    }
}

bool CEnumDisplayCtrl::SearchesLetters() const
{
    const LONG type = GetControlType();
    // Letter search needs a value window, a writable row and a control type listed in
    // kLetterSearchTypes.
    return m_valueWindow && IsWritable()
           && std::find(std::begin(kLetterSearchTypes), std::end(kLetterSearchTypes), type)
                  != std::end(kLetterSearchTypes);
}

// From the entry after the current one, round the end, the first entry
// whose text starts with the letter once its leading blanks and control
// characters are passed over; the current entry itself is never taken.
void CEnumDisplayCtrl::SearchLetter(WPARAM letter)
{
    const std::vector<display::EnumEntry>& entries = m_valueItem.GetEnumList().ValidEntries();
    // With no entries the loop never runs and the search finds nothing.
    const LONG count = static_cast<LONG>(entries.size());
    for (LONG step = 1; step <= count; ++step) {
        // For example, with entries "Auto", " off", "On" and "Manual", current 2 and letter o, the
        // search tries "Manual", then "Auto", then " off", whose first character after the blank
        // matches, so entry 1 is selected.
        const LONG candidate = (m_comboSelection + step) % count;
        // The last step comes back to the current entry, which is skipped.
        if (candidate == m_comboSelection)
            continue;
        const std::u16string& text = entries[static_cast<std::size_t>(candidate)].label;
        const auto first = std::find_if(text.begin(), text.end(), [](char16_t c) { return c > u' '; });
        // Masking with 0xDF clears bit 0x20, so an ASCII letter matches both cases: o (0x6F) and O
        // (0x4F) compare equal.
        if (first == text.end() || (static_cast<WPARAM>(*first) & 0xDF) != (letter & 0xDF))
            continue;
        m_comboSelection = candidate;
        // Only the drop-down list's selection message is sent, with the found entry's position.
        SendMessageW(m_valueWindow, CB_SETCURSEL, static_cast<WPARAM>(candidate), 0);
        BeginEdit();
        return;
    }
}

// Radio buttons move their check and the focus, and the moved check
// begins an edit; check boxes move only the focus.
void CEnumDisplayCtrl::MoveInGroup(bool forward)
{
    const auto from = std::find_if(m_buttons.begin(), m_buttons.end(), [this](const auto& button) {
        // The start is the checked radio button, or for check boxes the one holding the focus;
        // with none of these nothing moves.
        return GetControlType() == kRadioType ? button->IsChecked() : button->GetButtonWindow() == GetFocus();
    });
    if (from == m_buttons.end())
        return;
    // There is no wrapping: moving forward from the last button or back from the first does
    // nothing. For example, with three radio buttons and the second checked, forward checks and
    // focuses the third.
    const auto to = forward ? std::next(from) : (from == m_buttons.begin() ? m_buttons.end() : std::prev(from));
    if (to == m_buttons.end())
        return;
    HWND target = (*to)->GetButtonWindow();
    if (GetControlType() == kRadioType) {
        SendMessageW((*from)->GetButtonWindow(), BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessageW(target, BM_SETCHECK, BST_CHECKED, 0);
        SetFocus(target);
        EnterMenuObject();
        BeginEdit();
    } else {
        SetFocus(target);
    }
}

// ---------------------------------------------------------------- unit and label

HRESULT CEnumDisplayCtrl::SetUnit(BSTR unit)
{
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        const std::u16string_view text = View(unit);
        // The same unit again changes nothing and triggers no layout check.
        if (text == m_unitText)
            return S_OK;
        // The text is kept as received, so a language change can localize it anew.
        m_unitText = std::u16string(text);
        m_unitLink.SetText(m_valueItem.LocalizeText(m_unitText));
        CheckSizeAndNotify();
        Repaint();
        return S_OK;
    });
}

HRESULT CEnumDisplayCtrl::SetLabelRef(BSTR labelRef)
{
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        std::u16string key(display::Trimmed(View(labelRef)));
        // An empty or blank key reuses the last one, which is how ApplyLanguage re-applies the
        // current reference after a language change.
        if (key.empty())
            key = m_lastLabelRefKey;
        if (key.empty())
            return S_OK;
        // The key is remembered even when the list has no entry for it.
        m_lastLabelRefKey = key;
        const auto found = m_labelRefList.find(key);
        if (found == m_labelRefList.end())
            return S_OK;
        const display::SLabelRef& reference = found->second;
        m_labelLink.SetText(RowLabel(reference.label, display::EEmptyLabel::kNothing));
        SetLabelTip(reference.tooltip);
        // When the sizes changed the container is notified, which repaints; otherwise only this
        // row repaints.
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
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        m_hintText = GetModelText(kPressEnterKey);
        m_valueItem.ReadLanguage(presentation);
        m_unitLink.SetText(m_valueItem.LocalizeText(m_unitText));
        // The item info and texts are queried again only when the presentation offers IGuiModel.
        if (plat::QueryOptional<IGuiModel>(presentation))
            ApplyLanguage(presentation);
        // The current value is shown again, so the presentation picks up its translated text.
        ShowCurrentValue();
        CheckSizeAndNotify();
        Repaint();
        return S_OK;
    });
}

void CEnumDisplayCtrl::ApplyLanguage(IUnknown* presentation)
{
    const std::u16string name = m_valueItem.GetVariableName();
    const LONG parType = GetParType();
    const HRESULT info = plat::AutomationEntryPoint(kSource, [&] {
        return m_valueItem.QueryItemInfo(name, parType, presentation);
    });
    // Replaying the saved enumeration resets and rebuilds the entries; during a pending edit
    // SetEnumeration declines and nothing is rebuilt.
    if (m_savedEnumeration.vt != VT_EMPTY)
        SetEnumeration(m_savedEnumeration);
    if (info == S_OK)
        ResetTexts();
    // Runs whether or not the texts were reset, filling lists and renaming buttons with the new
    // texts.
    AddTranslatedEntries();

    m_valueItem.QueryItemTexts(name, m_valueItem.GetName2(), m_valueItem.GetName3(), parType, presentation);
    m_valueItem.QueryHelp(presentation);
    const bool helpOff = IsDeviceHelpSwitchedOff(GetPresentationName());
    const display::SHelpData& help = m_valueItem.GetHelpData();
    // With a label reference the label comes from the reference list, and the link and the tip
    // from the item texts are left as they are.
    if (m_valueItem.HasLabelReference()) {
        m_valueItem.QueryLabelRefList(name, presentation, m_labelRefList);
        SetLabelRef(nullptr);
        return;
    }
    m_labelLink.EnableLink(helpOff ? std::u16string_view() : std::u16string_view(help.program),
                           helpOff ? std::u16string_view() : std::u16string_view(help.command), help.kind,
                           m_valueItem.GetSDKManager());
    m_labelLink.SetText(RowLabel(m_valueItem.GetItemText2(), display::EEmptyLabel::kNothing));
    GetLabelTip().SetToolText(m_valueItem.GetItemText3());
}

// The static presentation keeps the drop-down list's messages after a
// language change, as the list of entries it shows is rebuilt alike.
void CEnumDisplayCtrl::ResetTexts()
{
    // Button groups keep their buttons; AddTranslatedEntries gives them the new texts.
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
    // Buttons are renamed by position, and entries beyond the last button get none; lists receive
    // only strings, with neither item data nor selection until the value is shown again.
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

void CEnumDisplayCtrl::OnAsyncOutcome(display::EAsyncOutcome outcome)
{
    // Outcomes other than running end the write; any outcome but success counts as a failure.
    if (outcome != display::kAsyncRunning)
        FinishWrite(outcome == display::kAsyncSucceeded);
}

HRESULT CEnumDisplayCtrl::putResult(VARIANT result)
{
    // The icon is restored whatever the result.
    const HRESULT kept = PutAsyncResult(result);
    RequestIconCode(CEnumIconState::kRestore);
    return kept;
}

// ---------------------------------------------------------------- layout

HRESULT CEnumDisplayCtrl::SetLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth)
{
    // The widths are stored before the window check, so AddEntries can place buttons with them
    // later.
    display::SRowSizes& given = GivenWidths();
    given.label = labelWidth;
    given.value = controlWidth;
    given.unit = unitWidth;
    if (!hWnd())
        return 1;
    HWND dialog = hWnd();
    // For example, label 80, control 100 and unit 30 give the label 0 to 80, the value 85 to 185,
    // the unit 190 to 220 and the icon 225 to 241; with a unit width of 0 the unit collapses at
    // 185 and the icon takes 190 to 206.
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
    // Button groups are placed row by row and report success.
    if (IsButtonGroup()) {
        PlaceButtons(value);
        return S_OK;
    }
    // Returns S_FALSE (1) when there is no value window or the move fails.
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
    // Each button keeps its top and bottom and takes the value column's left and right.
    for (const std::unique_ptr<CDtmRadioCtrl>& button : m_buttons) {
        RECT place = button->GetRect();
        place.left = value.left;
        place.right = value.right;
        button->MoveButton(place);
        if (!IsWritable()) {
            RECT text = place;
            // For example, with a value column of 85 to 185 and a caption width of 18, the text
            // ends at 161 and, moved by 20 and 3, its static spans 105 to 181.
            text.right -= m_captionButtonWidth + 6;
            button->MoveStatic(OffsetRect(text, 20, 3));
        }
    }
}

bool CEnumDisplayCtrl::CheckSize()
{
    // While size notification is off nothing is measured, and false is returned.
    if (!m_layoutNotify)
        return false;
    display::SRowSizes minimum;
    GetMinimumSizes(minimum);
    // The minimum sizes are the starting values that the link windows' text sizes are measured
    // into.
    LONG unitWidth = minimum.unit;
    LONG unitHeight = minimum.height;
    m_unitLink.GetTextSize(unitWidth, unitHeight);
    LONG labelWidth = minimum.label;
    LONG labelHeight = minimum.height;
    m_labelLink.GetTextSize(labelWidth, labelHeight);
    LONG entriesWidth = 0;
    m_valueItem.GetEnumTextWidth([this](std::u16string_view text) { return MeasureEntry(text); }, entriesWidth);
    // The value rectangle's bottom counts, so a button group's rows set the height.
    const LONG height = std::max({minimum.height, unitHeight, labelHeight, m_valueRect.bottom});
    // For example, entries 60 wide with a caption width of 18 need a control 84 wide.
    const LONG controlWidth = entriesWidth + m_captionButtonWidth + 6;
    // Callers notify the container only when this returns true.
    return TakeNeededSizes({.label = labelWidth, .value = controlWidth, .unit = unitWidth, .height = height});
}

void CEnumDisplayCtrl::CheckSizeAndNotify()
{
    if (CheckSize())
        NotifyContainer();
}

void CEnumDisplayCtrl::NotifyContainer()
{
    // Nothing is sent before the dialog is ready or while size notification is off.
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
    // Without a window or a device context the width is 0, so the widest-entry width does not
    // grow.
    if (!window)
        return 0;
    HDC context = GetDC(window);
    if (!context)
        return 0;
    HGDIOBJ previous = SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    SIZE extent{};
    const std::u16string copy(text);
    GetTextExtentPoint32W(context, copy.c_str(), static_cast<int>(copy.size()), &extent);
    // The old font is put back before the context is released.
    SelectObject(context, previous);
    ReleaseDC(window, context);
    return extent.cx;
}

void CEnumDisplayCtrl::Repaint()
{
    // Erases the background too; before OnInitDialog it does nothing.
    if (m_dialogReady && hWnd())
        InvalidateRect(hWnd(), nullptr, TRUE);
}

} // namespace picklens
