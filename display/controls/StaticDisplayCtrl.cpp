#include "display/controls/StaticDisplayCtrl.h"

#include "display/base/DisplayError.h"
#include "display/controls/StaticCallback.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/host/AmbientProperties.h"

namespace valuelens {

namespace {

constexpr std::u16string_view kSource = u"X27Gui.StaticDisplayCtrl";
constexpr std::u16string_view kShowBlockLabelKey = u"ShowFFBlockLabel";
constexpr std::u16string_view kShowCommunicationStatusKey = u"ShowCommunicationStatus";
constexpr std::u16string_view kEnabled = u"Enabled";
constexpr LONG kEnumerationAttribute = 1;
constexpr LONG kExtEnumerationAttribute = 2;
constexpr LONG kStatusFallbackKind = 4;
constexpr LONG kTextDataType = 27;
// Out of range or not formattable.
constexpr LONG kOutOfRangeImage = 15;

std::u16string_view View(BSTR text)
{
    return plat::BstrView(text);
}

} // namespace

plat::CDialogTemplate StaticDisplayTemplate()
{
    plat::CDialogTemplate dialog;
    dialog.place = RECT{0, 0, 226, 35};
    dialog.fontFace = u"MS Sans Serif";
    dialog.fontPoints = 8;
    dialog.Add({.className = u"STATIC",
                .id = CStaticDisplayCtrl::kLabelId,
                .text = u"-----------",
                .style = WS_VISIBLE,
                .place = RECT{4, 3, 42, 11}});
    dialog.Add({.className = u"STATIC",
                .id = CStaticDisplayCtrl::kValueId,
                .text = std::u16string(33, u'-'),
                .style = WS_VISIBLE | SS_CENTERIMAGE | SS_LEFTNOWORDWRAP,
                .exStyle = WS_EX_CLIENTEDGE,
                .place = RECT{94, 1, 21, 13}});
    dialog.Add({.className = u"STATIC",
                .id = CStaticDisplayCtrl::kUnitId,
                .text = u"",
                .style = WS_VISIBLE,
                .place = RECT{179, 3, 37, 11}});
    dialog.Add({.className = u"STATIC",
                .id = CStaticDisplayCtrl::kHeaderValueId,
                .text = u"-----------",
                .style = WS_DISABLED,
                .place = RECT{136, 3, 25, 10}});
    dialog.Add({.className = u"STATIC",
                .id = CStaticDisplayCtrl::kStatusIconId,
                .text = u"",
                .style = WS_VISIBLE | SS_BITMAP,
                .exStyle = WS_EX_TRANSPARENT,
                .place = RECT{163, 2, 13, 11}});
    return dialog;
}

// What Initialize was given, with the manager's face and the parameter type.
struct CStaticDisplayCtrl::SBinding {
    std::u16string name;
    std::u16string text2;
    std::u16string text3;
    IUnknown* model = nullptr;
    plat::CComPtr<ISDKManager> manager;
    IUnknown* processing = nullptr;
    LONG status = 0;
    LONG parType = 0;
};

CStaticDisplayCtrl::CStaticDisplayCtrl() : CCompositeControl(StaticDisplayTemplate())
{
    // A static display writes nothing: it starts as not writable.
    CBaseDisplayCtrl::SetHandling(plat::CVariant(LONG(display::kHandlingNotWritable)));
}

CStaticDisplayCtrl::~CStaticDisplayCtrl() = default;

const plat::CDispatchTable& CStaticDisplayCtrl::DispatchTable()
{
    return joinery::DispatchTableOf<CStaticDisplayCtrl, IStaticDisplayCtrl>();
}

plat::SClassEntry CStaticDisplayCtrl::ClassEntry()
{
    plat::SClassEntry entry = CallbackClassEntry(CLSID_StaticDisplayCtrl, kStaticDisplayCtrlProgId,
                                                 &plat::CreateInstanceOf<CStaticDisplayCtrl>);
    entry.control = true;
    entry.toolboxBitmap = 101;
    entry.miscStatus = 131473;
    entry.version = u"1.0";
    return entry;
}

void CStaticDisplayCtrl::FinalRelease()
{
    ReleaseSharedFont();
    CCompositeControl::FinalRelease();
}

bool CStaticDisplayCtrl::IsValueHidden() const
{
    const LONG control = GetControlType();
    return (control == kStateImageControl || control == kHandlingImageControl) && m_stateIconMode == 0;
}

// ---------------------------------------------------------------- dialog

void CStaticDisplayCtrl::OnInitDialog()
{
    HWND dialog = hWnd();
    m_valueWindow = GetDlgItem(dialog, kValueId);
    RECT place{};
    GetWindowRect(m_valueWindow, &place);
    m_initialValueSize = SIZE{place.right - place.left, place.bottom - place.top};
    HFONT font = GetSharedFont(dialog);
    m_labelLink.SubclassDlgItem(dialog, font, kLabelId, kLinkCursorId);
    m_unitLink.SubclassDlgItem(dialog, font, kUnitId, kLinkCursorId);
    GetStateIcon().SubclassWindow(GetDlgItem(dialog, kStatusIconId));
    m_dialogReady = true;
}

bool CStaticDisplayCtrl::OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam, LONG_PTR& result)
{
    switch (message) {
    case WM_CHAR:
        // Nothing is typed into the row; tab and Enter are answered.
        result = (wParam == u'\t' || wParam == u'\r') ? 1 : 0;
        return true;
    case WM_NOTIFY:
        if (lParam && reinterpret_cast<const NMHDR*>(lParam)->code == TTN_GETDISPINFOW) {
            // The tips carry their texts already.
            result = 0;
            return true;
        }
        return false;
    case WM_SETCURSOR:
    case WM_TIMER:
    case WM_MOUSEMOVE:
    case display::CLinkWindow::kParentMouseMessage: {
        BOOL handled = FALSE;
        result = RelayEvent(message, wParam, lParam, handled);
        return handled != FALSE;
    }
    default:
        return false;
    }
}

