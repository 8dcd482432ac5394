/*
 * Implements a one-row display of a variable, with a label link, a value text, an optional state
 * icon and a unit link placed in a small dialog. Initialize copies its arguments into an SBinding.
 * Bind reads the item's texts and settings, then either shows a fixed text or connects the value
 * to the control's own sink and connects each row of ObservedAttributes to a callback object or to
 * that sink. Values arrive through Update, which formats them, checks ranges and sets the state
 * image, while the callback objects route units, ranges, status and enumerations back to the
 * matching Set members. RecalcLayout measures the row, and RequestLayout asks the container to lay
 * the rows out again.
 */
#include "display/controls/StaticDisplayCtrl.h"

#include "display/base/DisplayDialog.h"
#include "display/base/WideText.h"
#include "display/controls/StaticCallback.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/joinery/SDKObserverAttribute.h"
#include "platform/outside/lensroot/QVDtmBase.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/host/AmbientProperties.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace valuelens {

namespace {

// Source name under which AutomationEntryPoint reports errors raised by this control's entry
// points.
constexpr std::u16string_view kSource = u"X27Gui.StaticDisplayCtrl";
// Item attribute values that decide whether the valid-enumeration row or the extended-enumeration
// row connects.
constexpr LONG kEnumerationAttribute = 1;
constexpr LONG kExtEnumerationAttribute = 2;
// For this data type Bind divides the item size by 6 instead of 8 to get the longest string.
constexpr LONG kTextDataType = 27;

// A view into the BSTR, valid only while the BSTR lives; it is copied wherever the text must
// outlast the call.
std::u16string_view View(BSTR text)
{
    return plat::BstrView(text);
}

} // namespace

plat::CDialogTemplate StaticDisplayTemplate()
{
    // From left to right the row holds the label, the value, the header value, the status icon and
    // the unit. The header value starts disabled and unshown and replaces the value only when the
    // row sits in a header.
    plat::CDialogTemplate dialog = display::DisplayDialog(226, 35);
    display::AddStaticText(dialog, CStaticDisplayCtrl::kLabelId, u"-----------", RECT{4, 3, 42, 11});
    // The value item starts with 33 dashes. OnInitDialog records its client size, which
    // RecalcLayout uses while the value window has no text.
    dialog.Add({.className = u"STATIC",
                .id = CStaticDisplayCtrl::kValueId,
                .text = std::u16string(33, u'-'),
                .style = WS_VISIBLE | SS_CENTERIMAGE | SS_LEFTNOWORDWRAP,
                .exStyle = WS_EX_CLIENTEDGE,
                .place = RECT{94, 1, 21, 13}});
    display::AddStaticText(dialog, CStaticDisplayCtrl::kUnitId, u"", RECT{179, 3, 37, 11});
    dialog.Add({.className = u"STATIC",
                .id = CStaticDisplayCtrl::kHeaderValueId,
                .text = u"-----------",
                .style = WS_DISABLED,
                .place = RECT{136, 3, 25, 10}});
    display::AddStatusIcon(dialog, CStaticDisplayCtrl::kStatusIconId, WS_VISIBLE, WS_EX_TRANSPARENT,
                           RECT{163, 2, 13, 11});
    return dialog;
}

// What Initialize was given, with the manager's face and the parameter type.
struct CStaticDisplayCtrl::SBinding {
    std::u16string name = {};
    std::u16string text2 = {};
    std::u16string text3 = {};
    // The binding holds no reference to the model; Bind takes its own reference for as long as it
    // runs.
    IUnknown* model = nullptr;
    // Queried once in Initialize and null when the manager lacks ISDKManager; every connect then
    // receives that null.
    plat::CComPtr<ISDKManager> manager = {};
    IUnknown* processing = nullptr;
    LONG status = 0;
    // Left 0 by Initialize; Bind fills it from GetParType once the status is stored.
    LONG parType = 0;
};

// An attribute the control observes beside its value. Its item reports
// either to a callback object of this library, which routes the attribute
// to a face of the control, or to the control's own sink under an attach
// mode of its own.
struct CStaticDisplayCtrl::SObservedAttribute {
    // The observer kind the row's item is created with and asked for again on each connect.
    LONG kind = 0;
    // The kind asked for when the manager refuses `kind`; 0 for none.
    LONG fallbackKind = 0;
    // The callback object's class and face, and how the control registers
    // with it (a null control unregisters); no class for the own sink.
    std::u16string_view callbackClass = {};
    const IID* callbackFace = nullptr;
    void (*route)(IUnknown& callback, IUnknown* control, BSTR variable) = nullptr;
    // Read only for rows without a callback class: the attach mode given to the own sink. The
    // values used are the same constants Update switches on.
    LONG attachMode = 0;
    // When Initialize connects the item (null: always); `connectsOnce`
    // keeps a callback object an earlier binding made.
    bool (*connects)(CStaticDisplayCtrl& control) = nullptr;
    bool connectsOnce = false;
    // The variable observed; null: the bound one.
    std::u16string_view (*observed)(const CStaticDisplayCtrl& control, const SBinding& binding) = nullptr;
    // When EnableObservers starts the item's row (null: always), and its
    // place in that start, which is not the connect order: attributes that
    // arrive at once on a start reach the control in this order, and the
    // text it keeps for range checks depends on it.
    bool (*enables)(const CStaticDisplayCtrl& control) = nullptr;
    int enableOrder = 0;
};

namespace {

// The callback object's face F; null for an object without it.
template <typename F>
plat::CComPtr<F> FaceOf(IUnknown& callback)
{
    // QueryInterface leaves the pointer null when the object lacks the face, so a null result
    // means "no such face".
    plat::CComPtr<F> face;
    callback.QueryInterface(F::kIid, face.OutVoid());
    return face;
}

// Recovers the face type from a member pointer such as &IStaticUnitCallback::SetUnitWindow, so
// RouteTo needs only the member as its argument.
template <typename Method>
struct SRegistration;
template <typename F>
struct SRegistration<HRESULT (F::*)(IUnknown*)> {
    using Face = F;
};

// A route through a registration member that takes the control alone.
template <auto SetWindow>
void RouteTo(IUnknown& callback, IUnknown* control, BSTR)
{
    using Face = typename SRegistration<decltype(SetWindow)>::Face;
    // An object without the face is simply left unregistered, with no error.
    if (const plat::CComPtr<Face> face = FaceOf<Face>(callback))
        (face.Get()->*SetWindow)(control);
}

void RouteToValidity(IUnknown& callback, IUnknown* control, BSTR variable)
{
    // The validity registration also passes the variable's name, which the other routes ignore.
    if (const plat::CComPtr<IStaticStatusCallback> face = FaceOf<IStaticStatusCallback>(callback))
        face->SetValidityWindow(control, variable);
}

void RouteToHandling(IUnknown& callback, IUnknown* control, BSTR)
{
    // The handling registration passes 0 as its second argument, and the variable is not passed.
    if (const plat::CComPtr<IStaticStatusCallback> face = FaceOf<IStaticStatusCallback>(callback))
        face->SetTransparentObserverWindow(control, 0);
}

} // namespace

