/*
 * Hosts a command button that is either a standard Windows push button child or, in the graphical
 * style, a face the control paints itself. A standard button reports its click as a BN_CLICKED
 * notification, and a graphical one as a left-button release on the control's own window. The
 * dispatch table binds the scriptable properties to their accessors. Each setter stores its field
 * and also updates the child window when it exists; OnWindowCreated applies whatever was set
 * before that. SetDefault and SetCancel reach sibling buttons through the site's owner collection,
 * so setting the flag on one clears it on the others.
 */
#include "platform/ui/host/CommandButton.h"

#include "platform/ui/ControlSupport.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/ConstituentWindow.h"
#include "platform/ui/host/ControlEvents.h"
#include "platform/ui/host/DispatchProperties.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/host/ScaleFace.h"

#include <cstdint>
#include <memory>

namespace plat {

namespace {

constexpr IID kCommandButtonIid = MakeGuid("6E0F3C8A-2C4B-4D8E-9A17-3B5C7D9E0F21");
// An OLE_COLOR with the high bit set names a system colour by index, so the disabled caption
// follows the system's grey text setting rather than a fixed RGB value.
constexpr OLE_COLOR kGrayTextColor = 0x80000000u + COLOR_GRAYTEXT;
// Pixels at least this light (the mean of red, green and blue) vanish from a greyed picture.
constexpr std::uint32_t kGreyedLightness = 0xC0;

// A disabled button's picture: its dark pixels in the shadow colour, the light ones left out.
std::shared_ptr<CPicture> Greyed(const CPicture& picture)
{
    auto greyed = std::make_shared<CPicture>(picture.Width(), picture.Height());
    const std::uint32_t shadow = CPicture::Opaque(GetSysColor(COLOR_BTNSHADOW));
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint32_t pixel = picture.Pixel(x, y);
            // The mean of the three low colour bytes: 0xFF404040 gives 0x40, which is under the
            // cut and is painted in the shadow colour, while 0xFFC0C0C0 gives 0xC0 and is left
            // out.
            const std::uint32_t lightness = (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / 3;
            // A pixel whose top byte is zero is skipped whatever its colour.
            if ((pixel >> 24) != 0 && lightness < kGreyedLightness)
                greyed->SetPixel(x, y, shadow);
        }
    return greyed;
}

} // namespace

const CDispatchTable& CCommandButton::DispatchTable()
{
    // Built once, on the first call; each property name gets a fixed number alongside its getter
    // and setter.
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members;
        CDispatchProperties<CCommandButton>(members)
            .Bool(u"Value", 0, &CCommandButton::Value, &CCommandButton::SetValue)
            .Text(u"Caption", 1, &CCommandButton::Caption, &CCommandButton::SetCaption)
            .Bool(u"Default", 2, &CCommandButton::Default, &CCommandButton::SetDefault)
            .Bool(u"Cancel", 3, &CCommandButton::Cancel, &CCommandButton::SetCancel)
            .Long(u"Style", 4, &CCommandButton::Style, &CCommandButton::SetStyle);
        return CDispatchTable(kCommandButtonIid, u"CommandButton", std::move(members));
    }();
    return table;
}

void CCommandButton::OnWindowCreated()
{
    // The child is created only here, so a Default and Caption set before the window existed are
    // applied now. In the graphical style the child still exists but is hidden so the control's
    // own painting shows.
    m_button = CConstituentWindow::Create(hWnd(), u"BUTTON", (m_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP);
    SetWindowTextW(m_button, m_caption.c_str());
    ShowWindow(m_button, m_style == vbButtonGraphical ? SW_HIDE : SW_SHOW);
}

HRESULT CCommandButton::SetStyle(LONG style)
{
    // Any other value fails and leaves the style unchanged.
    if (style != vbButtonStandard && style != vbButtonGraphical)
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, kKind);
    m_style = style;
    if (m_button)
        ShowWindow(m_button, m_style == vbButtonGraphical ? SW_HIDE : SW_SHOW);
    // The whole face is repainted because OnPaint draws only in the graphical style; in the
    // standard style the shown child covers it.
    if (hWnd())
        InvalidateRect(hWnd(), nullptr, TRUE);
    return S_OK;
}

void CCommandButton::SetPicture(IPictureDisp* picture)
{
    m_picture = CComPtr<IPictureDisp>(picture);
    if (hWnd())
        InvalidateRect(hWnd(), nullptr, TRUE);
}

