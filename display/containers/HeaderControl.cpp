/*
 * Implements the header control: HeaderTemplate builds its dialog, ClassEntry registers it, and
 * the IHeaderControl calls drive the shared CGuiHeaderBase state. A host calls Initialize first,
 * which records the host window, makes the background brush and binds the base part to the model,
 * manager and processing objects; Disconnect and Connect then drop and rebuild the fields. Size
 * changes, from the window or from the fields, all end in UpdateLayout, which keeps m_neededHeight
 * for GetNeededHeight and posts WM_SIZE to the host when the header grows. The online state and
 * the brush take effect through repaints, and the brush is handed out on WM_CTLCOLORDLG.
 */
#include "display/containers/HeaderControl.h"

#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

#include <cstdint>

namespace {

// Passed as the source to each AutomationEntryPoint call in this file.
constexpr std::u16string_view kSource = u"X27Gui.HeaderControl";

// Places of the template's items, in dialog units (left, top, width, height).
constexpr RECT kUnusedTextPlace{381, 45, 61, 8};
constexpr RECT kRightLogoPlace{3431, 0, 11, 11};
constexpr RECT kLeftLogoPlace{3331, 0, 11, 11};

// Widens the 32-bit automation value through intptr_t, sign-extending it, before it becomes a
// handle.
HWND WindowOf(LONG value)
{
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(value));
}

} // namespace

plat::CDialogTemplate HeaderTemplate()
{
    plat::CDialogTemplate dialog;
    dialog.style = WS_CHILD | WS_VISIBLE;
    dialog.exStyle = WS_EX_CONTROLPARENT;
    dialog.place = RECT{0, 0, 443, 53};
    dialog.fontFace = u"MS Sans Serif";
    dialog.fontPoints = 8;
    // Only the right logo is created visible; the left logo and the disabled text start hidden.
    dialog.Add({.className = u"STATIC",
                .id = CHeaderControl::kUnusedTextId,
                .text = u"VI",
                .style = WS_DISABLED | SS_RIGHT,
                .place = kUnusedTextPlace});
    dialog.Add({.className = u"STATIC",
                .id = CGuiHeaderBase::kRightLogoId,
                .text = u"",
                .style = WS_VISIBLE | SS_BITMAP,
                .place = kRightLogoPlace});
    dialog.Add({.className = u"STATIC",
                .id = CGuiHeaderBase::kLeftLogoId,
                .text = u"",
                .style = SS_BITMAP,
                .place = kLeftLogoPlace});
    return dialog;
}

CHeaderControl::CHeaderControl() : CWithSecondFaces(HeaderTemplate()) {}

// The brush belongs to the header: only this destructor and SetBackgroundColour delete it.
CHeaderControl::~CHeaderControl()
{
    if (m_backgroundBrush)
        DeleteObject(m_backgroundBrush);
}

const plat::CDispatchTable& CHeaderControl::DispatchTable()
{
    return joinery::DispatchTableOf<CHeaderControl, IHeaderControl>();
}

plat::SClassEntry CHeaderControl::ClassEntry()
{
    const std::u16string name(bannerlens::kHeaderControlProgId);
    // The versioned ProgID is the plain one with ".1" appended, so both names are registered for
    // the same class.
    return {.clsid = bannerlens::CLSID_HeaderControl,
            .progId = name,
            .versionedProgId = name + u".1",
            .description = std::u16string(bannerlens::kHeaderControlDescription),
            .typeLib = bannerlens::LIBID_BANNERLENSLib,
            .create = &plat::CreateInstanceOf<CHeaderControl>,
            .control = true,
            .toolboxBitmap = kToolboxBitmap,
            .miscStatusContent = u"131473",
            .version = u"1.0"};
}

// The fields get the header's container face without a count of their
// own making: the header outlives its fields.
void CHeaderControl::OnInitDialog()
{
    // The static_cast picks the IBaseDisplayDlg base of this object, the face the fields call back
    // for layout.
    SetOwnDialog(static_cast<IBaseDisplayDlg*>(this));
}