// One row per observed attribute, in connect order. The constructor makes one observer per row in
// this order, and GetStatusItem relies on the row whose kind is kStatusKind.
std::span<const CStaticDisplayCtrl::SObservedAttribute> CStaticDisplayCtrl::ObservedAttributes()
{
    using C = CStaticDisplayCtrl;
    constexpr std::u16string_view kStatusClass = kStaticStatusCallbackProgId;
    constexpr const IID* kStatusFace = &IStaticStatusCallback::kIid;
    // Rows with a callback class create that class and register the control through route. The two
    // kObserveValue rows have no class and report to the own sink under their attach modes.
    static constexpr SObservedAttribute kAttributes[] = {
        {.kind = joinery::kObserveUnitXLang,
         .callbackClass = kStaticUnitCallbackProgId,
         .callbackFace = &IStaticUnitCallback::kIid,
         .route = RouteTo<&IStaticUnitCallback::SetUnitWindow>,
         .enableOrder = 1},
        {.kind = joinery::kObserveRanges,
         .callbackClass = kStatusClass,
         .callbackFace = kStatusFace,
         .route = RouteTo<&IStaticStatusCallback::SetRangesWindow>,
         .enableOrder = 2},
        {.kind = kStatusKind,
         .fallbackKind = joinery::kObserveStatus,
         .callbackClass = kStatusClass,
         .callbackFace = kStatusFace,
         .route = RouteTo<&IStaticStatusCallback::SetStatusWindow>,
         .enableOrder = 3},
        {.kind = joinery::kObserveFormatString,
         .callbackClass = kStatusClass,
         .callbackFace = kStatusFace,
         .route = RouteTo<&IStaticStatusCallback::SetFormatWindow>,
         .connects = [](C& control) { return control.GetMainItem().GetDetailText().formatFlag != 0; },
         .enableOrder = 6},
        {.kind = joinery::kObserveLabelRefString,
         .callbackClass = kStatusClass,
         .callbackFace = kStatusFace,
         .route = RouteTo<&IStaticStatusCallback::SetLabelRefWindow>,
         .connects = [](C& control) { return control.GetMainItem().HasLabelReference(); },
         .enableOrder = 7},
        {.kind = joinery::kObserveValidEnums,
         .callbackClass = kStatusClass,
         .callbackFace = kStatusFace,
         .route = RouteTo<&IStaticStatusCallback::SetEnumWindow>,
         .connects = [](C& control) { return control.GetMainItem().GetItemAttribute() == kEnumerationAttribute; },
         .enableOrder = 4},
        {.kind = joinery::kObserveValidEnums2,
         .callbackClass = kStatusClass,
         .callbackFace = kStatusFace,
         .route = RouteTo<&IStaticStatusCallback::SetExtEnumWindow>,
         .connects = [](C& control) { return control.GetMainItem().GetItemAttribute() == kExtEnumerationAttribute; },
         .enableOrder = 5},
        {.kind = joinery::kObserveValue,
         .attachMode = kStatusReferenceSource,
         .connects = [](C& control) { return control.m_hasStatusReference; },
         .observed = [](const C& control, const SBinding&) -> std::u16string_view { return control.m_statusReference; },
         .enables = [](const C& control) { return control.m_hasStatusReference; },
         .enableOrder = 10},
        {.kind = joinery::kObserveValue,
         .attachMode = kCommunicationStatusSource,
         .connects = [](C& control) { return control.ObservesCommunicationStatus(); },
         .observed = [](const C&, const SBinding&) { return kCommunicationStatusVariable; },
         .enables = [](const C& control) { return control.m_header.ShowCommunicationStatus(); },
         .enableOrder = 11},
        {.kind = joinery::kObserveValidity,
         .callbackClass = kStatusClass,
         .callbackFace = kStatusFace,
         .route = RouteToValidity,
         .connects = [](C& control) { return control.m_inHeader; },
         .enableOrder = 8},
        {.kind = joinery::kObserveHandling,
         .callbackClass = kStatusClass,
         .callbackFace = kStatusFace,
         .route = RouteToHandling,
         .connects = [](C& control) { return control.GetControlType() == kHandlingImageControl; },
         .connectsOnce = true,
         .observed = [](const C& control, const SBinding& binding) -> std::u16string_view {
             // The handling row watches the status reference when one is set, and the bound
             // variable otherwise.
             return control.m_hasStatusReference ? control.m_statusReference : binding.name;
         },
         .enables = [](const C& control) { return control.GetControlType() == kHandlingImageControl; },
         .enableOrder = 9},
    };
    // The whole static array is returned as a span.
    return kAttributes;
}

// The item starts with the row's kind; ConnectCallback may switch it to the fallback kind later.
CStaticDisplayCtrl::SObserver::SObserver(const SObservedAttribute& row) : attribute(row), item(row.kind) {}

CStaticDisplayCtrl::CStaticDisplayCtrl() : CDisplayCtrlObject(StaticDisplayTemplate(), kSource)
{
    // A static display writes nothing: it starts as not writable.
    CBaseDisplayCtrl::SetHandling(plat::CVariant(LONG(display::kHandlingNotWritable)));
    // m_observers follows table order, and ConnectObservers, Disconnect and ReleaseCallbacks walk
    // it in that order.
    for (const SObservedAttribute& attribute : ObservedAttributes())
        m_observers.emplace_back(attribute);
}

CStaticDisplayCtrl::~CStaticDisplayCtrl()
{
    // Deletes the font that BuildLinkFont made, if any.
    if (m_linkFont)
        DeleteObject(m_linkFont);
}

plat::SClassEntry CStaticDisplayCtrl::ClassEntry()
{
    return DisplayClassEntry(CLSID_StaticDisplayCtrl, kStaticDisplayCtrlProgId, LIBID_VALUELENSLib,
                             &plat::CreateInstanceOf<CStaticDisplayCtrl>);
}

bool CStaticDisplayCtrl::ShowsFixedText() const
{
    const LONG parType = GetParType();
    // Either fixed-text parameter type makes Bind show the item's own text and connect no
    // observers.
    return parType == kFixedTextType || parType == kFixedTextKeptType;
}

bool CStaticDisplayCtrl::ObservesCommunicationStatus() const
{
    // All three must hold: the header setting is on, the row is in a header, and the state icon
    // mode is not 0.
    return m_header.ShowCommunicationStatus() && m_inHeader && m_stateIconMode != 0;
}

bool CStaticDisplayCtrl::IsValueHidden() const
{
    const LONG control = GetControlType();
    // The value is hidden only for the two image control types with icon mode 0; PlaceRow then
    // gives the row to the icon and the label.
    return (control == kStateImageControl || control == kHandlingImageControl) && m_stateIconMode == 0;
}

// ---------------------------------------------------------------- dialog

void CStaticDisplayCtrl::OnInitDialog()
{
    HWND dialog = hWnd();
    // Set first, so that Repaint and RequestLayout act from this point on.
    m_dialogReady = true;
    m_valueWindow = GetDlgItem(dialog, kValueId);
    const RECT value = ClientRectOf(m_valueWindow);
    // The value item's starting client size, which RecalcLayout asks for while the value window is
    // empty.
    m_initialValueSize = SIZE{value.right - value.left, value.bottom - value.top};
    HWND icon = AttachStatusIcon(dialog, kStatusIconId);
    // Gives the icon its first state through the same path every later image takes.
    SetStateImage(0);
    HFONT font = GetSharedFont(dialog);
    // Both links take over their static items, with the shared font, the minimum unit length and
    // control height as their extent, and the item's client rectangle as their place.
    for (const auto& [link, id] : {std::pair{&m_unitLink, kUnitId}, std::pair{&m_labelLink, kLabelId}}) {
        link->SubclassDlgItem(dialog, font, id, kLinkCursorId);
        link->SetExtent(CQVDtmBase::ciMinUnitLength, CQVDtmBase::ciMinControlHeight);
        link->SetRect(ClientRectOf(GetDlgItem(dialog, id)));
    }
    CreateTips(dialog, kLabelId, icon);
}

