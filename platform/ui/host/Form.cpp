/*
 * Runs the forms of a thread: loading makes a hidden, centred top-level window whose client area
 * is a picture box face, and unloading runs QueryUnload and Unload before tearing both down. A
 * thread-local list keeps the loaded forms with the last activated at the back, so hiding or
 * unloading the active form hands activation to the most recent visible one. The window procedure
 * finds its form through a window property and routes the close box, keys, menu commands and
 * resizing to it. A modal Show disables the other forms and runs the modal driver's loop until the
 * form is hidden or unloaded.
 */
#include "platform/ui/host/Form.h"

#include "platform/com/ClassTable.h"
#include "platform/ui/PropertyName.h"
#include "platform/ui/ScreenUnits.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/ModalDriver.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/UserControl.h"
#include "platform/ui/host/WindowClass.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace plat {

namespace {

const CPropertyName kFormProp(u"plat.host.Form");
constexpr char16_t kSource[] = u"Form";
constexpr std::uint32_t kVbFormAlreadyShown = 400;
constexpr DWORD kFormStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_DLGMODALFRAME;

// The loaded forms of the thread, the one activated last at the back.
thread_local std::vector<CForm*> t_loadedForms;
// Set only by Activate; null once the active form goes and no other loaded form is visible.
thread_local CForm* t_activeForm = nullptr;

int WholePixels(int twips)
{
    // Rounded to the nearest pixel rather than truncated.
    return static_cast<int>(std::lround(TwipsToPixels(twips)));
}

// Disables the other forms' windows while one form is modal, and enables them again.
class CModalScope {
public:
    // Records only the windows it disables itself, so a form that was already disabled stays
    // disabled when the scope ends.
    CModalScope(CForm& form, bool& modal) : m_modal(modal)
    {
        m_modal = true;
        for (CForm* other : t_loadedForms)
            if (other != &form && IsWindowEnabled(other->hWnd())) {
                EnableWindow(other->hWnd(), FALSE);
                m_disabled.push_back(other->hWnd());
            }
    }
    ~CModalScope()
    {
        m_modal = false;
        for (HWND window : m_disabled)
            if (IsWindow(window))
                EnableWindow(window, TRUE);
    }
    CModalScope(const CModalScope&) = delete;
    CModalScope& operator=(const CModalScope&) = delete;

private:
    bool& m_modal;
    std::vector<HWND> m_disabled;
};

} // namespace

CForm::CForm(std::u16string caption, int widthTwips, int heightTwips)
    : m_caption(std::move(caption)), m_widthTwips(std::max(widthTwips, 0)), m_heightTwips(std::max(heightTwips, 0))
{
}

CForm::~CForm()
{
    if (IsLoaded())
        Discard();
}

// The shared_ptr deleter given by New: a form still loaded is discarded without QueryUnload or
// Unload, then Terminate runs and the object is deleted.
void CForm::Terminate(CForm* form)
{
    if (form->IsLoaded())
        form->Discard();
    form->OnTerminate();
    delete form;
}