HRESULT CStaticDisplayCtrl::AmbientChanged(DISPID id)
{
    if (id == DISPID_AMBIENT_BACKCOLOR || id == DISPID_UNKNOWN) {
        plat::CVariant colour = plat::AmbientOf(Site(), DISPID_AMBIENT_BACKCOLOR, plat::CVariant());
        if (SUCCEEDED(colour.ChangeType(VT_I4))) {
            m_backColor = static_cast<OLE_COLOR>(colour.lVal);
            if (hWnd())
                InvalidateRect(hWnd(), nullptr, TRUE);
        }
    }
    return S_OK;
}

HRESULT CStaticDisplayCtrl::InterfaceSupportsErrorInfo(REFIID iid)
{
    return iid == IStaticDisplayCtrl::kIid ? S_OK : S_FALSE;
}

// ---------------------------------------------------------------- binding

HRESULT CStaticDisplayCtrl::Initialize(BSTR name, BSTR text2, BSTR text3, LONG, BSTR, BSTR, IUnknown* model,
                                       IUnknown* manager, IUnknown* processing, LONG status)
{
    return display::GuardedEntry(kSource, [&]() -> HRESULT {
        SBinding binding{.name = std::u16string(View(name)),
                         .text2 = std::u16string(View(text2)),
                         .text3 = std::u16string(View(text3)),
                         .model = model,
                         .manager = display::QueryOptional<ISDKManager>(manager),
                         .processing = processing,
                         .status = status};
        return Bind(binding);
    });
}

