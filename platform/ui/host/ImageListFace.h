#pragma once
// The image list as a control of Controls.Add, kind "MSComctlLib.ImageList":
// a user control that keeps one image list (hImageList) of ImageWidth ×
// ImageHeight pixels, taken from the first picture added while they are
// still 0. Scripts reach its ListImages; each image keeps a Key and gives
// its Picture back as a bitmap picture, or as an icon by ExtractIcon.
#include "platform/ui/commctrl/ImageList.h"
#include "platform/ui/host/KeyedItems.h"
#include "platform/ui/host/UserControl.h"

#include <string>

struct IPictureDisp;

namespace plat {

class CImageListFace final : public CUserControl<CImageListFace> {
public:
    static constexpr char16_t kKind[] = u"MSComctlLib.ImageList";

    ~CImageListFace() override;
    static const CDispatchTable& DispatchTable();
    // Makes the kind creatable by name (once per process).
    static void RegisterKind();

    // Null before the first image.
    HIMAGELIST List() const { return m_list; }
    int Count() const { return m_keys.Count(); }
    const CKeyedItems& Keys() const { return m_keys; }
    SIZE ImageSize() const { return m_size; }
    // 380 for a negative size or once the list holds images.
    HRESULT SetImageSize(SIZE size);
    // Appends the picture at the list's size; 35602 for a key in use, 481 for no picture.
    HRESULT Add(std::u16string key, IUnknown* picture);
    // Removes image `at` (the images after it move up one).
    void Remove(int at);
    // A new bitmap picture of image `at`.
    HRESULT Picture(int at, IPictureDisp** picture) const;
    // A new icon picture of image `at`, its transparent pixels kept.
    HRESULT Icon(int at, IPictureDisp** picture) const;

private:
    HIMAGELIST m_list = nullptr;
    SIZE m_size{0, 0};
    CKeyedItems m_keys;
};

} // namespace plat