void CCommandButton::OnPaint()
{
    // In the standard style the child BUTTON draws itself.
    if (m_style != vbButtonGraphical)
        return;
    RECT face{};
    GetClientRect(hWnd(), &face);
    CScaleFace& scale = Scale();
    HDC dc = scale.hDC();
    FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &face, EDGE_RAISED, BF_RECT);
    const bool enabled = IsWindowEnabled(hWnd()) != FALSE;
    const std::u16string caption = CLabel::ShownCaption(m_caption);
    // One line's height in pixels is reserved at the bottom for the caption, or 0 with no caption,
    // so the picture centres in the space above it.
    const int textHeight = caption.empty() ? 0 : scale.HeightToPixels(scale.TextHeight(u"X"));
    CComPtr<IPicture> picture;
    // Only a picture that exposes IPicture with pixel data is drawn; any other picture is skipped
    // and the caption still prints.
    if (m_picture && SUCCEEDED(m_picture->QueryInterface(IPicture::kIid, picture.OutVoid())) && picture->Pixels()) {
        const CPicture& pixels = *picture->Pixels();
        // The client rectangle starts at 0,0. For example, a 100×60 face, a 32×32 picture and
        // 16-pixel text give left 34 and top (60−16−32)/2 = 6.
        const int left = (face.right - pixels.Width()) / 2;
        const int top = (face.bottom - textHeight - pixels.Height()) / 2;
        // The scale face takes scale units, hence the conversion; the greyed copy is drawn
        // straight to the DC in pixels.
        if (enabled)
            scale.PaintPicture(m_picture.Get(), scale.XFromPixels(left), scale.YFromPixels(top));
        else
            DrawPicture(dc, left, top, 0, 0, Greyed(pixels));
    }
    if (caption.empty())
        return;
    // The text width goes from scale units to pixels for the centring, then back, since currentX
    // is in scale units.
    scale.currentX = scale.XFromPixels((face.right - scale.WidthToPixels(scale.TextWidth(caption))) / 2);
    // The text starts one line height plus 2 pixels above the bottom edge.
    scale.currentY = scale.YFromPixels(face.bottom - textHeight - 2);
    // The saved colour is restored after printing, so the grey used for a disabled caption does
    // not stay in the fore colour.
    const OLE_COLOR foreColor = scale.foreColor;
    if (!enabled)
        scale.foreColor = kGrayTextColor;
    scale.Print(caption);
    scale.foreColor = foreColor;
}

void CCommandButton::OnResize()
{
    // Keeps the child covering the client area; before the child exists this does nothing.
    CConstituentWindow::Fill(hWnd(), m_button);
}

void CCommandButton::SetCaption(std::u16string caption)
{
    m_caption = std::move(caption);
    if (m_button)
        SetWindowTextW(m_button, m_caption.c_str());
}

char16_t CCommandButton::AccessKey() const
{
    return CControlSupport::Mnemonic(m_caption);
}

void CCommandButton::SetDefault(bool isDefault)
{
    // Siblings are cleared through their own SetDefault so each also restyles its child button;
    // their calls pass false and so do not walk the siblings again.
    if (isDefault)
        ForOtherButtons([](CCommandButton& other) {
            if (other.Default())
                other.SetDefault(false);
        });
    m_default = isDefault;
    if (m_button)
        SendMessageW(m_button, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void CCommandButton::SetCancel(bool cancel)
{
    if (cancel)
        ForOtherButtons([](CCommandButton& other) { other.m_cancel = false; });
    m_cancel = cancel;
}

void CCommandButton::ForOtherButtons(const std::function<void(CCommandButton&)>& action)
{
    // Without a CExtender site no siblings are visited, and the flag changes on this button alone.
    auto* extender = dynamic_cast<CExtender*>(Extender());
    if (!extender)
        return;
    for (const auto& sibling : extender->Owner().Controls())
        if (auto* button = dynamic_cast<CCommandButton*>(sibling->Control()); button && button != this)
            action(*button);
}

void CCommandButton::SetValue(bool value)
{
    // False does nothing; Value always reads False, so setting True only fires Click.
    if (value)
        CControlEvents::Raise(*this, u"Click", kClickEvent);
}

bool CCommandButton::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Enabling or disabling changes how the graphical face is drawn; the message is still passed
    // on.
    if (m_style == vbButtonGraphical && message == WM_ENABLE)
        InvalidateRect(hWnd(), nullptr, TRUE);
    // In the graphical style the control's window is the button, so a left release anywhere on it
    // is the click, and the message is consumed.
    if (m_style == vbButtonGraphical && message == WM_LBUTTONUP) {
        result = 0;
        CControlEvents::Raise(*this, u"Click", kClickEvent);
        return true;
    }
    // In the standard style only a BN_CLICKED notification from this control's own child counts;
    // everything else is left unhandled.
    if (message != WM_COMMAND || reinterpret_cast<HWND>(lParam) != m_button || HIWORD(wParam) != BN_CLICKED)
        return false;
    result = 0;
    CControlEvents::Raise(*this, u"Click", kClickEvent);
    return true;
}

} // namespace plat