HRESULT CStaticDisplayCtrl::Bind(const SBinding& given)
{
    SBinding binding = given;
    m_initialised = true;
    SetGuiModel(binding.model);
    // The model stays alive through the call even if the host lets it go.
    const plat::CComPtr<IUnknown> heldModel(binding.model);
    if (hWnd())
        SetWindowTextW(hWnd(), binding.name.c_str());
    SetUpValueWindow();
    QRStatus::SetStatus(binding.status);
    SetValue(nullptr);
    binding.parType = GetParType();
    ReadItem(binding);
    SetUpLabelLink(binding);
    SetUpLabelTip(binding);

    display::CValueItem& main = GetMainItem();
    const HRESULT details = main.QueryItemDetails(binding.name, binding.parType, binding.model);
    main.QueryLabelRefList(binding.name, binding.model, m_itemList);
    ShowLabelText();
    if (SUCCEEDED(details)) {
        m_maxStringLength = main.GetItemSize() / (main.GetDataType() == kTextDataType ? 6 : 8);
        InitTypeLimits(main.GetDataType());
    }

    HRESULT result = details;
    if (binding.parType == kFixedTextType || binding.parType == kFixedTextKeptType) {
        m_lastValue = plat::CVariant(main.GetItemText1());
        const plat::CBstr text(main.GetItemText1());
        SetValue(text.Get());
    } else {
        ConnectOwnItems(binding);
        result = ConnectAttributeItems(binding);
    }
    main.SetDDProcessing(binding.processing);
    return result;
}

void CStaticDisplayCtrl::SetUpValueWindow()
{
    HWND dialog = hWnd();
    if (!dialog)
        return;
    HWND outside = GetDlgItem(dialog, kValueId);
    if (m_inHeader) {
        ShowWindow(outside, SW_HIDE);
        EnableWindow(outside, FALSE);
        m_valueWindow = GetDlgItem(dialog, kHeaderValueId);
        EnableWindow(m_valueWindow, TRUE);
        ShowWindow(m_valueWindow, SW_SHOWNA);
    } else {
        m_valueWindow = outside;
        RECT place{};
        GetWindowRect(m_valueWindow, &place);
        POINT corner{place.left, place.top};
        ScreenToClient(dialog, &corner);
        MoveWindow(m_valueWindow, corner.x, corner.y - 1, place.right - place.left, place.bottom - place.top, FALSE);
    }
    if (IsValueHidden())
        ShowWindow(m_valueWindow, SW_HIDE);
    SendMessageW(m_valueWindow, WM_SETFONT, reinterpret_cast<WPARAM>(GetSharedFont(dialog)), 0);
}

void CStaticDisplayCtrl::ReadItem(const SBinding& binding)
{
    display::CValueItem& main = GetMainItem();
    main.ReadLanguage(binding.model);
    main.QueryItemType(binding.name, binding.parType, binding.model);
    main.QueryItemTexts(binding.name, binding.text2, binding.text3, binding.parType, binding.model);
    if (m_inHeader)
        m_showCommunicationStatus = ReadSetting(kShowCommunicationStatusKey) == kEnabled;
    if (GetGuiModel())
        m_blockInfo = ReadSetting(kShowBlockLabelKey) == kEnabled;
    main.QueryHelp(binding.model);
    main.QueryItemInfo(binding.name, binding.parType, binding.model);
}

void CStaticDisplayCtrl::SetUpLabelLink(const SBinding& binding)
{
    const display::SHelpData& help = GetMainItem().GetHelpData();
    const bool withCommand =
        GetControlType() != kLinkOnlyControl && !IsDeviceHelpSwitchedOff(m_presentationName);
    m_labelLink.EnableLink(help.program, withCommand ? std::u16string_view(help.command) : std::u16string_view(),
                           help.kind, binding.manager.Get());
}

void CStaticDisplayCtrl::SetUpLabelTip(const SBinding& binding)
{
    display::CValueItem& main = GetMainItem();
    std::u16string tip = main.GetItemText3();
    if (m_blockInfo)
        AppendBlockInfo(binding.name, tip);
    if (IsShowVariableName())
        main.AppendVariableInfo(tip);
    GetLabelTip().SetToolText(tip);
}