bool CStaticDisplayCtrl::OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam, LONG_PTR& result)
{
    // Returning true answers the message with result; returning false leaves the message to
    // default handling.
    switch (message) {
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        // Without a header background brush, the colour messages go to default handling.
        if (!m_header.BackgroundBrush())
            return false;
        // Static items also get the text background colour so that their text cells match the
        // brush; the dialog itself needs only the brush.
        if (message == WM_CTLCOLORSTATIC)
            SetBkColor(reinterpret_cast<HDC>(wParam), m_header.BackgroundColour());
        result = reinterpret_cast<LONG_PTR>(m_header.BackgroundBrush());
        return true;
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
    // Cursor, timer and mouse messages go to RelayEvent, and only the ones it reports as handled
    // are answered here.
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
    // DISPID_UNKNOWN stands for several ambient properties changing at once, so the colour is read
    // again in that case too.
    if (id == DISPID_AMBIENT_BACKCOLOR || id == DISPID_UNKNOWN) {
        plat::CVariant colour = plat::AmbientOf(Site(), DISPID_AMBIENT_BACKCOLOR, plat::CVariant());
        // A colour the host gives in another type is converted to VT_I4; one that does not convert
        // leaves m_backColor unchanged.
        if (SUCCEEDED(colour.ChangeType(VT_I4))) {
            m_backColor = static_cast<OLE_COLOR>(colour.lVal);
            if (hWnd())
                InvalidateRect(hWnd(), nullptr, TRUE);
        }
    }
    return S_OK;
}

// ---------------------------------------------------------------- binding

HRESULT CStaticDisplayCtrl::Initialize(BSTR name, BSTR text2, BSTR text3, LONG, BSTR, BSTR, IUnknown* model,
                                       IUnknown* manager, IUnknown* processing, LONG status)
{
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        // The strings are copied out of the BSTRs. The model and processing pointers are kept
        // without taking a reference.
        SBinding binding{.name = std::u16string(View(name)),
                         .text2 = std::u16string(View(text2)),
                         .text3 = std::u16string(View(text3)),
                         .model = model,
                         .manager = plat::QueryOptional<ISDKManager>(manager),
                         .processing = processing,
                         .status = status};
        return Bind(binding);
    });
}

HRESULT CStaticDisplayCtrl::Bind(const SBinding& given)
{
    // A copy, because Bind fills parType before the reads that use it.
    SBinding binding = given;
    // From here on EnableObservers acts; before the first binding it returns at once.
    m_initialised = true;
    // Any earlier range check no longer applies to this binding's value.
    m_rangeCheckCurrent = false;
    SetGuiModel(binding.model);
    // The model stays alive through the call even if the host lets it go.
    const plat::CComPtr<IUnknown> heldModel(binding.model);
    if (hWnd())
        SetWindowTextW(hWnd(), binding.name.c_str());
    // Chooses between the value item and the header value item before anything writes text to the
    // value window.
    SetUpValueWindow();
    QRStatus::SetStatus(binding.status);
    // A null BSTR clears the value window's text.
    SetValue(nullptr);
    binding.parType = GetParType();
    ReadItem(binding);
    SetUpLabelLink(binding);
    // Only the link-only control builds its own font, from the settings SetExtraValues stored;
    // those settings take effect only if they arrive before Initialize.
    if (GetControlType() == kLinkOnlyControl)
        BuildLinkFont();
    SetUpLabelTip(binding);

    display::CValueItem& main = GetMainItem();
    const HRESULT details = main.QueryItemDetails(binding.name, binding.parType, binding.model);
    // Kept so that OnLanguageIDChange can restore this format after it reads the texts again.
    m_detailsFormat = main.GetDetailText().format;
    main.QueryLabelRefList(binding.name, binding.model, m_itemList);
    ShowLabelText();
    if (SUCCEEDED(details)) {
        // For example, an item size of 48 gives 8 for data type 27 and 6 for any other type.
        // IsInRange receives this length together with the shown text.
        m_maxStringLength = main.GetItemSize() / (main.GetDataType() == kTextDataType ? 6 : 8);
        InitTypeLimits(main.GetDataType());
    }

    // For a fixed text Bind returns the details' result; otherwise the result of ConnectObservers
    // replaces it.
    HRESULT result = details;
    // A fixed text is shown once and kept as the last value; no observer is connected for it.
    if (ShowsFixedText()) {
        m_lastValue = plat::CVariant(main.GetItemText1());
        const plat::CBstr text(main.GetItemText1());
        SetValue(text.Get());
    } else {
        ConnectValue(binding);
        result = ConnectObservers(binding);
    }
    main.SetDDProcessing(binding.processing);
    RecalcLayout();
    return result;
}

void CStaticDisplayCtrl::SetUpValueWindow()
{
    HWND dialog = hWnd();
    // Without a dialog window nothing is chosen or moved.
    if (!dialog)
        return;
    HWND outside = GetDlgItem(dialog, kValueId);
    // In a header the outside value item is hidden and disabled, and the header value item becomes
    // m_valueWindow.
    if (m_inHeader) {
        ShowWindow(outside, SW_HIDE);
        EnableWindow(outside, FALSE);
        m_valueWindow = GetDlgItem(dialog, kHeaderValueId);
        EnableWindow(m_valueWindow, TRUE);
        ShowWindow(m_valueWindow, SW_SHOWNA);
    } else {
        m_valueWindow = outside;
        RECT place{};
        // GetWindowRect gives screen coordinates, so the corner is converted to the dialog's
        // client area before the item is moved up one pixel from its current place.
        GetWindowRect(m_valueWindow, &place);
        POINT corner{place.left, place.top};
        ScreenToClient(dialog, &corner);
        MoveWindow(m_valueWindow, corner.x, corner.y - 1, place.right - place.left, place.bottom - place.top, FALSE);
    }
    if (IsValueHidden())
        ShowWindow(m_valueWindow, SW_HIDE);
    // The value window takes the dialog's shared font, which MeasureText reads back for its
    // measurements.
    SendMessageW(m_valueWindow, WM_SETFONT, reinterpret_cast<WPARAM>(GetSharedFont(dialog)), 0);
}

void CStaticDisplayCtrl::ReadItem(const SBinding& binding)
{
    display::CValueItem& main = GetMainItem();
    // The same order as in OnLanguageIDChange: language first, then types, texts, help and info.
    main.ReadLanguage(binding.model);
    main.QueryItemType(binding.name, binding.parType, binding.model);
    main.QueryItemTexts(binding.name, binding.text2, binding.text3, binding.parType, binding.model);
    // Header settings are read only for a row in a header, after the item texts.
    if (m_inHeader)
        ReadHeaderSettings(binding);
    // The block-label setting is read only with a GUI model; otherwise m_blockInfo keeps its
    // earlier value.
    if (GetGuiModel())
        m_blockInfo = IsSettingEnabled(kShowBlockLabelKey);
    main.QueryHelp(binding.model);
    main.QueryItemInfo(binding.name, binding.parType, binding.model);
}

void CStaticDisplayCtrl::ReadHeaderSettings(const SBinding& binding)
{
    // Settings are read under this control's function id, so SetFunctionID must come before
    // Initialize to choose them.
    if (GetGuiModel())
        m_header.Read([this](std::u16string_view key) { return ReadSetting(key); }, m_functionId);
    const plat::CBstr menuText(m_header.MenuText());
    // The menu text is set as an object text under the binding's status, which serves as the
    // index.
    GetMainItem().SetObjectText(nullptr, menuText.Get(), binding.status);
    if (m_header.LabelFont())
        m_labelLink.SetFont(m_header.LabelFont());
}

void CStaticDisplayCtrl::SetUpLabelLink(const SBinding& binding)
{
    const display::SHelpData& help = GetMainItem().GetHelpData();
    const bool linkOnly = GetControlType() == kLinkOnlyControl;
    // The help command is dropped for link-only controls and wherever device help is switched off
    // for this presentation; the program and kind are always passed.
    const bool withCommand = !linkOnly && !IsDeviceHelpSwitchedOff(GetPresentationName());
    m_labelLink.EnableLink(help.program, withCommand ? std::u16string_view(help.command) : std::u16string_view(),
                           help.kind, binding.manager.Get());
    if (linkOnly)
        ApplyLinkColours();
}