bool CHeaderControl::OnDialogMessage(UINT message, WPARAM, LPARAM, LONG_PTR& result)
{
    switch (message) {
    // Without a brush the message is left to default handling, so the dialog keeps its default
    // background.
    case WM_CTLCOLORDLG:
        if (!m_backgroundBrush)
            return false;
        result = reinterpret_cast<LONG_PTR>(m_backgroundBrush);
        return true;
    // Handled here rather than left to default processing; the layout reads the new size from the
    // client rectangle, not from lParam.
    case WM_SIZE:
        OnSize();
        result = 0;
        return true;
    default:
        return false;
    }
}

void CHeaderControl::OnSize()
{
    // Before the window exists there is nothing to measure; the layout then waits for the first
    // WM_SIZE.
    if (hWnd())
        UpdateLayout();
}

void CHeaderControl::Repaint()
{
    // TRUE erases the background first, so the WM_CTLCOLORDLG brush repaints the whole header.
    if (hWnd())
        InvalidateRect(hWnd(), nullptr, TRUE);
}

// ---------------------------------------------------------------- IHeaderControl

HRESULT CHeaderControl::Initialize(IUnknown* punkModel, IUnknown* punkManager, IUnknown* punkSDKDDProcessing,
                                   LONG iStatus, LONG hWndHostWindow, LONG bHeaderLeftLogoOnTop,
                                   LONG bHeaderRightLogoOnTop, LONG iHeaderBackgroundColor, BSTR bstrModuleID,
                                   LONG iFunctionID)
{
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        SetBackgroundColour(iHeaderBackgroundColor);
        // A zero value leaves no host window, and UpdateLayout then posts nothing.
        m_hostWindow = WindowOf(hWndHostWindow);
        m_connected = true;
        const HRESULT result = Bind(punkModel, punkManager, punkSDKDDProcessing, iStatus, bHeaderLeftLogoOnTop,
                                    bHeaderRightLogoOnTop, iHeaderBackgroundColor, plat::BstrView(bstrModuleID),
                                    iFunctionID);
        // Status 1 shows online whatever Bind returned; status 0 shows offline only after a
        // successful bind; any other status keeps the recorded online state.
        if (iStatus == 1)
            SetOnline();
        else if (iStatus == 0 && result == S_OK)
            SetOffline();
        // The layout runs last, after binding, and does nothing while the window is not yet
        // created.
        OnSize();
        return result;
    });
}

// A second colour replaces the brush of the first.
void CHeaderControl::SetBackgroundColour(LONG colour)
{
    // Values above 0xFFFFFF keep the current brush, or none; 0x0000FF gives a red brush, since
    // COLORREF orders its bytes blue, green, red from high to low.
    if (colour > kLastColour)
        return;
    // The old brush is deleted before the new one is made, so the header holds at most one brush.
    if (m_backgroundBrush)
        DeleteObject(m_backgroundBrush);
    m_backgroundBrush = CreateSolidBrush(static_cast<COLORREF>(colour));
}

HRESULT CHeaderControl::Bind(IUnknown* model, IUnknown* manager, IUnknown* processing, LONG status,
                             LONG leftLogoOnTop, LONG rightLogoOnTop, LONG backgroundColour,
                             std::u16string_view moduleId, LONG functionId)
{
    // Each query's result stays alive until the base Initialize below returns; only raw pointers
    // are passed on.
    const auto guiModel = plat::QueryOptional<IGuiModel>(model);
    const auto sdkManager = plat::QueryOptional<ISDKManager>(manager);
    const auto ddProcessing = plat::QueryOptional<ISDKDDProcessing>(processing);
    // The header hands over its own IBaseDisplayDlg face, queried through the IHeaderControl face
    // of this object.
    const auto dialog = plat::QueryOptional<IBaseDisplayDlg>(static_cast<IHeaderControl*>(this));
    // The LONG flags become bool by comparison with zero, so -1 and 1 both mean on top.
    return CGuiHeaderBase::Initialize(guiModel.Get(), sdkManager.Get(), ddProcessing.Get(), dialog.Get(), status,
                                      leftLogoOnTop != 0, rightLogoOnTop != 0, backgroundColour, moduleId,
                                      functionId);
}

