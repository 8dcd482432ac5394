/*
 * Builds one image list for the whole module and draws its images over windows that the icons take
 * over. The first CStateIcon constructor fills g_images from the module's bitmaps, and the
 * destructor that brings g_iconCount back to 0 destroys it. SubclassWindow stores the icon in a
 * window property and installs WindowProc. WindowProc finds the icon through that property and
 * hands each message to HandleMessage, which paints the image over the previous procedure's
 * drawing and answers the text messages with StateText. On WM_NCDESTROY, or when the icon is
 * destroyed, Release puts the previous procedure back.
 */
#include "display/base/StateIcon.h"

#include "platform/ui/ModuleResources.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/commctrl/ImageList.h"

#include <algorithm>
#include <array>
#include <string>

namespace display {

namespace {

// The module's image list and the icons alive.
HIMAGELIST g_images = nullptr;
// Counts the living icons. If the first build fails, g_images stays null until the count returns
// to 0, because later icons do not build again.
int g_iconCount = 0;

// The window property that holds the icon pointer. Its presence also marks a window that some icon
// already holds, which SubclassWindow refuses.
constexpr char16_t kIconProp[] = u"DisplayStateIcon";

// The bitmaps of images 1 to 17, in index order (image 0 is the first bitmap).
constexpr std::array<WORD, CStateIcon::kImageCount - 1> kLaterBitmaps = {
    4201, 4202, 4203, 4204, 4205, 4206, 4207, 4208, 4209, 4217, 4216, 4213, 4215, 4214, 4210, 4211, 4212};

// Adds the module's bitmap with the mask colour; false when the module
// has none or the list refuses it.
bool AddBitmap(HIMAGELIST list, WORD id)
{
    // The list copies the bitmap it is given, so the loaded handle is deleted whether or not the
    // add succeeded.
    const HBITMAP bitmap = LoadBitmapW(plat::ThisModuleInstance(), MAKEINTRESOURCEW(id));
    if (!bitmap)
        return false;
    const bool added = ImageList_AddMasked(list, bitmap, CStateIcon::kMaskColour) >= 0;
    DeleteObject(bitmap);
    return added;
}

HIMAGELIST BuildImages()
{
    HIMAGELIST list = ImageList_Create(CStateIcon::kImageSize, CStateIcon::kImageSize, ILC_COLOR32 | ILC_MASK, 0, 0);
    if (!list)
        return nullptr;
    if (!AddBitmap(list, CStateIcon::kFirstBitmap)) {
        ImageList_Destroy(list);
        return nullptr;
    }
    // A failed bitmap is replaced by another copy of the first one, so image n keeps index n. For
    // example, if the fifth entry fails, index 5 shows the first bitmap.
    for (const WORD id : kLaterBitmaps)
        if (!AddBitmap(list, id))
            AddBitmap(list, CStateIcon::kFirstBitmap);
    return list;
}

} // namespace

CStateIcon::CStateIcon()
{
    if (g_iconCount++ == 0)
        g_images = BuildImages();
}

CStateIcon::~CStateIcon()
{
    Release();
    if (--g_iconCount == 0 && g_images) {
        ImageList_Destroy(g_images);
        g_images = nullptr;
    }
}

HIMAGELIST CStateIcon::Images()
{
    return g_images;
}

WNDPROC CStateIcon::SubclassWindow(HWND window)
{
    if (m_window || !IsWindow(window) || GetPropW(window, kIconProp))
        return nullptr;
    // The property is set before the procedure is swapped, so the first message that reaches
    // WindowProc already finds the icon. It is removed again if the swap fails.
    SetPropW(window, kIconProp, this);
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CStateIcon::WindowProc)));
    if (!previous) {
        RemovePropW(window, kIconProp);
        return nullptr;
    }
    m_window = window;
    m_previous = previous;
    return previous;
}

std::u16string CStateIcon::StateText() const
{
    // For example, m_index 15 gives "state(15)" and kStateImageNone gives "state(-1)". The text is
    // plain ASCII, so widening each char keeps it unchanged.
    const std::string text = "state(" + std::to_string(m_index) + ")";
    return std::u16string(text.begin(), text.end());
}

LRESULT CStateIcon::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* icon = static_cast<CStateIcon*>(GetPropW(window, kIconProp));
    if (!icon)
        return DefWindowProcW(window, message, wParam, lParam);
    return icon->HandleMessage(message, wParam, lParam);
}

LRESULT CStateIcon::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        // The previous procedure paints first, then the image is drawn at 0,0 through GetDC so
        // that it lies on top of that drawing.
        const LRESULT result = CallWindowProcW(m_previous, m_window, message, wParam, lParam);
        if (m_index >= 0 && g_images) {
            const HDC context = GetDC(m_window);
            ImageList_Draw(g_images, m_index, context, 0, 0, ILD_TRANSPARENT);
            ReleaseDC(m_window, context);
        }
        return result;
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(StateText().size());
    case WM_GETTEXT:
        return CopyStateText(wParam, lParam);
    // WM_NCDESTROY is the window's last message. The handle and procedure are copied before
    // Release clears them, so the previous procedure still receives it.
    case WM_NCDESTROY: {
        const HWND window = m_window;
        const WNDPROC previous = m_previous;
        Release();
        return CallWindowProcW(previous, window, message, wParam, lParam);
    }
    default:
        return CallWindowProcW(m_previous, m_window, message, wParam, lParam);
    }
}

// At most size - 1 characters and a terminating 0; the count copied.
LRESULT CStateIcon::CopyStateText(WPARAM size, LPARAM buffer) const
{
    const auto capacity = static_cast<std::ptrdiff_t>(size);
    auto* target = reinterpret_cast<char16_t*>(buffer);
    if (!target || capacity <= 0)
        return 0;
    const std::u16string text = StateText();
    // For example, size 5 with "state(3)" copies "stat", adds the 0 and answers 4.
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
    text.copy(target, count);
    target[count] = u'\0';
    return static_cast<LRESULT>(count);
}

// Gives the window back its previous procedure, where it still runs ours.
void CStateIcon::Release()
{
    if (!m_window)
        return;
    // The procedure is restored only while ours is still installed; the property is removed in
    // either case.
    if (IsWindow(m_window) && GetPropW(m_window, kIconProp) == this) {
        RemovePropW(m_window, kIconProp);
        if (GetWindowLongPtrW(m_window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CStateIcon::WindowProc))
            SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
    }
    m_window = nullptr;
    // Resetting to DefWindowProcW leaves no stale procedure behind.
    m_previous = &DefWindowProcW;
}

} // namespace display