// The link-only control's own font, from the SetExtraValues settings.
void CStaticDisplayCtrl::BuildLinkFont()
{
    // Rebuilding deletes the earlier font first, so each binding leaves a single font.
    if (m_linkFont)
        DeleteObject(m_linkFont);
    LOGFONTW description{};
    const HDC screen = GetDC(nullptr);
    // Converts points to pixels as a negative height, which asks for the character height. For
    // example, 10 points at 96 dots per inch gives -MulDiv(10, 96, 72) = -13.
    description.lfHeight = -MulDiv(m_linkFontSettings.pointSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    description.lfWeight = m_linkFontSettings.weight;
    description.lfItalic = m_linkFontSettings.italic ? 1 : 0;
    description.lfUnderline = m_linkFontSettings.underline ? 1 : 0;
    description.lfCharSet = DEFAULT_CHARSET;
    const std::u16string& face = m_linkFontSettings.faceName;
    // The face name is cut to LF_FACESIZE - 1 characters, and the zeroed structure supplies the
    // terminator.
    const std::size_t length = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
    std::copy_n(face.begin(), length, description.lfFaceName);
    m_linkFont = CreateFontIndirectW(&description);
    // A failed creation leaves the link's font as it was.
    if (m_linkFont)
        m_labelLink.SetFont(m_linkFont);
}

// The link window draws on the dialog's background, so only the text
// colour reaches it; the background colour is kept with the settings.
void CStaticDisplayCtrl::ApplyLinkColours()
{
    m_labelLink.SetTextColor(m_linkFontSettings.textColour);
}

void CStaticDisplayCtrl::SetUpLabelTip(const SBinding&)
{
    // The item's third text becomes the label's tip.
    SetLabelTip(GetMainItem().GetItemText3());
}

void CStaticDisplayCtrl::ShowLabelText()
{
    const std::u16string& text = GetMainItem().GetItemText2();
    // A link-only control shows the plain label text and hides the value and icon windows.
    if (GetControlType() == kLinkOnlyControl) {
        m_labelLink.SetText(text);
        if (hWnd()) {
            ShowWindow(m_valueWindow, SW_HIDE);
            ShowWindow(IconWindow(), SW_HIDE);
        }
        return;
    }
    // Other controls pass the label through RowLabel, with a blank for an empty label; the last
    // argument tells whether a value follows the label.
    m_labelLink.SetText(RowLabel(text, display::EEmptyLabel::kBlank, !IsValueHidden()));
}

// A label that no value follows (hidden value, link only) stays as it is.
std::u16string CStaticDisplayCtrl::LabelText(std::u16string_view text) const
{
    const bool valueFollows = !IsValueHidden() && GetControlType() != kLinkOnlyControl;
    // Unlike ShowLabelText, an empty label gives nothing here, and a link-only control also counts
    // as having no value after its label.
    return RowLabel(text, display::EEmptyLabel::kNothing, valueFollows);
}

void CStaticDisplayCtrl::SetLabelTip(std::u16string tip)
{
    SetItemLabelTip(GetMainItem(), m_blockInfo, std::move(tip));
}

void CStaticDisplayCtrl::ConnectValue(const SBinding& binding)
{
    // The control's own ISDKObserverCallback face is the sink for the value and for the rows
    // without a callback class. ConnectToOwnSink reads it, so this must run before
    // ConnectObservers.
    m_ownSink.Reset();
    QueryInterface(ISDKObserverCallback::kIid, m_ownSink.OutVoid());
    GetMainItem().ConnectObserver(binding.name, binding.manager.Get(), m_ownSink.Get(), binding.status);
}

// The result is that of the last callback object tried: the status row's
// always is, so the unit's and the ranges' never decide it.
HRESULT CStaticDisplayCtrl::ConnectObservers(const SBinding& binding)
{
    // A single BSTR of the bound name, passed to every route.
    const plat::CBstr variable(binding.name);
    HRESULT result = S_OK;
    for (SObserver& observer : m_observers) {
        const SObservedAttribute& attribute = observer.attribute;
        // Skips rows whose condition fails now, and skips rows marked connectsOnce that already
        // hold a callback object.
        if ((attribute.connects && !attribute.connects(*this)) || (attribute.connectsOnce && observer.callback))
            continue;
        // observed may pick another variable (the status reference, the communication status
        // variable, or the handling row's choice); all other rows watch the bound name.
        const std::u16string_view observed = attribute.observed ? attribute.observed(*this, binding) : binding.name;
        if (attribute.callbackClass.empty())
            ConnectToOwnSink(observer, observed, binding);
        else
            result = ConnectCallback(observer, observed, variable.Get(), binding);
    }
    return result;
}

HRESULT CStaticDisplayCtrl::ConnectCallback(SObserver& observer, std::u16string_view observed, BSTR variable,
                                            const SBinding& binding)
{
    const SObservedAttribute& attribute = observer.attribute;
    display::CDisplayItem& item = observer.item;
    // A kind refused at an earlier binding is asked for again.
    item.SetKind(attribute.kind);
    // Any callback object the row held before is released before a new one is made.
    observer.callback.Reset();
    const HRESULT created =
        plat::CreateInstanceByName(attribute.callbackClass, *attribute.callbackFace, observer.callback.OutVoid());
    // When the class cannot be created, this row ends here and its item stays unconnected.
    if (FAILED(created))
        return created;
    attribute.route(*observer.callback, Self(), variable);
    const auto connect = [&] {
        return item.ConnectCallbackObject(observed, binding.manager.Get(), observer.callback.Get(), binding.status);
    };
    // Only the status row has a fallback kind. If the manager refuses kStatusKind, the item asks
    // again with the fallback kind, and that second result is not used.
    if (FAILED(connect()) && attribute.fallbackKind != 0) {
        item.SetKind(attribute.fallbackKind);
        connect();
    }
    // Success here means only that the object was created, whatever the connect answered.
    return created;
}

void CStaticDisplayCtrl::ConnectToOwnSink(SObserver& observer, std::u16string_view observed, const SBinding& binding)
{
    // The attach mode is the callback id that the own sink's Update switches on for this row.
    observer.item.SetAttachMode(binding.status, observer.attribute.attachMode);
    observer.item.ConnectObserver(observed, binding.manager.Get(), m_ownSink.Get(), binding.status);
}

HRESULT CStaticDisplayCtrl::EnableObservers(LONG)
{
    // Before the first Bind there is nothing to start.
    if (!m_initialised)
        return S_OK;
    // The argument is not read; the row selected is the status the control already holds.
    const LONG row = GetStatus();
    GetMainItem().SelectRow(row);
    std::vector<SObserver*> inOrder;
    for (SObserver& observer : m_observers)
        inOrder.push_back(&observer);
    // stable_sort keeps table order among equal enableOrder values. The main item has already
    // selected its row, ahead of all the others.
    std::ranges::stable_sort(inOrder, {}, [](const SObserver* observer) { return observer->attribute.enableOrder; });
    for (SObserver* observer : inOrder) {
        // Rows without an enables condition always start. The status-reference, communication and
        // handling rows start only while their condition holds.
        if (!observer->attribute.enables || observer->attribute.enables(*this))
            observer->item.SelectRow(row);
    }
    if (m_dialogReady && hWnd())
        InvalidateRect(hWnd(), nullptr, TRUE);
    return S_OK;
}

HRESULT CStaticDisplayCtrl::Disconnect()
{
    // The items stop observing before the sink and the callback objects are let go.
    GetMainItem().DisconnectObservers();
    for (SObserver& observer : m_observers)
        observer.item.DisconnectObservers();
    m_ownSink.Reset();
    ReleaseCallbacks();
    // The container is forgotten too, so RequestLayout asks nobody afterwards.
    SetContainer(nullptr);
    return S_OK;
}

// Each callback object holds the control; registering no control breaks
// that cycle before the object is let go.
void CStaticDisplayCtrl::ReleaseCallbacks()
{
    for (SObserver& observer : m_observers)
        ReleaseCallback(observer.callback,
                        [&](IUnknown& callback) { observer.attribute.route(callback, nullptr, nullptr); });
}

const display::CDisplayItem& CStaticDisplayCtrl::GetStatusItem() const
{
    const auto status =
        std::ranges::find(m_observers, kStatusKind, [](const SObserver& observer) { return observer.attribute.kind; });
    return status->item;
}

// ---------------------------------------------------------------- faces

HRESULT CStaticDisplayCtrl::SetStatePosition(LONG position)
{
    m_statePosition = position;
    return S_OK;
}

HRESULT CStaticDisplayCtrl::ModifyStyleStatic(ULONG add, ULONG, ULONG)
{
    // Only the header value style switches windows. Any other request, or one made before a value
    // window exists, changes nothing.
    if (!m_valueWindow || add != kHeaderValueStyle)
        return S_OK;
    const auto restyle = [this](HWND window, DWORD remove, DWORD addStyle) {
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
        SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>((style & ~remove) | addStyle));
        Repaint();
    };
    // The current value window loses WS_VISIBLE and WS_GROUP and becomes disabled; the header
    // value item then gets the reverse.
    restyle(m_valueWindow, WS_VISIBLE | WS_GROUP, WS_DISABLED);
    m_valueWindow = GetDlgItem(hWnd(), kHeaderValueId);
    restyle(m_valueWindow, WS_DISABLED, WS_VISIBLE | WS_GROUP);
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetInHeader(LONG inHeader, IUnknown* header)
{
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        // The header object becomes the container that RequestLayout asks.
        SetContainer(header);
        m_inHeader = inHeader != 0;
        RECT label = m_labelLink.GetRect();
        // On each call the label moves up by kHeaderLabelLift, whatever inHeader is, both in its
        // kept rectangle and on screen.
        OffsetRect(&label, 0, -kHeaderLabelLift);
        m_labelLink.SetRect(label);
        m_labelLink.Move(label);
        return S_OK;
    });
}

