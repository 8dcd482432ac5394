#pragma once
// CImageCtrl ("X27Gui.ImageCtrl"): shows one picture, from the file the
// bound variable's value text names (Initialize), a file the host names
// (LoadFromFile) or a bitmap resource of this module (LoadImage). The
// transparent image paints it into the dialog's single picture item and
// fits the item to it; the control reports the picture's size as its own.
// It shows no label, value or unit and observes nothing, so the value
// calls of IBaseDisplayCtrl are accepted without effect. The picture is
// read once per load; later changes of the variable are not followed.
#include "display/base/BaseDisplayCtrl.h"
#include "display/base/QRStatus.h"
#include "display/containers/TransparentImage.h"
#include "display/controls/ImageItem.h"
#include "display/controls/PicturelensLib.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/ErrorInfo.h"
#include "platform/joinery/SecondFaces.h"
#include "platform/outside/lensroot/BaseDisplayCtrl.h"
#include "platform/ui/host/CompositeControl.h"

#include <string>

namespace picturelens {

// The dialog of the control: 167 x 192 dialog units, one picture item.
plat::CDialogTemplate ImageTemplate();

class CImageCtrl final
    : public joinery::CWithSecondFaces<CImageCtrl, plat::CCompositeControl<CImageCtrl, IImageCtrl, ISupportErrorInfo>,
                                       IBaseDisplayCtrl>,
      public display::CBaseDisplayCtrl,
      public display::QRStatus {
public:
    static constexpr int kPictureId = -1;
    static constexpr WORD kTemplateId = 103;
    // Bit 0 of the display style: the control reports the size 0 x 0.
    static constexpr LONG kNoSizeStyle = 1;

    CImageCtrl() : CWithSecondFaces(ImageTemplate()) {}

    static const plat::CDispatchTable& DispatchTable();
    static plat::SClassEntry ClassEntry();

    // IImageCtrl (the members it shares with IBaseDisplayCtrl below)
    HRESULT LoadFromFile(BSTR path) override;
    HRESULT LoadImage(LONG imageHandle, ULONG resourceId) override;

    // IBaseDisplayCtrl
    HRESULT Initialize(BSTR name, BSTR text2, BSTR text3, LONG mode, BSTR text4, BSTR text5, IUnknown* model,
                       IUnknown* manager, IUnknown* processing, LONG status) override;
    HRESULT GetLayoutWidths(LONG* labelWidth, LONG* controlWidth, LONG* unitWidth, LONG* height) override;
    HRESULT SetLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth) override;
    HRESULT CalcLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth, LONG* controlX, LONG* unitX,
                       LONG* totalWidth) override
    {
        return AnswerLayout(labelWidth, controlWidth, unitWidth, controlX, unitX, totalWidth);
    }
    HRESULT SetLabel(BSTR label) override;
    HRESULT SetValue(BSTR value) override;
    HRESULT SetStatus(VARIANT status) override;
    HRESULT GetType(LONG* par, LONG* var, LONG* ctrl) override { return AnswerTypes(par, var, ctrl); }
    HRESULT GetSize(LONG* dx, LONG* dy) override;
    HRESULT SetSize(LONG dx, LONG dy) override;
    HRESULT SetType(LONG par, LONG var, LONG ctrl) override { return TakeTypes(par, var, ctrl); }
    HRESULT Disconnect() override;
    HRESULT SetUnit(BSTR unit) override;
    HRESULT EnableObservers(LONG status) override;
    HRESULT SetObjectText(IUnknown* object, BSTR text, LONG index) override;
    HRESULT SetStateIconMode(LONG mode) override;
    HRESULT Show() override;
    HRESULT SetCmdHandlerWnd(HWND window) override;
    HRESULT OnLanguageIDChange(IUnknown* presentation) override;
    HRESULT SetHandling(VARIANT handling) override;
    HRESULT GetStateIconMode(LONG* mode) override;
    HRESULT SetDisplayDlg(IUnknown* dialog) override;
    HRESULT SetFormat(BSTR format) override;
    HRESULT SetLabelRef(BSTR labelRef) override;
    HRESULT KeepHandling() override;
    HRESULT SetConfirmation(VARIANT_BOOL confirm) override;
    HRESULT GetExtraState(LONG* state) override;
    HRESULT SetDisplayStyle(LONG style) override;
    HRESULT SetExtraValues(VARIANT faceName, VARIANT textColour, VARIANT backColour, VARIANT pointSize,
                           VARIANT weight, VARIANT italic, VARIANT underline) override;
    HRESULT OnConnectionStatusChange(BSTR busId, LONG status) override;
    HRESULT SetFunctionID(LONG functionId) override;
    HRESULT SetValidity(LONG validity) override;
    HRESULT TransparentUpdate(LONG index, VARIANT value) override;
    HRESULT SetPresentationName(BSTR name) override;
    HRESULT LockGUI() override;
    HRESULT UnlockGUI() override;
    HRESULT EnableSizeNotification(LONG enable) override;

    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override { return SupportsErrorInfoFor(iid, IImageCtrl::kIid); }

    // What a test or a container reads back.
    HWND GetPictureWindow() const { return m_pictureWindow; }
    const CImageItem& GetImageItem() const { return m_imageItem; }
    display::CTransparentImage& GetPicture() { return m_picture; }
    LONG GetDisplayStyle() const { return m_displayStyle; }
    const std::u16string& GetPresentationName() const { return m_presentationName; }

protected:
    void OnInitDialog() override;
    // A host that destroys the window without Disconnect leaves no cycle behind.
    void OnWindowClosing() override { Disconnect(); }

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
    std::u16string m_presentationName;
    CImageItem m_imageItem;
};

} // namespace picturelens
