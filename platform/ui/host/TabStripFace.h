#pragma once
// The tab control as a control of Controls.Add, kind "MSComctlLib.TabStrip":
// a user control whose client area is one "SysTabControl32" window. Scripts
// reach its Tabs, the SelectedItem (a Tab; setting it selects that tab),
// and ClientLeft, ClientTop, ClientWidth and ClientHeight: the display area
// in the container's scale and coordinates. Click comes when a user picks
// another tab and also whenever code sets SelectedItem. Each tab carries a
// Key (unique, may be empty) and a Tag beside its Caption, and shows the
// Image (an index from 1 or a key; 0 for none) of the strip's ImageList, an
// "MSComctlLib.ImageList" control.
#include "platform/ui/host/ImageListFace.h"
#include "platform/ui/host/KeyedItems.h"
#include "platform/ui/host/UserControl.h"

#include <string>
#include <vector>

namespace plat {

class CTabStripFace final : public CUserControl<CTabStripFace> {
public:
    static constexpr char16_t kKind[] = u"MSComctlLib.TabStrip";
    static constexpr DISPID kClickEvent = -600;

    static const CDispatchTable& DispatchTable();
    // Makes the kind creatable by name (once per process).
    static void RegisterKind();

    HWND TabWindow() const { return m_tabs; }
    int Count() const { return m_keys.Count(); }
    const CKeyedItems& Keys() const { return m_keys; }
    // Inserts before the 0-based `at`; 35602 for a key in use, 9 for a position out of range.
    HRESULT Insert(int at, std::u16string key, std::u16string_view caption);
    HRESULT Remove(int at);
    void Clear();
    const std::u16string& Tag(int at) const { return m_extras.at(static_cast<std::size_t>(at)).tag; }
    void SetTag(int at, std::u16string tag) { m_extras.at(static_cast<std::size_t>(at)).tag = std::move(tag); }
    // The image as the script gave it: an index from 1 or a key (0 for none).
    const CVariant& Image(int at) const { return m_extras.at(static_cast<std::size_t>(at)).image; }
    // 35613 without an ImageList, 9 or 35601 for an image it does not hold; nothing changes then.
    HRESULT SetImage(int at, const VARIANT& image);
    // Null for none.
    CImageListFace* ImageList() const { return m_imageList.Get(); }
    // An "MSComctlLib.ImageList" control or its extender, or null for none; 380 for anything else.
    HRESULT SetImageList(IDispatch* images);
    std::u16string Caption(int at) const;
    void SetCaption(int at, std::u16string_view caption);
    // -1 for none.
    int Selected() const;
    // Selects the tab and raises Click, as a script's SelectedItem does.
    void Select(int at);
    // The display area in the container's client pixels.
    RECT ClientPixels() const;

protected:
    void OnWindowCreated() override;
    void OnResize() override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void RaiseClick();
    double ClientMeasure(int which) const;

    // The image list's image for `image`: -1 for 0 (none).
    HRESULT ImageIndex(const VARIANT& image, int* index) const;
    void ShowImage(int at, int index);

    struct STabExtra {
        std::u16string tag;
        CVariant image{static_cast<INT>(0)};
    };

    HWND m_tabs = nullptr;
    CKeyedItems m_keys;
    std::vector<STabExtra> m_extras;
    CComPtr<CImageListFace> m_imageList;
};

} // namespace plat