HRESULT CStaticDisplayCtrl::SetStatusVarRef(BSTR statusVarRef)
{
    m_statusReference = View(statusVarRef);
    // An empty or null reference turns the status-reference row off; the change takes effect at
    // the next Bind and EnableObservers.
    m_hasStatusReference = !m_statusReference.empty();
    return S_OK;
}

HRESULT CStaticDisplayCtrl::GetLayoutWidths(LONG* labelWidth, LONG* controlWidth, LONG* unitWidth, LONG* height)
{
    // A row hidden by validity asks for no space at all.
    const display::SRowSizes needed = m_hiddenByValidity ? display::SRowSizes{} : NeededSizes();
    return AnswerWidths(needed, labelWidth, controlWidth, unitWidth, height);
}

HRESULT CStaticDisplayCtrl::SetLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth)
{
    // The widths are kept even before the window exists; PlaceRow runs only when there is a
    // window.
    GivenWidths().label = labelWidth;
    GivenWidths().value = controlWidth;
    GivenWidths().unit = unitWidth;
    if (hWnd())
        PlaceRow(labelWidth, controlWidth, unitWidth);
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetLabel(BSTR label)
{
    // The label passes through LabelText, so a hidden value or a link-only control keeps the label
    // as given.
    m_labelLink.SetText(LabelText(View(label)));
    UpdateLayout();
    return S_OK;
}

// The value window repaints its new text itself: the rest of the row only
// needs painting when a container lays the rows out again.
HRESULT CStaticDisplayCtrl::SetValue(BSTR value)
{
    ShowText(View(value));
    if (RecalcLayout() && GetContainer())
        RequestLayout();
    return S_OK;
}

// One leading blank before a value that has text; "&" shows as itself.
void CStaticDisplayCtrl::ShowText(std::u16string_view text)
{
    if (!m_valueWindow)
        return;
    std::u16string_view trimmed = text;
    // Leading white space is dropped and then one blank is added. For example, "  12" shows as "
    // 12", and a text of blanks only shows nothing.
    while (!trimmed.empty() && display::IsWhiteSpace(trimmed.front()))
        trimmed.remove_prefix(1);
    SetWindowTextLiteral(m_valueWindow, trimmed.empty() ? std::u16string() : u" " + std::u16string(trimmed));
}

HRESULT CStaticDisplayCtrl::SetStatus(VARIANT status)
{
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        // SetStateInfo turns the status into an image number for the main item, and SetStateImage
        // decides what the icon shows.
        SetStateImage(SetStateInfo(&GetMainItem(), status));
        return S_OK;
    });
}

// The one way the status icon changes, apart from hidden-value mode.
void CStaticDisplayCtrl::SetStateImage(LONG image)
{
    // Hidden-value and link-only rows keep their icon as ShowHiddenValue or ShowLabelText left it.
    if (IsValueHidden() || GetControlType() == kLinkOnlyControl)
        return;
    // The image shown before this call, needed for the offline check below.
    const LONG before = m_currentStateImage;
    HWND icon = IconWindow();
    if (m_inHeader) {
        // In a header with icon mode 0 the icon is hidden, but the image is still mapped and set
        // below.
        if (m_stateIconMode == 0) {
            if (icon)
                ShowWindow(icon, SW_HIDE);
        } else {
            // In a header only 0 and 12 to 14 are kept as the current image. kRestoreImage shows
            // the kept image, and any other image is ignored.
            if (image == 0 || (image >= 12 && image <= 14))
                m_currentStateImage = image;
            else if (image == kRestoreImage)
                image = m_currentStateImage;
            else
                return;
            if (icon)
                ShowWindow(icon, SW_SHOWNA);
        }
    } else if (image == kRestoreImage) {
        // kRestoreImage brings back the image kept last.
        image = m_currentStateImage;
    } else if (image < 15 || image > 17) {
        // Outside a header every image except 15 to 17 is kept as current. Images 15 to 17 show
        // without being kept, so a later restore returns to the image before them.
        m_currentStateImage = image;
    }
    // When offline, 6 and 7 both become 5. If the image before was already 6 or 7, nothing
    // changes.
    if (GetStatus() == display::kOfflineStatus && (image == 6 || image == 7)) {
        // The offline store knows no device state: 6 and 7 show as 5, once.
        image = 5;
        if (before == 6 || before == 7)
            return;
    }
    image = MapStateImage(image);
    if (icon) {
        // A bad communication status replaces any image with 8.
        if (m_header.ShowCommunicationStatus() && m_communicationBad)
            image = 8;
        // Outside the header the icon stays where it is: the same image needs no painting.
        if (!m_inHeader && GetStateIcon().GetState() == image)
            return;
        GetStateIcon().SetState(image);
    }
    // Repaints even when there is no icon window.
    Repaint();
}

// While the value is out of range only images 1, 8 and 9 show as asked.
LONG CStaticDisplayCtrl::MapStateImage(LONG image) const
{
    // Outside the range state, every image shows as asked.
    if (!m_outOfRange)
        return image;
    if (image == 1 || image == 8 || image == 9)
        return image;
    const bool rangeImage = image == 0 || (image >= 2 && image <= 7) || (image >= 10 && image <= 17) ||
                            image == kRestoreImage;
    // While the value is out of range, 0, 2 to 7, 10 to 17 and kRestoreImage all become
    // kOutOfRangeImage; any other image not allowed through becomes 14.
    return rangeImage ? kOutOfRangeImage : 14;
}

