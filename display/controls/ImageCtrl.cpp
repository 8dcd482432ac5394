/*
 * Shows one picture in a dialog whose single bitmap static item fills it. OnInitDialog records
 * that item and its starting pixel size. Each load first attaches the transparent picture to the
 * item, then decodes a file or a module resource into it. Initialize runs Bind, which names the
 * window after the variable, asks the image item for the variable's value text and loads the file
 * that text names. GetSize reports the picture's size, the item's starting size when the picture
 * gives none, or 0 x 0 under the no-size style bit.
 */
#include "display/controls/ImageCtrl.h"

#include "display/base/DisplayDialog.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/joinery/SDKManager.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/Windowing.h"

namespace picturelens {

namespace {

// Source name under which AutomationEntryPoint reports errors raised during Initialize.
constexpr std::u16string_view kSource = u"X27Gui.ImageCtrl";

// A view into the BSTR that is valid only while the BSTR lives; callers copy it wherever it must
// outlast the call.
std::u16string_view View(BSTR text)
{
    return plat::BstrView(text);
}

} // namespace

plat::CDialogTemplate ImageTemplate()
{
    plat::CDialogTemplate dialog = display::DisplayDialog(167, 192);
    // Lets dialog navigation step from the host's dialog into this dialog's item.
    dialog.exStyle = WS_EX_CONTROLPARENT;
    dialog.Add({.className = u"STATIC",
                .id = CImageCtrl::kPictureId,
                .text = u"",
                .style = WS_VISIBLE | SS_BITMAP,
                .place = RECT{0, 0, 167, 192}});
    return dialog;
}

CImageCtrl::CImageCtrl() : CDisplayCtrlObject(ImageTemplate(), kSource) {}

plat::SClassEntry CImageCtrl::ClassEntry()
{
    return DisplayClassEntry(CLSID_ImageCtrl, kImageCtrlProgId, LIBID_PICTURELENSLib,
                             &plat::CreateInstanceOf<CImageCtrl>);
}

void CImageCtrl::OnInitDialog()
{
    // Until this runs the item handle is null, so AttachPicture does nothing and a load goes to
    // the picture without attaching it.
    m_pictureWindow = GetDlgItem(hWnd(), kPictureId);
    RECT place{};
    GetWindowRect(m_pictureWindow, &place);
    // The starting size in pixels, which GetSize answers when the picture reports no size of its
    // own.
    m_initialWidth = place.right - place.left;
    m_initialHeight = place.bottom - place.top;
}

// ---------------------------------------------------------------- loading

void CImageCtrl::AttachPicture()
{
    // Attaches only once the item exists, and only when the picture is not on it already, so
    // repeated loads do not attach again.
    if (m_pictureWindow && m_picture.GetWindow() != m_pictureWindow)
        m_picture.AttachWindow(m_pictureWindow);
}

// S_FALSE for a file that cannot be decoded, so that the host is not told
// that a picture loaded.
HRESULT CImageCtrl::LoadFromFile(BSTR path)
{
    AttachPicture();
    // The picture's loaders report success as 0; any other result becomes S_FALSE.
    return m_picture.LoadFromFile(std::u16string(View(path))) == 0 ? S_OK : S_FALSE;
}

HRESULT CImageCtrl::LoadImage(LONG imageHandle, ULONG)
{
    AttachPicture();
    // The handle is cast to a resource identifier; the second argument is not read.
    return m_picture.LoadResource(static_cast<UINT>(imageHandle)) == 0 ? S_OK : S_FALSE;
}

// ---------------------------------------------------------------- binding

HRESULT CImageCtrl::Initialize(BSTR name, BSTR text2, BSTR text3, LONG, BSTR, BSTR, IUnknown* model,
                               IUnknown* manager, IUnknown*, LONG status)
{
    return plat::AutomationEntryPoint(kSource, [&]() -> HRESULT {
        return Bind(View(name), View(text2), View(text3), model, manager, status);
    });
}

// A picture that cannot be loaded shows the cross; binding still succeeds.
HRESULT CImageCtrl::Bind(std::u16string_view name, std::u16string_view text2, std::u16string_view text3,
                         IUnknown* model, IUnknown* manager, LONG status)
{
    // Copied so that the window text call gets a terminated string, which the view does not
    // provide.
    const std::u16string variable(name);
    if (hWnd())
        SetWindowTextW(hWnd(), variable.c_str());
    QRStatus::SetStatus(status);
    const LONG parType = GetParType();
    // Asked only to raise a failure other than a missing face; neither is kept.
    plat::QueryOptional<IGuiModel>(model);
    plat::QueryOptional<ISDKManager>(manager);
    m_imageItem.QueryItemTexts(name, text2, text3, parType, model);
    const HRESULT texts = m_imageItem.QueryImageTexts(name, parType, model);
    // QueryImageTexts answers 1 without an IGuiModel, and FAILED does not catch that, so binding
    // goes on and loads whatever image text the item already held.
    if (FAILED(texts))
        return texts;
    const plat::CBstr path(m_imageItem.GetImageText());
    LoadFromFile(path.Get());
    return S_OK;
}

// ---------------------------------------------------------------- size and layout

HRESULT CImageCtrl::GetSize(LONG* dx, LONG* dy)
{
    SIZE size{0, 0};
    // Any style with bit 0 set, such as 3, leaves the size at 0 x 0.
    if ((m_displayStyle & kNoSizeStyle) == 0) {
        std::uint32_t pictureWidth = 0;
        std::uint32_t pictureHeight = 0;
        if (m_picture.GetSize(&pictureWidth, &pictureHeight) == 0)
            size = {static_cast<LONG>(pictureWidth), static_cast<LONG>(pictureHeight)};
        else
            size = {m_initialWidth, m_initialHeight};
    }
    return AnswerSize(size, dx, dy);
}

HRESULT CImageCtrl::GetLayoutWidths(LONG* labelWidth, LONG* controlWidth, LONG* unitWidth, LONG* height)
{
    // Null pointers are skipped here; GetSize receives the control width and height pointers and
    // fills them.
    if (labelWidth)
        *labelWidth = 0;
    if (unitWidth)
        *unitWidth = 0;
    return GetSize(controlWidth, height);
}

HRESULT CImageCtrl::SetDisplayStyle(LONG style)
{
    m_displayStyle = style;
    return S_OK;
}

// ---------------------------------------------------------------- the base part

HRESULT CImageCtrl::Disconnect()
{
    m_imageItem.DisconnectObservers();
    return S_OK;
}

HRESULT CImageCtrl::EnableObservers(LONG status)
{
    // Only the status is stored, because this control starts no observers.
    QRStatus::SetStatus(status);
    return S_OK;
}

} // namespace picturelens
