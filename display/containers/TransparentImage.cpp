/*
 * Shows a decoded picture inside an existing window by subclassing that window. AttachWindow
 * stores the object in a window property and swaps in WindowProc, which finds the object again
 * through the property, sends WM_PAINT to Draw and passes every other message to the previous
 * procedure. Loading goes through TakePicture, which converts the picture to an HBITMAP over
 * m_background and rebuilds m_keyBitmap, the prepared copy that Paint draws. Because attaching
 * prepares the key bitmap again, a picture may be loaded either before or after the window is
 * attached. WM_NCDESTROY and the destructor both undo the subclassing through Detach.
 */
#include "display/containers/TransparentImage.h"

#include "platform/ui/ImageBitmap.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"

namespace display {

namespace {

// AttachWindow refuses any window that already carries this property, so a window holds at most
// one image object.
constexpr char16_t kImageProp[] = u"DisplayTransparentImage";

// 0x00BBGGRR to 0xFFRRGGBB.
std::uint32_t OpaqueArgb(COLORREF colour)
{
    // RGB(0x12,0x34,0x56) is the COLORREF 0x00563412, which becomes 0xFF123456.
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

// 0xAARRGGBB to 0x00BBGGRR.
COLORREF ColourRef(std::uint32_t argb)
{
    // The alpha byte is dropped, so 0xFF123456 gives back 0x00563412.
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

} // namespace

// m_previous starts as DefWindowProcW, so forwarding always reaches a valid procedure; the
// background starts as the opaque button-face colour.
CTransparentImage::CTransparentImage()
    : m_previous(&DefWindowProcW), m_background(OpaqueArgb(GetSysColor(COLOR_BTNFACE)))
{
}

CTransparentImage::~CTransparentImage()
{
    DeleteBitmap();
    Detach();
}

bool CTransparentImage::AttachWindow(HWND window)
{
    // Fails when this object is already attached, when the handle is not a window, or when another
    // object already holds the window's property.
    if (m_window || !IsWindow(window) || GetPropW(window, kImageProp))
        return false;
    // The property is set before the procedure is swapped, so the very first message WindowProc
    // receives can already find this object.
    SetPropW(window, kImageProp, this);
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CTransparentImage::WindowProc)));
    // SetWindowLongPtrW returns zero on failure; the property is then removed, leaving the window
    // as it was.
    if (!previous) {
        RemovePropW(window, kImageProp);
        return false;
    }
    m_window = window;
    m_previous = previous;
    // A picture loaded before the window came keeps the screen's DC; it
    // must paint into this window.
    if (m_bitmap)
        PrepareKeyBitmap();
    return true;
}

void CTransparentImage::PrepareKeyBitmap()
{
    m_keyBitmap.Prepare(m_window, m_bitmap, static_cast<int>(m_width), static_cast<int>(m_height),
                        ColourRef(m_background));
}

int CTransparentImage::LoadResult(const std::unique_ptr<plat::CImageBitmap>& image)
{
    // Returns 0 when a picture came back decoded and 1 otherwise, the same convention GetSize
    // uses.
    return image && image->Decoded() ? 0 : 1;
}

int CTransparentImage::LoadFromFile(const std::u16string& path)
{
    return LoadResult(CreateBitmapFromFile(path));
}

int CTransparentImage::LoadFromModule(HINSTANCE module, UINT id)
{
    return LoadResult(CreateBitmapFromResource(module, id));
}

int CTransparentImage::LoadResource(UINT id)
{
    return LoadFromModule(plat::ThisModuleInstance(), id);
}

int CTransparentImage::GetSize(std::uint32_t* width, std::uint32_t* height) const
{
    if (!m_bitmap)
        return 1;
    if (width)
        *width = m_width;
    if (height)
        *height = m_height;
    return 0;
}

std::unique_ptr<plat::CImageBitmap> CTransparentImage::CreateBitmapFromFile(const std::u16string& path)
{
    return TakePicture(plat::CImageBitmap::FromFile(path));
}

std::unique_ptr<plat::CImageBitmap> CTransparentImage::CreateBitmapFromResource(HINSTANCE module, UINT id)
{
    // Only the low 16 bits of the id are passed, so 0x10065 becomes 0x0065.
    return TakePicture(plat::CImageBitmap::FromResource(module, id & 0xFFFF));
}

// A picture that cannot be decoded or converted changes nothing; a new one
// replaces the earlier bitmap, which is deleted.
std::unique_ptr<plat::CImageBitmap> CTransparentImage::TakePicture(std::unique_ptr<plat::CImageBitmap> image)
{
    if (!image || image->GetLastStatus() != plat::EImageStatus::Ok)
        return image;
    HBITMAP bitmap = nullptr;
    // The picture is drawn over m_background during conversion.
    if (image->GetHBITMAP(m_background, &bitmap) != plat::EImageStatus::Ok || !bitmap)
        return image;
    // The old bitmap is freed only once the new one exists, so a failed load keeps the current
    // picture.
    DeleteBitmap();
    m_bitmap = bitmap;
    m_width = image->GetWidth();
    m_height = image->GetHeight();
    PrepareKeyBitmap();
    return image;
}