void CStaticDisplayCtrl::ShowLabelText()
{
    std::u16string label = GetMainItem().GetItemText2();
    if (GetControlType() == kLinkOnlyControl) {
        m_labelLink.SetText(label);
        if (hWnd()) {
            ShowWindow(m_valueWindow, SW_HIDE);
            ShowWindow(GetDlgItem(hWnd(), kStatusIconId), SW_HIDE);
        }
        return;
    }
    if (!label.empty() && !IsValueHidden())
        label += u": ";
    if (label.empty())
        label = u" ";
    m_labelLink.SetText(label);
}

void CStaticDisplayCtrl::ConnectOwnItems(const SBinding& binding)
{
    m_ownSink.Reset();
    QueryInterface(ISDKObserverCallback::kIid, m_ownSink.OutVoid());
    GetMainItem().ConnectObserver(binding.name, binding.manager.Get(), m_ownSink.Get(), binding.status);

    m_unitCallback.Reset();
    if (SUCCEEDED(plat::CreateInstanceByName(kStaticUnitCallbackProgId, IStaticUnitCallback::kIid,
                                             m_unitCallback.OutVoid()))) {
        m_unitCallback->SetUnitWindow(Self());
        ConnectItem(m_unitItem, binding.name, m_unitCallback.Get(), binding);
    }
    ConnectStatusCallback(m_rangesCallback, m_rangesItem, binding.name, binding,
                          [this](IStaticStatusCallback& callback) { callback.SetRangesWindow(Self()); });
}

HRESULT CStaticDisplayCtrl::ConnectAttributeItems(const SBinding& binding)
{
    const std::u16string& name = binding.name;
    m_statusItem.SetKind(kStatusKind);
    HRESULT result = ConnectStatusCallback(m_statusCallback, m_statusItem, name, binding,
                                           [this](IStaticStatusCallback& callback) { callback.SetStatusWindow(Self()); });
    if (m_statusCallback && FAILED(ConnectItem(m_statusItem, name, m_statusCallback.Get(), binding))) {
        m_statusItem.SetKind(kStatusFallbackKind);
        ConnectItem(m_statusItem, name, m_statusCallback.Get(), binding);
    }

    display::CValueItem& main = GetMainItem();
    if (main.GetDetailText().formatFlag != 0)
        result = ConnectStatusCallback(m_formatCallback, m_formatItem, name, binding,
                                       [this](IStaticStatusCallback& callback) { callback.SetFormatWindow(Self()); });
    if (main.HasLabelReference())
        result = ConnectStatusCallback(m_labelRefCallback, m_labelRefItem, name, binding,
                                       [this](IStaticStatusCallback& callback) { callback.SetLabelRefWindow(Self()); });
    if (main.GetItemAttribute() == kEnumerationAttribute)
        result = ConnectStatusCallback(m_enumCallback, m_enumItem, name, binding,
                                       [this](IStaticStatusCallback& callback) { callback.SetEnumWindow(Self()); });
    else if (main.GetItemAttribute() == kExtEnumerationAttribute)
        result = ConnectStatusCallback(m_extEnumCallback, m_extEnumItem, name, binding,
                                       [this](IStaticStatusCallback& callback) { callback.SetExtEnumWindow(Self()); });

    if (m_hasStatusReference) {
        m_statusRefItem.SetAttachMode(binding.status, kStatusReferenceSource);
        m_statusRefItem.ConnectObserver(m_statusReference, binding.manager.Get(), m_ownSink.Get(), binding.status);
    }
    if (m_showCommunicationStatus && m_inHeader && m_stateIconMode != 0) {
        m_communicationItem.SetAttachMode(binding.status, kCommunicationStatusSource);
        m_communicationItem.ConnectObserver(kCommunicationStatusVariable, binding.manager.Get(), m_ownSink.Get(),
                                            binding.status);
    }
    if (m_inHeader) {
        const plat::CBstr variable(name);
        result = ConnectStatusCallback(m_validityCallback, m_validityItem, name, binding,
                                       [this, &variable](IStaticStatusCallback& callback) {
                                           callback.SetValidityWindow(Self(), variable.Get());
                                       });
    }
    if (GetControlType() == kHandlingImageControl && !m_handlingCallback) {
        const std::u16string& observed = m_hasStatusReference ? m_statusReference : name;
        result = ConnectStatusCallback(m_handlingCallback, m_handlingItem, observed, binding,
                                       [this](IStaticStatusCallback& callback) {
                                           callback.SetTransparentObserverWindow(Self(), 0);
                                       });
    }
    return result;
}

