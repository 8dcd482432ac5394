#pragma once
// CImageCtrl ("X27Gui.ImageCtrl"): shows one picture, from the file the
// bound variable's value text names (Initialize), a file the host names
// (LoadFromFile) or a bitmap resource of this module (LoadImage). The
// transparent image paints it into the dialog's single picture item and
// fits the item to it; the control reports the picture's size as its own.
// It shows no label, value or unit and observes nothing, so the value
// calls of IBaseDisplayCtrl are accepted without effect. The picture is
// read once per load; later changes of the variable are not followed.
#include "display/base/DisplayCtrlObject.h"
#include "display/containers/TransparentImage.h"
#include "display/controls/ImageItem.h"
#include "display/controls/PicturelensLib.h"
#include "platform/com/ClassEntry.h"

#include <string>

namespace picturelens {

// The dialog of the control: 167 x 192 dialog units, one picture item.
plat::CDialogTemplate ImageTemplate();

class CImageCtrl final
    : public display::CDisplayCtrlObject<CImageCtrl, IImageCtrl, display::CBaseDisplayCtrl> {
public:
    static constexpr int kPictureId = -1;
    static constexpr WORD kTemplateId = 103;
    // Bit 0 of the display style: the control reports the size 0 x 0.
    static constexpr LONG kNoSizeStyle = 1;

    CImageCtrl();

    static plat::SClassEntry ClassEntry();

    // IImageCtrl (the members it shares with IBaseDisplayCtrl below)
    HRESULT LoadFromFile(BSTR path) override;
    HRESULT LoadImage(LONG imageHandle, ULONG resourceId) override;

    // IBaseDisplayCtrl: the size is the picture's; the value calls are
    // accepted without effect.
    HRESULT Initialize(BSTR name, BSTR text2, BSTR text3, LONG mode, BSTR text4, BSTR text5, IUnknown* model,
                       IUnknown* manager, IUnknown* processing, LONG status) override;
    HRESULT GetLayoutWidths(LONG* labelWidth, LONG* controlWidth, LONG* unitWidth, LONG* height) override;
    HRESULT SetLayout(LONG, LONG, LONG) override { return S_OK; }
    HRESULT SetValue(BSTR) override { return S_OK; }
    HRESULT SetStatus(VARIANT) override { return S_OK; }
    HRESULT GetSize(LONG* dx, LONG* dy) override;
    HRESULT SetSize(LONG, LONG) override { return S_FALSE; }
    HRESULT Disconnect() override;
    HRESULT EnableObservers(LONG status) override;
    HRESULT OnLanguageIDChange(IUnknown*) override { return S_OK; }
    HRESULT SetHandling(VARIANT) override { return S_OK; }
    HRESULT SetDisplayStyle(LONG style) override;

    // What a test or a container reads back.
    HWND GetPictureWindow() const { return m_pictureWindow; }
    const CImageItem& GetImageItem() const { return m_imageItem; }
    display::CTransparentImage& GetPicture() { return m_picture; }
    LONG GetDisplayStyle() const { return m_displayStyle; }

protected:
    void OnInitDialog() override;

private:
    HRESULT Bind(std::u16string_view name, std::u16string_view text2, std::u16string_view text3, IUnknown* model,
                 IUnknown* manager, LONG status);
    // Attaches the picture to the picture item (once) before a load.
    void AttachPicture();

    display::CTransparentImage m_picture;
    HWND m_pictureWindow = nullptr;
    LONG m_initialWidth = 0;
    LONG m_initialHeight = 0;
    LONG m_displayStyle = 0;
    CImageItem m_imageItem;
};

} // namespace picturelens