HRESULT CHeaderControl::SetOnline()
{
    // Succeeds even before a window exists; the repaint then does nothing.
    m_online = true;
    Repaint();
    return S_OK;
}

HRESULT CHeaderControl::SetOffline()
{
    m_online = false;
    Repaint();
    return S_OK;
}

HRESULT CHeaderControl::Disconnect(LONG bEnableReconnect)
{
    // Fields go before the window list, each told whether reconnecting is allowed; the cleared
    // flag makes the next Connect create fields again.
    DestroyFields(bEnableReconnect);
    ClearWindowList(bEnableReconnect);
    m_connected = false;
    return S_OK;
}

HRESULT CHeaderControl::SetResourceInstance(LONG hInstance, LONG nCommandhandler, LONG nResID)
{
    // Stored only; no code in this file reads these values.
    m_resourceInstance = hInstance;
    m_commandHandler = nCommandhandler;
    m_resourceId = nResID;
    return S_OK;
}

HRESULT CHeaderControl::OnLanguageIDChange(IUnknown* punkModel)
{
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        const auto model = plat::QueryOptional<IGuiModel>(punkModel);
        CGuiHeaderBase::OnLanguageIDChange(model.Get());
        return S_OK;
    });
}

// The fields of a new status come only after a Disconnect; the recorded
// online state is shown again either way.
HRESULT CHeaderControl::Connect(LONG iStatus)
{
    if (!m_connected)
        CreateFields(iStatus);
    return m_online ? SetOnline() : SetOffline();
}

HRESULT CHeaderControl::GetNeededHeight(LONG* lNeededHeight)
{
    // A null pointer is tolerated and the call still succeeds.
    if (lNeededHeight)
        *lNeededHeight = m_neededHeight;
    return S_OK;
}

HRESULT CHeaderControl::LockGUI()
{
    LockFields();
    return S_OK;
}

HRESULT CHeaderControl::UnlockGUI()
{
    UnlockFields();
    return S_OK;
}

// ---------------------------------------------------------------- IBaseDisplayDlg

// The host hears only of growth; a smaller header waits for its next resize.
HRESULT CHeaderControl::UpdateLayout()
{
    RECT client{0, 0, 0, 0};
    // No window, a failing GetClientRect or an empty client area, such as zero width, returns S_OK
    // and keeps the last needed height.
    if (!hWnd() || !GetClientRect(hWnd(), &client) || IsRectEmpty(&client))
        return S_OK;
    const LONG height = Layout(client);
    // Posted, not sent, so the host asks GetNeededHeight after m_neededHeight is updated below.
    // Example: with 40 recorded, a layout of 55 posts; a later layout of 30 posts nothing but
    // records 30.
    if (height > m_neededHeight && m_hostWindow)
        PostMessageW(m_hostWindow, WM_SIZE, 0, 0);
    m_neededHeight = height;
    Repaint();
    return S_OK;
}

// These IBaseDisplayDlg calls ignore their arguments and succeed; the header keeps no validity,
// availability, handling, focus, menu or item-type state.
HRESULT CHeaderControl::SetValidity(BSTR, VARIANT)
{
    return S_OK;
}

HRESULT CHeaderControl::SetAvailable(VARIANT)
{
    return S_OK;
}

HRESULT CHeaderControl::SetHandling(BSTR, VARIANT)
{
    return S_OK;
}

HRESULT CHeaderControl::SetFocusWindow(HWND)
{
    return S_OK;
}

HRESULT CHeaderControl::SetMenuItemsExt(VARIANT)
{
    return S_OK;
}

HRESULT CHeaderControl::SetItemType(LONG, LONG)
{
    return S_OK;
}