template <typename Register>
HRESULT CStaticDisplayCtrl::ConnectStatusCallback(plat::CComPtr<IStaticStatusCallback>& callback,
                                                  display::CDisplayItem& item, std::u16string_view name,
                                                  const SBinding& binding, Register registration)
{
    callback.Reset();
    const HRESULT created =
        plat::CreateInstanceByName(kStaticStatusCallbackProgId, IStaticStatusCallback::kIid, callback.OutVoid());
    if (FAILED(created))
        return created;
    registration(*callback);
    // The status item is connected by its caller, which falls back to another kind.
    if (&item != &m_statusItem)
        ConnectItem(item, name, callback.Get(), binding);
    return created;
}

HRESULT CStaticDisplayCtrl::ConnectItem(display::CDisplayItem& item, std::u16string_view name, IUnknown* callback,
                                        const SBinding& binding)
{
    plat::CComPtr<ISDKObserverCallback> sink;
    if (!callback || FAILED(callback->QueryInterface(ISDKObserverCallback::kIid, sink.OutVoid())))
        return E_NOINTERFACE;
    return item.ConnectObserver(name, binding.manager.Get(), sink.Get(), binding.status);
}

std::u16string CStaticDisplayCtrl::ReadSetting(std::u16string_view key) const
{
    return GetModelSetting(m_presentationName, key);
}

HRESULT CStaticDisplayCtrl::EnableObservers(LONG)
{
    if (!m_initialised)
        return S_OK;
    const LONG row = GetStatus();
    display::CDisplayItem* const always[] = {&GetMainItem(), &m_unitItem,     &m_rangesItem,  &m_statusItem,
                                             &m_enumItem,    &m_extEnumItem,  &m_formatItem,  &m_labelRefItem,
                                             &m_validityItem};
    for (display::CDisplayItem* item : always)
        item->SelectRow(row);
    if (GetControlType() == kHandlingImageControl)
        m_handlingItem.SelectRow(row);
    if (m_hasStatusReference)
        m_statusRefItem.SelectRow(row);
    if (m_showCommunicationStatus)
        m_communicationItem.SelectRow(row);
    if (m_dialogReady && hWnd())
        InvalidateRect(hWnd(), nullptr, TRUE);
    return S_OK;
}

HRESULT CStaticDisplayCtrl::Disconnect()
{
    display::CDisplayItem* const items[] = {&GetMainItem(), &m_unitItem,      &m_rangesItem,      &m_formatItem,
                                            &m_enumItem,    &m_extEnumItem,   &m_labelRefItem,    &m_statusRefItem,
                                            &m_communicationItem, &m_validityItem, &m_handlingItem};
    for (display::CDisplayItem* item : items)
        item->DisconnectObservers();
    m_ownSink.Reset();
    UnregisterCallbacks();
    SetContainer(nullptr);
    return S_OK;
}