void CStaticDisplayCtrl::SetOutOfRange(bool outOfRange)
{
    // Only a change sets an image, so repeating the same state neither restores nor replaces the
    // icon.
    if (outOfRange == m_outOfRange)
        return;
    m_outOfRange = outOfRange;
    // Leaving the range restores the kept image. kRestoreImage passes MapStateImage unchanged
    // because m_outOfRange is already false by then.
    SetStateImage(outOfRange ? kOutOfRangeImage : kRestoreImage);
}

void CStaticDisplayCtrl::Repaint()
{
    // Nothing is painted before the dialog has run OnInitDialog.
    if (m_dialogReady && hWnd())
        InvalidateRect(hWnd(), nullptr, TRUE);
}

HRESULT CStaticDisplayCtrl::SetUnit(BSTR unit)
{
    // An unchanged unit does nothing. The stored text stays unlocalised so that OnLanguageIDChange
    // can localise it again.
    if (View(unit) == m_unitText)
        return S_OK;
    m_unitText = View(unit);
    m_unitLink.SetText(GetMainItem().LocalizeText(m_unitText));
    UpdateLayout();
    Repaint();
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetObjectText(IUnknown*, BSTR text, LONG index)
{
    // The object argument is not read; the text goes to the main item under the given index.
    GetMainItem().SetObjectText(nullptr, text, index);
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetStateIconMode(LONG mode)
{
    // Only stored. Layout, state images and value display read it later, and changing it redraws
    // nothing.
    m_stateIconMode = mode;
    return S_OK;
}

HRESULT CStaticDisplayCtrl::GetStateIconMode(LONG* mode)
{
    if (mode)
        *mode = m_stateIconMode;
    return S_OK;
}

HRESULT CStaticDisplayCtrl::OnLanguageIDChange(IUnknown* presentation)
{
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        const plat::CComPtr<IGuiModel> model = plat::QueryOptional<IGuiModel>(presentation);
        IUnknown* const modelObject = model.Get();
        display::CValueItem& main = GetMainItem();
        // The language change invalidates any earlier range check.
        m_rangeCheckCurrent = false;
        main.ReadLanguage(modelObject);
        m_unitLink.SetText(main.LocalizeText(m_unitText));
        const LONG parType = GetParType();
        // This call gets no binding, so the names the item was bound with are read back from the
        // item.
        const std::u16string name = main.GetVariableName();
        main.QueryItemTexts(name, std::u16string(main.GetName2()), std::u16string(main.GetName3()), parType,
                            modelObject);
        if (m_inHeader) {
            const plat::CBstr menuText(CStaticHeaderSettings::ReadMenuText(
                [this](std::u16string_view key) { return ReadSetting(key); }, m_functionId));
            // The header's menu text is read again and set under the current status.
            main.SetObjectText(nullptr, menuText.Get(), GetStatus());
        }
        main.QueryHelp(modelObject);
        // The format saved from the details replaces any format SetFormat gave.
        main.SetFormatText(m_detailsFormat);
        main.QueryItemInfo(name, parType, modelObject);
        // With a label reference, the label comes again from the reference list through
        // SetLabelRef(nullptr) and the last key. Otherwise the link, tip and label are set up as
        // in Bind.
        if (main.HasLabelReference()) {
            main.QueryLabelRefList(name, modelObject, m_itemList);
            SetLabelRef(nullptr);
        } else {
            // A partial binding: of its fields, the two setup calls read only the manager.
            SBinding binding{.name = name, .model = modelObject, .manager = main.GetSDKManager()};
            SetUpLabelLink(binding);
            SetUpLabelTip(binding);
            m_labelLink.SetText(GetControlType() == kLinkOnlyControl ? main.GetItemText2()
                                                                     : LabelText(main.GetItemText2()));
        }
        // Only kFixedTextType shows its text again and clears the unit; kFixedTextKeptType keeps
        // what it shows.
        if (parType == kFixedTextType) {
            m_lastValue = plat::CVariant(main.GetItemText1());
            const plat::CBstr text(main.GetItemText1());
            SetValue(text.Get());
            SetUnit(nullptr);
        }
        // A fixed text is no value to format: it stays as shown.
        if (!ShowsFixedText())
            ShowLastValueAgain();
        // Measures the row and asks for a new layout only when the sizes it needs have changed.
        UpdateLayout();
        Repaint();
        return S_OK;
    });
}

HRESULT CStaticDisplayCtrl::SetFormat(BSTR format)
{
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        display::CValueItem& main = GetMainItem();
        main.SetFormatText(std::u16string(View(format)));
        // Any earlier range check no longer applies once the format changes.
        m_rangeCheckCurrent = false;
        std::u16string text;
        // The last value is formatted again with the new format, and whatever text the call leaves
        // is shown.
        main.FormatDisplayValue(text, m_lastValue);
        // What is shown now is what the next value is compared with.
        m_lastFormatOutput = text;
        const plat::CBstr shown(text);
        SetValue(shown.Get());
        Repaint();
        return S_OK;
    });
}

HRESULT CStaticDisplayCtrl::SetLabelRef(BSTR labelRef)
{
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        // A null or blank reference keeps the last key, so SetLabelRef(nullptr) applies that key
        // again.
        const std::u16string_view reference = display::Trimmed(View(labelRef));
        if (!reference.empty())
            m_lastLabelKey = reference;
        if (m_lastLabelKey.empty())
            return S_OK;
        const auto found = m_itemList.find(m_lastLabelKey);
        // A key missing from the list leaves the label and tip unchanged.
        if (found == m_itemList.end())
            return S_OK;
        m_labelLink.SetText(LabelText(found->second.label));
        SetLabelTip(found->second.tooltip);
        // A layout request repaints on its own, so only one of the two runs.
        if (!RecalcLayout())
            Repaint();
        else
            RequestLayout();
        return S_OK;
    });
}

// Each value is converted to its setting's type; one that does not convert,
// or an empty or null one, leaves its setting empty, 0 or off.
HRESULT CStaticDisplayCtrl::SetExtraValues(VARIANT faceName, VARIANT textColour, VARIANT backColour,
                                           VARIANT pointSize, VARIANT weight, VARIANT italic, VARIANT underline)
{
    const auto converted = [](const VARIANT& value, VARTYPE vt) {
        plat::CVariant copy;
        // Empty and null values are not converted and stay VT_EMPTY.
        if (value.vt != VT_EMPTY && value.vt != VT_NULL && FAILED(copy.ChangeType(vt, &value)))
            copy.Clear();
        return copy;
    };
    const auto number = [&](const VARIANT& value) {
        const plat::CVariant copy = converted(value, VT_I4);
        return copy.vt == VT_I4 ? copy.lVal : 0;
    };
    const auto flag = [&](const VARIANT& value) {
        const plat::CVariant copy = converted(value, VT_I2);
        return copy.vt == VT_I2 && copy.iVal != 0;
    };
    const plat::CVariant face = converted(faceName, VT_BSTR);
    // For example, a weight given as the string "700" converts to 700, while an italic given as
    // VT_EMPTY gives false.
    m_linkFontSettings = SLinkFontSettings{
        .faceName = face.vt == VT_BSTR ? std::u16string(View(face.bstrVal)) : std::u16string(),
        .textColour = static_cast<COLORREF>(number(textColour)),
        .backColour = static_cast<COLORREF>(number(backColour)),
        .pointSize = number(pointSize),
        .weight = number(weight),
        .italic = flag(italic),
        .underline = flag(underline)};
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetFunctionID(LONG functionId)
{
    // Chooses which header settings ReadHeaderSettings and OnLanguageIDChange read.
    m_functionId = functionId;
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetValidity(LONG validity)
{
    // Outside a header, validity is ignored.
    if (!m_inHeader)
        return S_OK;
    // Only 0 hides the row, and any other value shows it; while the row is hidden, GetLayoutWidths
    // asks for no space.
    m_hiddenByValidity = validity == 0;
    if (hWnd())
        ShowWindow(hWnd(), m_hiddenByValidity ? SW_HIDE : SW_SHOWNA);
    RequestLayout();
    return S_OK;
}

HRESULT CStaticDisplayCtrl::TransparentUpdate(LONG, VARIANT value)
{
    plat::CVariant bits;
    const LONG handling = SUCCEEDED(bits.ChangeType(VT_I4, &value)) ? bits.lVal : 0;
    const bool read = (handling & 1) != 0;
    const bool write = (handling & 2) != 0;
    // Bit 0 is read and bit 1 is write. Both give 13, read alone 14, write alone 12, and neither
    // 10; a value that does not convert counts as neither.
    SetStateImage(read && write ? 13 : read ? 14 : write ? 12 : 10);
    return S_OK;
}

HRESULT CStaticDisplayCtrl::EnableSizeNotification(LONG enable)
{
    const bool wasOn = m_sizeNotification;
    m_sizeNotification = enable != 0;
    // Turning the notification on measures the row at once; RecalcLayout does nothing while it is
    // off.
    if (m_sizeNotification && !wasOn)
        RecalcLayout();
    return S_OK;
}

HRESULT CStaticDisplayCtrl::SetEnumeration(VARIANT enumeration)
{
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        display::CValueItem& main = GetMainItem();
        // Any result other than S_OK, S_FALSE included, stops here without showing the value
        // again.
        if (main.SetValidEnumerations(enumeration, main.GetItemAttribute()) != S_OK)
            return S_FALSE;
        // The last value goes through Update again so that it shows with the new enumeration.
        Update(kValueSource, m_lastValue);
        return S_OK;
    });
}

