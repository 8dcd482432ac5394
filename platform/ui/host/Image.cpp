/*
 * A windowless image control. Its dispatch table exposes Stretch and a Picture property that has a
 * get plus both let and set assignments on one dispid. When Stretch is off, setting a picture or
 * turning Stretch off resizes the control, through its extender, to the picture's pixel size in
 * the container's units. Painting either stretches the picture over the whole scale area or draws
 * it at its own size. A left-button release raises Click.
 */
#include "platform/ui/host/Image.h"

#include "platform/ui/Picture.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/ControlEvents.h"
#include "platform/ui/host/DispatchProperties.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/ScaleFace.h"

namespace plat {

namespace {

constexpr IID kImageIid = MakeGuid("6E0F3C96-2C4B-4D8E-9A17-3B5C7D9E0F21");

// The picture's size in pixels; none for an empty picture.
std::optional<SIZE> PixelSizeOf(IPictureDisp* picture)
{
    CComPtr<IPicture> pixels;
    // Empty when there is no picture, when it does not expose IPicture, or when it has no pixels;
    // FitToPicture then leaves the size alone.
    if (!picture || FAILED(picture->QueryInterface(IPicture::kIid, pixels.OutVoid())) || !pixels->Pixels())
        return std::nullopt;
    return SIZE{pixels->Pixels()->Width(), pixels->Pixels()->Height()};
}

} // namespace

const CDispatchTable& CImage::DispatchTable()
{
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members;
        CDispatchProperties<CImage>(members).Bool(u"Stretch", 2, &CImage::Stretch, &CImage::SetStretch);
        // The getter wraps the held pointer in a variant and detaches it into the result.
        members.push_back({.name = u"Picture",
                           .dispid = 1,
                           .kind = EDispKind::PropertyGet,
                           .resultType = VT_DISPATCH,
                           .invoke = Thunk<CImage>([](CImage& self, CDispArgs&, VARIANT* result) {
                               CVariant(static_cast<IDispatch*>(self.Picture())).Detach(result);
                               return S_OK;
                           })});
        // Plain assignment and Set assignment run the same code.
        for (const EDispKind kind : {EDispKind::PropertyPut, EDispKind::PropertyPutRef})
            members.push_back({.name = u"Picture",
                               .dispid = 1,
                               .kind = kind,
                               .params = {{u"value", VT_DISPATCH}},
                               .invoke = Thunk<CImage>([](CImage& self, CDispArgs& args, VARIANT*) {
                                   CComPtr<IPictureDisp> picture;
                                   // A null argument reaches SetPicture as null and clears the
                                   // picture. A non-null object that is not a picture fails with a
                                   // type mismatch and leaves the picture unchanged.
                                   if (args[0].pdispVal
                                       && FAILED(args[0].pdispVal->QueryInterface(IPictureDisp::kIid, picture.OutVoid())))
                                       return DISP_E_TYPEMISMATCH;
                                   self.SetPicture(picture.Get());
                                   return S_OK;
                               })});
        return CDispatchTable(kImageIid, u"Image", std::move(members));
    }();
    return table;
}

void CImage::SetPicture(IPictureDisp* picture)
{
    m_picture = CComPtr<IPictureDisp>(picture);
    // The resize happens before Repaint, so the paint already uses the new size.
    if (!m_stretch)
        FitToPicture();
    Repaint();
}

void CImage::SetStretch(bool stretch)
{
    m_stretch = stretch;
    // Turning Stretch off snaps the control back to the picture's size; turning it on keeps the
    // current size.
    if (!m_stretch)
        FitToPicture();
    Repaint();
}

void CImage::FitToPicture()
{
    auto* extender = dynamic_cast<CExtender*>(Extender());
    const std::optional<SIZE> size = PixelSizeOf(m_picture.Get());
    // Nothing happens unless the control sits in an extender that is placed in a container and
    // there is a picture.
    if (!extender || !extender->PlacedIn() || !size)
        return;
    const CScaleFace& container = extender->PlacedIn()->ContainerScale();
    // Keeps the position and converts pixels to the container's units. If the container counts 15
    // units per pixel, a 32×32 picture makes the control 480×480.
    extender->Move(extender->Left(), extender->Top(), container.WidthFromPixels(size->cx),
                   container.HeightFromPixels(size->cy));
}

void CImage::OnAmbientPropertyChanged(DISPID id)
{
    // DISPID_UNKNOWN is also treated as a back colour change, since in OLE it means several
    // ambient properties changed at once.
    if (id == DISPID_AMBIENT_BACKCOLOR || id == DISPID_UNKNOWN)
        SetBackColor(AmbientBackColor());
}

void CImage::OnPaint()
{
    // With no picture nothing is painted, so only what the container drew shows.
    if (!m_picture)
        return;
    CScaleFace& scale = Scale();
    // Stretch fills the whole scale rectangle; otherwise the picture is drawn at its own size from
    // the top-left corner.
    if (m_stretch)
        scale.PaintPicture(m_picture.Get(), scale.ScaleLeft(), scale.ScaleTop(), scale.ScaleWidth(), scale.ScaleHeight());
    else
        scale.PaintPicture(m_picture.Get(), scale.ScaleLeft(), scale.ScaleTop());
}

bool CImage::OnWindowMessage(UINT message, WPARAM, LPARAM, LRESULT& result)
{
    // Returning false for other messages leaves them to default handling.
    if (message != WM_LBUTTONUP)
        return false;
    result = 0;
    CControlEvents::Raise(*this, u"Click", kClickEvent);
    return true;
}

} // namespace plat