// Each callback object holds the control; registering no object breaks
// that cycle before the object is let go.
void CStaticDisplayCtrl::UnregisterCallbacks()
{
    if (m_unitCallback)
        m_unitCallback->SetUnitWindow(nullptr);
    m_unitCallback.Reset();
    if (m_rangesCallback)
        m_rangesCallback->SetRangesWindow(nullptr);
    m_rangesCallback.Reset();
    m_statusItem.DisconnectObservers();
    using Unregister = HRESULT (*)(IStaticStatusCallback&);
    const std::pair<plat::CComPtr<IStaticStatusCallback>*, Unregister> callbacks[] = {
        {&m_statusCallback, [](IStaticStatusCallback& c) { return c.SetStatusWindow(nullptr); }},
        {&m_formatCallback, [](IStaticStatusCallback& c) { return c.SetFormatWindow(nullptr); }},
        {&m_enumCallback, [](IStaticStatusCallback& c) { return c.SetEnumWindow(nullptr); }},
        {&m_extEnumCallback, [](IStaticStatusCallback& c) { return c.SetExtEnumWindow(nullptr); }},
        {&m_labelRefCallback, [](IStaticStatusCallback& c) { return c.SetLabelRefWindow(nullptr); }},
        {&m_validityCallback, [](IStaticStatusCallback& c) { return c.SetValidityWindow(nullptr, nullptr); }},
        {&m_handlingCallback, [](IStaticStatusCallback& c) { return c.SetTransparentObserverWindow(nullptr, 0); }},
    };
    for (const auto& [callback, unregister] : callbacks) {
        if (*callback)
            unregister(**callback);
        callback->Reset();
    }
}

// ---------------------------------------------------------------- faces

HRESULT CStaticDisplayCtrl::SetStatePosition(LONG position)
{
    m_statePosition = position;
    return S_OK;
}