void CTransparentImage::Draw(HDC context, const RECT& rect)
{
    if (!m_bitmap) {
        DrawCross(context, rect);
        ValidateRect(m_window, &rect);
        return;
    }
    RECT client{};
    GetClientRect(m_window, &client);
    // On a size mismatch the window is resized instead of painted; the update region stays
    // invalid, so another WM_PAINT follows and finds the sizes equal.
    if (client.right - client.left != static_cast<LONG>(m_width) ||
        client.bottom - client.top != static_cast<LONG>(m_height)) {
        FitWindowToPicture();
        return;
    }
    m_keyBitmap.Paint();
    ValidateRect(m_window, &rect);
}

// The client area becomes the picture's size; the window keeps its place
// in its parent and is not repainted now: the next paint draws.
void CTransparentImage::FitWindowToPicture()
{
    RECT window{};
    RECT client{};
    GetWindowRect(m_window, &window);
    GetClientRect(m_window, &client);
    // For a 100x50 picture in a 110x70 window whose client area is 104x52, width = 100+110-104 =
    // 106 and height = 50+70-52 = 68.
    const int width = static_cast<int>(m_width) + (window.right - window.left) - (client.right - client.left);
    const int height = static_cast<int>(m_height) + (window.bottom - window.top) - (client.bottom - client.top);
    // GetWindowRect gives screen coordinates while SetWindowPos places a child in its parent's
    // client coordinates, so the corner is converted whenever there is a parent.
    POINT place{window.left, window.top};
    if (const HWND parent = GetParent(m_window))
        ScreenToClient(parent, &place);
    SetWindowPos(m_window, nullptr, place.x, place.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void CTransparentImage::DrawCross(HDC context, const RECT& rect)
{
    // The lines start at 0,0, so the cross fits only a rectangle that begins at the origin, as the
    // client rectangle from OnPaint does.
    MoveToEx(context, 0, 0, nullptr);
    LineTo(context, rect.right, rect.bottom);
    MoveToEx(context, 0, rect.bottom, nullptr);
    LineTo(context, rect.right, 0);
}

LRESULT CTransparentImage::OnPaint(UINT message, WPARAM wParam, LPARAM lParam)
{
    RECT update{};
    GetUpdateRect(m_window, &update, FALSE);
    if (IsRectEmpty(&update))
        return CallWindowProcW(m_previous, m_window, message, wParam, lParam);
    // GetDC is used rather than BeginPaint, so Draw clears the update region itself with
    // ValidateRect.
    const HDC context = GetDC(m_window);
    RECT client{};
    GetClientRect(m_window, &client);
    Draw(context, client);
    ReleaseDC(m_window, context);
    return 1;
}

LRESULT CTransparentImage::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // After Detach has removed the property, messages still arriving here go to DefWindowProcW.
    auto* image = static_cast<CTransparentImage*>(GetPropW(window, kImageProp));
    if (!image)
        return DefWindowProcW(window, message, wParam, lParam);
    return image->HandleMessage(message, wParam, lParam);
}

LRESULT CTransparentImage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        return OnPaint(message, wParam, lParam);
    case WM_NCDESTROY: {
        // Both values are copied because Detach clears m_window and m_previous before the message
        // is passed on.
        const HWND window = m_window;
        const WNDPROC previous = m_previous;
        // The kept window DC belongs to the window that goes.
        m_keyBitmap.Release();
        Detach();
        return CallWindowProcW(previous, window, message, wParam, lParam);
    }
    default:
        return CallWindowProcW(m_previous, m_window, message, wParam, lParam);
    }
}

void CTransparentImage::DeleteBitmap()
{
    // The key bitmap was prepared from m_bitmap, so it is released before the bitmap is deleted.
    m_keyBitmap.Release();
    if (m_bitmap)
        DeleteObject(m_bitmap);
    m_bitmap = nullptr;
}

// Gives the window back its previous procedure, where it still runs ours.
void CTransparentImage::Detach()
{
    if (!m_window)
        return;
    // The procedure is restored only if the window still runs WindowProc, so that a subclass
    // installed later is not cut off.
    if (IsWindow(m_window) && GetPropW(m_window, kImageProp) == this) {
        RemovePropW(m_window, kImageProp);
        if (GetWindowLongPtrW(m_window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CTransparentImage::WindowProc))
            SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
    }
    m_window = nullptr;
    m_previous = &DefWindowProcW;
}

} // namespace display
