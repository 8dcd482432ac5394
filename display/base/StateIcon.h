#pragma once
// CStateIcon: takes over the small static window beside a row's value and
// paints one of the module's eighteen state images over it (a lamp, a
// question mark, a value out of range …); its window text reads
// "state(<index>)", so that the shown state can also be read as text.
//
// The images are one image list per module, built by the first living
// icon and destroyed with the last, from the bitmaps 4200 to 4217 that
// dtm_add_display_base_resources embeds in the module (display/base's
// CMakeLists.txt). A bitmap the module lacks shows the question mark of
// 4200 instead, so that the indexes stay; without 4200 there are no images.
// Everything runs on the user-interface thread; the list has no lock.
#include "platform/ui/WindowTypes.h"
#include "platform/ui/commctrl/CommonControls.h"

#include <string>

namespace display {

// The indexes of the module's state images.
enum EStateImage : LONG {
    kStateImageNone = -1,
    kStateImageQuestion = 0,
    kStateImageEmpty = 10,
    kStateImageGrey = 11,
    kStateImageOutOfRange = 15,
};

class CStateIcon {
public:
    static constexpr WORD kFirstBitmap = 4200;
    static constexpr int kImageCount = 18;
    static constexpr int kImageSize = 16;
    static constexpr COLORREF kMaskColour = RGB(0, 255, 255);

    CStateIcon();
    // Gives a window it still holds back its previous procedure.
    virtual ~CStateIcon();
    CStateIcon(const CStateIcon&) = delete;
    CStateIcon& operator=(const CStateIcon&) = delete;

    // Routes the window's messages through this icon. Answers the procedure
    // it replaced, which still paints the window first; null when the
    // window cannot be taken over (none, or this icon holds one already).
    WNDPROC SubclassWindow(HWND window);
    // The image shown from the next paint on; negative shows none.
    void SetState(LONG index) { m_index = index; }
    LONG GetState() const { return m_index; }
    HWND GetWindow() const { return m_window; }

    // "state(<index>)".
    std::u16string StateText() const;

    // The module's image list while an icon lives; null without images.
    static HIMAGELIST Images();

private:
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT CopyStateText(WPARAM size, LPARAM buffer) const;
    void Release();

    HWND m_window = nullptr;
    WNDPROC m_previous = &DefWindowProcW;
    LONG m_index = kStateImageNone;
};

} // namespace display