HRESULT CStaticDisplayCtrl::ModifyStyleStatic(ULONG, ULONG, ULONG)
{
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetInHeader(LONG inHeader, IUnknown*)
{
    m_inHeader = inHeader != 0;
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetStatusVarRef(BSTR statusVarRef)
{
    m_statusReference = View(statusVarRef);
    m_hasStatusReference = !m_statusReference.empty();
    return S_OK;
}

HRESULT CStaticDisplayCtrl::GetLayoutWidths(LONG* labelWidth, LONG* controlWidth, LONG* unitWidth, LONG* height)
{
    const display::SRowSizes& needed = NeededSizes();
    LONG* const outs[] = {labelWidth, controlWidth, unitWidth, height};
    const LONG values[] = {needed.label, needed.value, needed.unit, needed.height};
    for (std::size_t i = 0; i < 4; ++i)
        if (outs[i])
            *outs[i] = values[i];
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth)
{
    GivenWidths() = display::SRowSizes{.label = labelWidth, .value = controlWidth, .unit = unitWidth};
    return S_OK;
}

HRESULT CStaticDisplayCtrl::CalcLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth, LONG* controlX,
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

HRESULT CStaticDisplayCtrl::SetLabel(BSTR label)
{
    m_labelLink.SetText(View(label));
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetValue(BSTR value)
{
    m_shownText = View(value);
    SetWindowTextLiteral(m_valueWindow, m_shownText);
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetStatus(VARIANT status)
{
    return display::GuardedEntry(kSource, [&]() -> HRESULT {
        ShowStateImage(SetStateInfo(&GetMainItem(), status));
        return S_OK;
    });
}

void CStaticDisplayCtrl::ShowStateImage(LONG image)
{
    m_currentStateImage = image;
    GetStateIcon().SetState(image);
    if (hWnd())
        InvalidateRect(GetDlgItem(hWnd(), kStatusIconId), nullptr, TRUE);
}

HRESULT CStaticDisplayCtrl::GetType(LONG* parameterType, LONG* variableType, LONG* controlType)
{
    if (parameterType)
        *parameterType = GetParType();
    if (variableType)
        *variableType = GetVarType();
    if (controlType)
        *controlType = GetControlType();
    return S_OK;
}

HRESULT CStaticDisplayCtrl::GetSize(LONG* dx, LONG* dy)
{
    const SIZE size = TemplateSize();
    if (dx)
        *dx = size.cx;
    if (dy)
        *dy = size.cy;
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetSize(LONG, LONG)
{
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetType(LONG parameterType, LONG variableType, LONG controlType)
{
    SetParType(parameterType);
    SetVarType(variableType);
    SetControlType(controlType);
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetUnit(BSTR unit)
{
    m_unitText = View(unit);
    m_unitLink.SetText(GetMainItem().LocalizeText(m_unitText));
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetObjectText(IUnknown*, BSTR text, LONG index)
{
    GetMainItem().SetObjectText(nullptr, text, index);
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetStateIconMode(LONG mode)
{
    m_stateIconMode = mode;
    return S_OK;
}

HRESULT CStaticDisplayCtrl::GetStateIconMode(LONG* mode)
{
    if (mode)
        *mode = m_stateIconMode;
    return S_OK;
}

HRESULT CStaticDisplayCtrl::Show()
{
    if (hWnd())
        ShowWindow(hWnd(), SW_SHOWNA);
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetCmdHandlerWnd(HWND window)
{
    SetCommandWindow(window);
    return S_OK;
}

HRESULT CStaticDisplayCtrl::OnLanguageIDChange(IUnknown*)
{
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetHandling(VARIANT handling)
{
    CBaseDisplayCtrl::SetHandling(handling);
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetDisplayDlg(IUnknown* dialog)
{
    return display::GuardedEntry(kSource, [&]() -> HRESULT {
        SetContainer(dialog);
        return S_OK;
    });
}

HRESULT CStaticDisplayCtrl::SetFormat(BSTR format)
{
    GetMainItem().SetFormatText(std::u16string(View(format)));
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetLabelRef(BSTR)
{
    return S_OK;
}

HRESULT CStaticDisplayCtrl::KeepHandling()
{
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetConfirmation(VARIANT_BOOL)
{
    return S_OK;
}

HRESULT CStaticDisplayCtrl::GetExtraState(LONG* state)
{
    if (state)
        *state = 0;
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetDisplayStyle(LONG)
{
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetExtraValues(VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT)
{
    return S_OK;
}

HRESULT CStaticDisplayCtrl::OnConnectionStatusChange(BSTR, LONG)
{
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetFunctionID(LONG functionId)
{
    m_functionId = functionId;
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetValidity(LONG)
{
    return S_OK;
}

HRESULT CStaticDisplayCtrl::TransparentUpdate(LONG, VARIANT)
{
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetPresentationName(BSTR name)
{
    m_presentationName = View(name);
    return S_OK;
}

HRESULT CStaticDisplayCtrl::LockGUI()
{
    return S_OK;
}

HRESULT CStaticDisplayCtrl::UnlockGUI()
{
    return S_OK;
}

HRESULT CStaticDisplayCtrl::EnableSizeNotification(LONG enable)
{
    m_sizeNotification = enable != 0;
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetEnumeration(VARIANT enumeration)
{
    return display::GuardedEntry(kSource, [&]() -> HRESULT {
        display::CValueItem& main = GetMainItem();
        main.SetValidEnumerations(enumeration, main.GetItemAttribute());
        return S_OK;
    });
}

HRESULT CStaticDisplayCtrl::SetExtEnumeration(VARIANT enumeration)
{
    return SetEnumeration(enumeration);
}

HRESULT CStaticDisplayCtrl::SetRanges(VARIANT ranges)
{
    return display::GuardedEntry(kSource, [&]() -> HRESULT {
        CRangeDisplayCtrl::SetRanges(ranges);
        return S_OK;
    });
}

HRESULT CStaticDisplayCtrl::Update(LONG callbackId, VARIANT value)
{
    return display::GuardedEntry(kSource, [&]() -> HRESULT {
        if (callbackId != kValueSource)
            return S_OK;
        m_lastValue = plat::CVariant(value);
        if (!m_dialogReady)
            return S_OK;
        std::u16string text;
        if (GetMainItem().FormatDisplayValue(text, value) != S_OK) {
            text.clear();
            ShowStateImage(kOutOfRangeImage);
        }
        const plat::CBstr shown(text);
        return SetValue(shown.Get());
    });
}

} // namespace valuelens
