#include "display/controls/EnumDisplayCtrl.h"

#include "display/base/DisplayError.h"
#include "platform/com/ClassFactory.h"
#include "platform/outside/lensroot/QVDtmBase.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

#include <algorithm>

namespace picklens {

namespace {

constexpr std::u16string_view kSource = u"X27Gui.EnumDisplayCtrl";

std::u16string_view View(BSTR text)
{
    return plat::BstrView(text);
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
    const std::u16string name(kEnumDisplayCtrlProgId);
    plat::SClassEntry entry{.clsid = CLSID_EnumDisplayCtrl,
                            .progId = name,
                            .versionedProgId = name + u".1",
                            .description = u"X27DTM.EnumDisplayCtrl Class",
                            .typeLib = LIBID_PICKLENSLib,
                            .create = &plat::CreateInstanceOf<CEnumDisplayCtrl>};
    entry.control = true;
    entry.toolboxBitmap = 101;
    entry.miscStatusContent = u"131473";
    entry.version = u"1.0";
    return entry;
}

void CEnumDisplayCtrl::FinalRelease()
{
    ReleaseSharedFont();
    CCompositeControl::FinalRelease();
}

HRESULT CEnumDisplayCtrl::InterfaceSupportsErrorInfo(REFIID iid)
{
    return iid == IEnumDisplayCtrl::kIid ? S_OK : S_FALSE;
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

HRESULT CEnumDisplayCtrl::Initialize(BSTR name, BSTR, BSTR, LONG mode, BSTR text4, BSTR text5, IUnknown* model,
                                     IUnknown*, IUnknown*, LONG status)
{
    return display::GuardedEntry(kSource, [&]() -> HRESULT {
        const plat::CComPtr<IUnknown> heldModel(model);
        m_initialised = true;
        SetGuiModel(model);
        if (hWnd())
            SetWindowTextW(hWnd(), std::u16string(View(name)).c_str());
        QRStatus::SetStatus(status);
        SetAccessMode(mode, std::u16string(View(text4)), std::u16string(View(text5)));
        return S_OK;
    });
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

HRESULT CEnumDisplayCtrl::GetType(LONG* parameterType, LONG* variableType, LONG* controlType)
{
    if (parameterType)
        *parameterType = GetParType();
    if (variableType)
        *variableType = GetVarType();
    if (controlType)
        *controlType = GetControlType();
    return S_OK;
}

HRESULT CEnumDisplayCtrl::GetSize(LONG* dx, LONG* dy)
{
    const SIZE size = TemplateSize();
    if (dx)
        *dx = size.cx;
    if (dy)
        *dy = size.cy;
    return S_OK;
}

HRESULT CEnumDisplayCtrl::SetSize(LONG, LONG)
{
    return S_OK;
}

HRESULT CEnumDisplayCtrl::SetType(LONG parameterType, LONG variableType, LONG controlType)
{
    SetParType(parameterType);
    SetVarType(variableType);
    SetControlType(controlType);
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
    return S_OK;
}

HRESULT CEnumDisplayCtrl::EnableObservers(LONG)
{
    if (!m_initialised)
        return S_OK;
    m_valueItem.SelectRow(QRStatus::GetStatus());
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

// Not yet shown: the entries' presentation arrives with the enumeration.
HRESULT CEnumDisplayCtrl::SetUnit(BSTR) { return S_OK; }
HRESULT CEnumDisplayCtrl::SetLabelRef(BSTR) { return S_OK; }
HRESULT CEnumDisplayCtrl::OnLanguageIDChange(IUnknown*) { return S_OK; }
HRESULT CEnumDisplayCtrl::SetEnumeration(VARIANT) { return 1; }
HRESULT CEnumDisplayCtrl::SetExtEnumeration(VARIANT enumeration) { return SetEnumeration(enumeration); }
HRESULT CEnumDisplayCtrl::Update(LONG, VARIANT) { return S_OK; }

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
    if (!m_valueWindow)
        return 1;
    const BOOL moved = MoveWindow(m_valueWindow, value.left, value.top, value.right - value.left,
                                  value.bottom - value.top, TRUE);
    return moved ? S_OK : 1;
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
    if (!CheckSize() || !m_layoutNotify || !m_dialogReady)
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