LRESULT CForm::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* form = static_cast<CForm*>(GetPropW(hwnd, kFormProp));
    switch (message) {
    case WM_CLOSE:
        if (form)
            form->UnloadFor(vbFormControlMenu);
        return 0;
    case WM_SHOWWINDOW:
        CUserControlCore::WindowShowing(hwnd, wParam != FALSE);
        break;
    case WM_DESTROY:
        // Destroyed from outside: the form is unloaded without its events.
        if (form && !form->m_unloading) {
            form->m_unloading = true;
            form->ForgetWindow();
            form->m_unloading = false;
        }
        break;
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_KEYUP:
        if (form)
            form->PreviewKey(hwnd, message, wParam);
        return 0;
    case WM_COMMAND:
        // From the menu bar: controls send their notifications to the form's face.
        if (form && lParam == 0 && HIWORD(wParam) == 0)
            form->m_menuBar.Command(LOWORD(wParam));
        return 0;
    case WM_SIZE:
        if (form && form->m_face)
            MoveWindow(form->m_face->hWnd(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HRESULT CForm::Load()
{
    if (IsLoaded())
        return S_OK;
    if (const HRESULT hr = CreateFormWindow(); FAILED(hr))
        return hr;
    t_loadedForms.push_back(this);
    // The Load handler may unload the form again, which is why Show checks IsLoaded afterwards.
    OnLoad();
    return S_OK;
}

HRESULT CForm::CreateFormWindow()
{
    EnsureWindowClass(kClassName, &CForm::WindowProc);
    CPictureBox::RegisterKind();
    CComPtr<IHostedControl> face;
    // The face is made before the window, so a failure here leaves no window behind.
    if (const HRESULT hr = CreateInstanceByName(CPictureBox::kKind, IHostedControl::kIid, face.OutVoid()); FAILED(hr))
        return hr;
    const int width = WholePixels(m_widthTwips);
    const int height = WholePixels(m_heightTwips);
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, kFormStyle, FALSE, kFormExStyle);
    const int outerWidth = outer.right - outer.left;
    const int outerHeight = outer.bottom - outer.top;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2;
    HWND window = CreateWindowExW(kFormExStyle, kClassName, m_caption.c_str(), kFormStyle, left, top, outerWidth,
                                  outerHeight, nullptr, nullptr, nullptr, nullptr);
    if (!window)
        return E_FAIL;
    // Set before the face is created so that messages sent while it builds its window already find
    // the form.
    SetPropW(window, kFormProp, this);
    CUserControlCore::SetTopLevelKeys(window, this);
    face->SetSite(this);
    HWND faceWindow = nullptr;
    HRESULT hr = face->InitNew();
    if (SUCCEEDED(hr))
        hr = face->CreateControlWindow(window, RECT{0, 0, width, height}, TRUE, &faceWindow);
    if (FAILED(hr)) {
        // Undoes every step taken so far, in reverse, leaving the form unloaded.
        face->Close();
        face->SetSite(nullptr);
        CUserControlCore::SetTopLevelKeys(window, nullptr);
        RemovePropW(window, kFormProp);
        DestroyWindow(window);
        return hr;
    }
    m_window = window;
    m_face = dynamic_cast<CPictureBox*>(face.Get());
    m_faceControl = std::move(face);
    m_menuBar.Attach(window);
    return S_OK;
}

HRESULT CForm::Show(int modal)
{
    // Checked before loading, so a refused modal Show does not run Load.
    if (modal != vbModeless && (m_modal || IsVisible()))
        return CRuntimeErrors::Raise(kVbFormAlreadyShown, kSource, u"Form already displayed; can't show modally");
    if (const HRESULT hr = Load(); FAILED(hr))
        return hr;
    if (!IsLoaded())
        return S_OK;
    ShowWindow(m_window, SW_SHOW);
    Activate();
    if (modal != vbModeless)
        RunModal();
    return S_OK;
}

void CForm::RunModal()
{
    // Code run inside the loop may drop the last outside reference; this keeps the form alive
    // until the scope has enabled the other forms again.
    const std::shared_ptr<CForm> keepAlive = weak_from_this().lock();
    CModalScope scope(*this, m_modal);
    // The loop ends once the form is unloaded or hidden; its second callback closes the form as
    // the close box would.
    CModalDriver::RunFormLoop([this] { return !IsLoaded() || !IsVisible(); }, [this] { CloseAsUser(); });
}

void CForm::CloseAsUser()
{
    // When QueryUnload or Unload cancels, the form is hidden instead, so a modal loop asked to
    // close still ends.
    if (!UnloadFor(vbFormControlMenu))
        Hide();
}

void CForm::Hide()
{
    if (!IsLoaded())
        return;
    ShowWindow(m_window, SW_HIDE);
    if (t_activeForm == this)
        ActivateAnother();
}

bool CForm::IsVisible() const
{
    return m_window && IsWindowVisible(m_window);
}

bool CForm::UnloadFor(int reason)
{
    // True only when the form ends up unloaded; a call made while an unload is under way changes
    // nothing.
    if (!IsLoaded() || m_unloading)
        return !IsLoaded();
    int cancel = 0;
    OnQueryUnload(cancel, reason);
    if (cancel)
        return false;
    OnUnload(cancel);
    // The Unload handler may already have unloaded the form itself.
    if (cancel || !IsLoaded())
        return !IsLoaded();
    Discard();
    return true;
}

void CForm::Discard()
{
    // Kept because ForgetWindow clears m_window before the window is destroyed.
    HWND window = m_window;
    m_unloading = true;
    ShowWindow(window, SW_HIDE);
    ForgetWindow();
    DestroyWindow(window);
    m_unloading = false;
}

void CForm::ForgetWindow()
{
    // Removed before ActivateAnother so this form cannot be chosen again.
    std::erase(t_loadedForms, this);
    if (t_activeForm == this)
        ActivateAnother();
    m_faceControl->Close();
    m_faceControl->SetSite(nullptr);
    m_face = nullptr;
    m_faceControl = nullptr;
    CUserControlCore::SetTopLevelKeys(m_window, nullptr);
    RemovePropW(m_window, kFormProp);
    m_menuBar.Attach(nullptr);
    m_window = nullptr;
}

void CForm::Activate()
{
    if (t_activeForm == this)
        return;
    CForm* previous = t_activeForm;
    t_activeForm = this;
    // Moving the form to the back makes it the first one ActivateAnother tries later; the previous
    // form's Deactivate runs before this one's Activate.
    std::erase(t_loadedForms, this);
    t_loadedForms.push_back(this);
    if (previous)
        previous->OnDeactivate();
    OnActivate();
}

void CForm::ActivateAnother()
{
    t_activeForm = nullptr;
    // Walks from the most recently activated form; when none is visible, no form is active.
    for (auto form = t_loadedForms.rbegin(); form != t_loadedForms.rend(); ++form)
        if (*form != this && (*form)->IsVisible()) {
            (*form)->Activate();
            return;
        }
}

// True lets the key go on to its target, false swallows it; without KeyPreview only keys aimed at
// the form's own window raise its events.
bool CForm::PreviewKey(HWND target, UINT message, WPARAM& key)
{
    const std::shared_ptr<CForm> keepAlive = weak_from_this().lock();
    if (PressesCommandButton(target, message, key))
        return false;
    return !(m_keyPreview || target == m_window) || RaiseKeyEvent(message, key);
}

bool CForm::PressesCommandButton(HWND target, UINT message, WPARAM key)
{
    if (key != VK_RETURN && key != VK_ESCAPE)
        return false;
    MSG msg{target, message, key, 0, GetTickCount(), {}};
    // A control that wants the key itself, such as a multi-line text box, keeps Enter and Escape.
    if (SendMessageW(target, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&msg)) & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
        return false;
    CCommandButton* button = key == VK_RETURN ? ButtonForEnter(target) : FlaggedButton(&CCommandButton::Cancel);
    if (!button)
        return false;
    // The button is clicked on the key going down only, but the character and the key going up are
    // swallowed as well.
    if (message == WM_KEYDOWN)
        button->SetValue(true);
    return true;
}

CCommandButton* CForm::ButtonForEnter(HWND target) const
{
    if (!m_face)
        return nullptr;
    // A command button whose own window has the focus takes Enter before the Default button.
    for (const auto& child : m_face->Controls())
        if (auto* button = dynamic_cast<CCommandButton*>(child->Control()); button && button->ButtonWindow() == target)
            return button;
    return FlaggedButton(&CCommandButton::Default);
}

CCommandButton* CForm::FlaggedButton(bool (CCommandButton::*flag)() const) const
{
    if (!m_face)
        return nullptr;
    for (const auto& child : m_face->Controls())
        if (auto* button = dynamic_cast<CCommandButton*>(child->Control());
            button && (button->*flag)() && child->Visible() && child->Enabled())
            return button;
    return nullptr;
}

bool CForm::RaiseKeyEvent(UINT message, WPARAM& key)
{
    auto value = static_cast<SHORT>(key);
    if (message == WM_KEYDOWN)
        OnKeyDown(value, CUserControlCore::ShiftState());
    else if (message == WM_CHAR)
        OnKeyPress(value);
    else
        OnKeyUp(value, CUserControlCore::ShiftState());
    // The handler's value is written back, so changing KeyAscii from 97 to 65 passes 65 on, and
    // setting it to 0 swallows the key.
    key = static_cast<WPARAM>(static_cast<USHORT>(value));
    return value != 0;
}

POINT CForm::PopupMenu(CMenuArray& menu, std::optional<double> x, std::optional<double> y)
{
    POINT where{};
    GetCursorPos(&where);
    // Both coordinates are needed; with either one missing the popup stays at the cursor.
    if (x && y) {
        where = POINT{Face().Scale().XToPixels(*x), Face().Scale().YToPixels(*y)};
        ClientToScreen(m_window, &where);
    }
    if (const std::optional<int> chosen = CModalDriver::ChoosePopupEntry())
        menu.Click(*chosen);
    return where;
}

CPictureBox& CForm::Face()
{
    Load();
    // Reached when loading failed or when the form was unloaded while it loaded.
    if (!m_face)
        throw std::logic_error("the form unloaded itself while it loaded");
    return *m_face;
}

double CForm::Height()
{
    RECT outer{};
    if (SUCCEEDED(Load()) && m_window)
        GetWindowRect(m_window, &outer);
    // A form that fails to load answers 0.
    return PixelsToTwips(outer.bottom - outer.top);
}

void CForm::SetHeight(double height)
{
    if (FAILED(Load()) || !m_window)
        return;
    RECT outer{};
    GetWindowRect(m_window, &outer);
    // A negative height becomes 0; the outer width and the position are kept.
    const int pixels = std::max(0, static_cast<int>(std::lround(TwipsToPixels(height))));
    SetWindowPos(m_window, nullptr, 0, 0, outer.right - outer.left, pixels, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CForm::SetCaption(std::u16string caption)
{
    m_caption = std::move(caption);
    if (m_window)
        SetWindowTextW(m_window, m_caption.c_str());
}

void CForm::SetBackColor(OLE_COLOR color)
{
    // Also kept in the ambient properties, so a face created at a later load answers the same
    // BackColor.
    m_ambient.backColor = color;
    if (m_face)
        m_face->SetBackColor(color);
}

CForm* CForm::ActiveForm()
{
    return t_activeForm;
}

std::size_t CForm::LoadedCount()
{
    return t_loadedForms.size();
}

} // namespace plat