HRESULT CStaticDisplayCtrl::SetExtEnumeration(VARIANT enumeration)
{
    // Both kinds take the same path; the item's attribute is passed along in either case.
    return SetEnumeration(enumeration);
}

HRESULT CStaticDisplayCtrl::SetRanges(VARIANT ranges)
{
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        // The answer tells whether the ranges differ from those held before.
        const bool rangesChanged = CRangeDisplayCtrl::SetRanges(ranges);
        // No check is made before a value has arrived, nor when the last check still applies and
        // the ranges are the same.
        if (!m_valueReceived || (m_rangeCheckCurrent && !rangesChanged))
            return S_OK;
        std::u16string text;
        // The last value is formatted only to see whether it still formats; the range check itself
        // uses the text already shown.
        const bool formatted = GetMainItem().FormatDisplayValue(text, m_lastValue) == S_OK;
        SetOutOfRange(!formatted || !IsInRange(m_shownText, m_maxStringLength));
        m_rangeCheckCurrent = true;
        return S_OK;
    });
}

HRESULT CStaticDisplayCtrl::Update(LONG callbackId, VARIANT value)
{
    // Errors inside are reported through AutomationEntryPoint, but the observer always receives
    // S_OK.
    plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        switch (callbackId) {
        case kValueSource: {
            // A copy first: the value may be the last value itself, re-delivered.
            const plat::CVariant received(value);
            // Kept even without a window, so that ShowLastValueAgain can show the value later.
            m_lastValue = received;
            m_rangeCheckCurrent = false;
            if (!hWnd())
                return S_OK;
            // A hidden value lights the icon; otherwise the value is formatted and shown as text.
            if (IsValueHidden())
                ShowHiddenValue(received);
            else
                ShowValue(received);
            break;
        }
        case kStatusReferenceSource:
            ShowReferenceStatus(value);
            break;
        case kCommunicationStatusSource:
            ShowCommunicationStatus(value);
            break;
        default:
            break;
        }
        return S_OK;
    });
    return S_OK;
}

// The last value shown again in what may be another language or format,
// also when it gives the same text as before.
void CStaticDisplayCtrl::ShowLastValueAgain()
{
    if (!hWnd())
        return;
    // Clearing this defeats the same-text check in ShowValue and the same-code check in
    // ShowHiddenValue.
    m_valueReceived = false;
    Update(kValueSource, m_lastValue);
}

// Codes 0 to 3 are lamps 11 to 14; anything else 10. A value without a
// number form counts as such another code.
void CStaticDisplayCtrl::ShowHiddenValue(const VARIANT& value)
{
    plat::CVariant number;
    // A value without a number form gives ~0, which is above 3 and so maps to image 10.
    const ULONG code = SUCCEEDED(number.ChangeType(VT_UI4, &value)) ? number.ulVal : ~ULONG(0);
    // The same code as last time does nothing.
    if (m_valueReceived && code == m_lastHiddenCode)
        return;
    m_lastHiddenCode = code;
    m_valueReceived = true;
    // For example, code 2 gives image 13.
    const LONG image = code <= 3 ? 11 + static_cast<LONG>(code) : 10;
    // The handling image control does not take the code's image, but the row still repaints.
    if (GetControlType() != kHandlingImageControl)
        GetStateIcon().SetState(image);
    Repaint();
}

void CStaticDisplayCtrl::ShowValue(const VARIANT& value)
{
    display::CValueItem& main = GetMainItem();
    // The value's LED image sets the icon only in icon mode, without a status reference and
    // outside the handling image control; a negative image means there is none.
    if (m_stateIconMode != 0 && !m_hasStatusReference && GetControlType() != kHandlingImageControl) {
        LONG image = -1;
        main.GetLedImage(image, value);
        if (image >= 0)
            SetStateImage(image);
    }
    std::u16string text;
    const HRESULT formatted = main.FormatDisplayValue(text, value);
    // A text equal to the last shown output stops here, after the icon has been updated.
    if (m_valueReceived && text == m_lastFormatOutput)
        return;
    m_lastFormatOutput = text;
    m_valueReceived = true;
    // A value that does not format counts as out of range and shows no text.
    bool outOfRange = true;
    if (formatted == S_OK) {
        m_shownText = std::move(text);
        // Before any ranges arrive, nothing counts as out of range.
        outOfRange = AreRangesReceived() && !IsInRange(m_shownText, m_maxStringLength);
    } else {
        m_shownText.clear();
    }
    SetOutOfRange(outOfRange);
    // Ranges received were part of the check, as a notice of the same ranges would check again.
    m_rangeCheckCurrent = AreRangesReceived();
    const plat::CBstr shown(m_shownText);
    SetValue(shown.Get());
}

// The reference's value lights the icon: green while it is empty or 0.
void CStaticDisplayCtrl::ShowReferenceStatus(const VARIANT& value)
{
    if (m_stateIconMode == 0 || GetControlType() == kHandlingImageControl)
        return;
    bool empty = false;
    if (value.vt == VT_BSTR) {
        // A string counts as empty by its length. Any other form counts as empty only when it
        // reads as the number 0, so a form that does not convert shows 14.
        empty = View(value.bstrVal).empty();
    } else {
        plat::CVariant number;
        empty = SUCCEEDED(number.ChangeType(VT_UI4, &value)) && number.ulVal == 0;
    }
    SetStateImage(empty ? 12 : 14);
}

// The status codes are signed; an unsigned 32-bit form carries them in two's
// complement (0xFFFFFFFD is -3), every other number form by its value.
bool CStaticDisplayCtrl::ReadSignedStatus(const VARIANT& value, LONG& status)
{
    if (value.vt == VT_UI4 || value.vt == VT_UINT) {
        // Reinterpreted bit for bit, so 0xFFFFFFFC gives -4.
        status = static_cast<LONG>(value.vt == VT_UI4 ? value.ulVal : value.uintVal);
        return true;
    }
    plat::CVariant number;
    // Every other form is converted to a signed 32-bit number; a failure reports no status.
    if (FAILED(number.ChangeType(VT_I4, &value)))
        return false;
    status = number.lVal;
    return true;
}

void CStaticDisplayCtrl::ShowCommunicationStatus(const VARIANT& value)
{
    if (!ObservesCommunicationStatus())
        return;
    LONG status = 0;
    // -3 and -4 count as bad; a value that reads as no number counts as good.
    const bool bad = ReadSignedStatus(value, status) && (status == -3 || status == -4);
    // Only a change of state acts.
    if (bad == m_communicationBad)
        return;
    m_communicationBad = bad;
    if (m_valueWindow)
        ShowWindow(m_valueWindow, bad ? SW_HIDE : SW_SHOWNA);
    // kRestoreImage redraws the kept image, which SetStateImage turns into 8 while the status is
    // bad.
    SetStateImage(kRestoreImage);
}

// ---------------------------------------------------------------- layout

HWND CStaticDisplayCtrl::IconWindow() const
{
    return hWnd() ? GetDlgItem(hWnd(), kStatusIconId) : nullptr;
}

void CStaticDisplayCtrl::PlaceRow(LONG a, LONG b, LONG c)
{
    // Only left and right change; each item keeps the top and bottom that ClientRectOf gives.
    RECT label = ClientRectOf(GetDlgItem(hWnd(), kLabelId));
    RECT value = ClientRectOf(m_valueWindow);
    RECT icon = ClientRectOf(IconWindow());
    RECT unit = ClientRectOf(GetDlgItem(hWnd(), kUnitId));
    const auto span = [](RECT& r, LONG left, LONG right) {
        r.left = left;
        r.right = right;
    };
    // With icon mode, for example, a = 60, b = 80 and c = 30 give d = 166: label 0..60, icon
    // 65..81, value 86..166 and unit 171..201.
    const LONG d = a + b + 26;
    // A hidden value puts the icon first and gives the label the rest, while the value and unit
    // shrink to nothing at d.
    if (IsValueHidden()) {
        span(label, 21, a + b + 21);
        span(icon, 0, 16);
        span(value, d, d);
        span(unit, d, d);
    } else if (GetControlType() == kLinkOnlyControl) {
        // A link-only row gives everything up to d to the label.
        span(label, 0, d);
        span(icon, d, d);
        span(value, d, d);
        span(unit, d, d);
    } else if (m_stateIconMode != 0) {
        span(label, 0, a);
        span(icon, a + 5, a + 21);
        span(value, a + 26, d);
        span(unit, d + 5, d + 5 + c);
    } else {
        LONG shownValue = b;
        // A header value beside its unit narrows to its measured width, so the unit follows the
        // text, but only when that width fits within b.
        if (m_inHeader && m_header.UnitBesideValue() && m_headerValueWidth > 0 && m_headerValueWidth <= b)
            shownValue = m_headerValueWidth;
        // Without icon mode the icon goes after the unit. For example, a = 60, b = 80 and c = 30
        // give value 65..145, unit 150..180 and icon 185..201.
        const LONG v = a + 5 + shownValue;
        // A unit width of 0 drops the gap before the unit.
        const LONG w = c == 0 ? v : v + 5;
        const LONG u = w + c;
        span(label, 0, a);
        span(icon, u + 5, u + 21);
        span(value, a + 5, v);
        span(unit, w, u);
    }
    m_labelLink.Move(label);
    MoveWindow(m_valueWindow, value.left, value.top, value.right - value.left, value.bottom - value.top, TRUE);
    MoveWindow(IconWindow(), icon.left, icon.top, icon.right - icon.left, icon.bottom - icon.top, TRUE);
    m_unitLink.Move(unit);
}

// Whether the container must lay the rows out again for the sizes this
// row needs now.
bool CStaticDisplayCtrl::RecalcLayout()
{
    if (!m_sizeNotification)
        return false;
    // Counts each measurement that runs.
    ++m_layoutCount;
    display::SRowSizes needed;
    GetMinimumSizes(needed);
    const bool labelOnly = IsValueHidden() || GetControlType() == kLinkOnlyControl;
    // A label-only row counts the value width as label width.
    if (labelOnly) {
        needed.label += needed.value;
        needed.value = 0;
        needed.unit = 0;
    }
    if (!ShowsFixedText()) {
        // Each link's text can only widen its column and raise the height.
        for (auto [link, width] : {std::pair{&m_unitLink, &needed.unit}, std::pair{&m_labelLink, &needed.label}}) {
            LONG textWidth = 0;
            LONG textHeight = 0;
            link->GetTextSize(textWidth, textHeight);
            *width = std::max(*width, textWidth);
            needed.height = std::max(needed.height, textHeight);
        }
    }
    if (hWnd()) {
        const auto raiseTo = [&](HWND window) { needed.height = std::max(needed.height, ClientRectOf(window).bottom); };
        raiseTo(GetDlgItem(hWnd(), kLabelId));
        if (GetControlType() == kLinkOnlyControl) {
            LONG textWidth = 0;
            LONG textHeight = 0;
            m_labelLink.GetTextSize(textWidth, textHeight);
            // The link-only row is as tall as its text plus 4.
            needed.height = std::max(needed.height, textHeight + 4);
        } else {
            raiseTo(m_valueWindow);
            raiseTo(IconWindow());
            raiseTo(GetDlgItem(hWnd(), kUnitId));
        }
    }
    bool headerValueGrew = false;
    if (m_valueWindow) {
        const int length = GetWindowTextLengthW(m_valueWindow);
        if (length > 0) {
            // One more character for the terminator GetWindowTextW writes; the string is then cut
            // to the count it returns.
            std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
            text.resize(static_cast<std::size_t>(GetWindowTextW(m_valueWindow, text.data(), length + 1)));
            LONG width = 0;
            MeasureText(text, width);
            // In a header the measured width is kept, and growth over the last measurement is
            // noted; outside a header, 6 is added to the width.
            if (m_inHeader) {
                if (width > 0) {
                    m_previousHeaderValueWidth = m_headerValueWidth;
                    m_headerValueWidth = width;
                    headerValueGrew = m_headerValueWidth > m_previousHeaderValueWidth;
                }
            } else {
                width += 6;
            }
            needed.value = std::max(needed.value, width);
        } else {
            // An empty value window asks for its starting size.
            needed.value = m_initialValueSize.cx;
            needed.height = std::max(needed.height, m_initialValueSize.cy);
        }
    }
    if (labelOnly) {
        // The label-only width is halved, rounding up, and given to both label and value. For
        // example, 151 gives 76 each.
        needed.label = (needed.label + 1) / 2;
        needed.value = needed.label;
        needed.unit = 0;
    }
    // A header value beside its unit that grew moves the unit, even where the widths still fit.
    const bool unitMoves = m_inHeader && m_header.UnitBesideValue() && headerValueGrew;
    return TakeNeededSizes(needed) || unitMoves;
}

// Without a container nobody lays the rows out; nothing happens then.
void CStaticDisplayCtrl::RequestLayout()
{
    if (!m_sizeNotification || !m_dialogReady || !hWnd())
        return;
    if (IBaseDisplayDlg* container = GetContainer())
        container->UpdateLayout();
    // Repaints after the container has laid the rows out again.
    Repaint();
}

void CStaticDisplayCtrl::UpdateLayout()
{
    // Asks for a layout only when the measurement says the sizes changed.
    if (RecalcLayout())
        RequestLayout();
}

void CStaticDisplayCtrl::MeasureText(std::u16string_view text, LONG& width)
{
    // An empty text leaves a positive width as it is and raises a negative width to 0.
    if (text.empty()) {
        width = std::max<LONG>(width, 0);
        return;
    }
    const HWND parent = hWnd();
    if (!parent)
        return;
    // Measured with the value window's own font, the shared font SetUpValueWindow gave it.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(m_valueWindow, WM_GETFONT, 0, 0));
    // A failed measurement leaves width unchanged; a successful one can only widen it.
    if (const std::optional<LONG> measured = m_valueMeter.TextWidth(parent, font, text))
        width = std::max(width, *measured);
}

} // namespace valuelens
