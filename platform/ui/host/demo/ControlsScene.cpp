/*
 * Builds the "controls" demo scene: a top-level window of a panel class registered here, whose
 * paint handler draws a bold title over an etched line, a red box, a focus rectangle with its text
 * and a 16 x 16 glyph, and a static label and an edit box as its children. Two in-process COM
 * classes are registered once per process and placed in host windows through CSceneControlHost: a
 * user control holding a picture box, and a composite control built from a dialog template.
 * BuildControlsScene registers the panel class before creating the window, and registers the
 * hosted classes before the hosts make them by ProgID.
 */
#include "platform/ui/host/demo/ControlsScene.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/CompositeControl.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/UserControl.h"
#include "platform/ui/host/demo/SceneControlHost.h"

#include <memory>

namespace plat::demo {

namespace {

constexpr const char16_t* kPanelClass = u"DemoPanel";

// The 16 x 16 close glyph: two diagonal strokes two pixels wide on a transparent ground.
std::shared_ptr<CPicture> CloseGlyph()
{
    auto glyph = std::make_shared<CPicture>(16, 16);
    // Row 3 sets columns 3, 4, 10 and 11, and row 6 sets columns 6, 7, 7 and 8, so the two strokes
    // meet at rows 6 and 7. Rows 0–2 and 11–15 and the columns between the strokes are never set.
    for (int row = 3; row <= 10; ++row) {
        for (int column : {row, row + 1, 13 - row, 14 - row})
            glyph->SetColor(column, row, RGB(0, 0, 0));
    }
    return glyph;
}

void DrawEtchedLine(HDC hdc, int x1, int y, int x2)
{
    // The shadow line runs along y and the highlight one pixel below and one to the right, which
    // gives the sunken look. The previous pen is selected back before both pens are deleted,
    // because DeleteObject does not delete a pen that is still selected into a DC.
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN highlight = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ previous = SelectObject(hdc, shadow);
    MoveToEx(hdc, x1, y, nullptr);
    LineTo(hdc, x2, y);
    SelectObject(hdc, highlight);
    MoveToEx(hdc, x1 + 1, y + 1, nullptr);
    LineTo(hdc, x2 + 1, y + 1);
    SelectObject(hdc, previous);
    DeleteObject(shadow);
    DeleteObject(highlight);
}

void PaintPanel(HWND hwnd)
{
    // Built on the first paint and kept for the rest of the process, shared by every panel window.
    static const std::shared_ptr<CPicture> glyph = CloseGlyph();
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    RECT client;
    GetClientRect(hwnd, &client);

    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    LOGFONTW titleFont;
    // The title font copies the stock GUI font's description and only raises the weight. It is
    // made and deleted on each paint, after the old font has been selected back.
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(titleFont), &titleFont);
    titleFont.lfWeight = FW_BOLD;
    HFONT bold = CreateFontIndirectW(&titleFont);
    HGDIOBJ previousFont = SelectObject(hdc, bold);
    // 10 is the character count of "Parameters". The text is drawn with a transparent background,
    // so the button face shows through.
    TextOutW(hdc, 8, 4, u"Parameters", 10);
    SelectObject(hdc, previousFont);
    DeleteObject(bold);
    // client.right - 1 is the last pixel column, so the etched line spans the full client width.
    DrawEtchedLine(hdc, 0, 22, client.right - 1);

    HBRUSH red = CreateSolidBrush(RGB(192, 0, 0));
    const RECT box{20, 60, 60, 90};
    FillRect(hdc, &box, red);
    DeleteObject(red);

    // DrawFocusRect draws by XOR with whatever is beneath it, here the button face around the word
    // "focused".
    const RECT focus{70, 58, 180, 92};
    DrawFocusRect(hdc, &focus);
    TextOutW(hdc, 76, 68, u"focused", 7);

    // The glyph is placed 40 pixels left of the client area's right edge and 40 pixels down.
    DrawPicture(hdc, client.right - 40, 40, 0, 0, glyph);
    EndPaint(hwnd, &paint);
}

LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only WM_PAINT is handled here; every other message goes to DefWindowProcW, which erases with
    // the class's button-face brush.
    if (message == WM_PAINT) {
        PaintPanel(hwnd);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Called on every scene build, and the result of RegisterClassExW is not looked at, so a class
// left from an earlier build does not stop the scene.
void RegisterPanelClass()
{
    WNDCLASSEXW panel;
    panel.lpfnWndProc = &PanelProc;
    panel.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    panel.lpszClassName = kPanelClass;
    RegisterClassExW(&panel);
}

// A user control that serves a teal back colour to what it holds, paints
// itself white and holds a picture box.
class CHostPanel final : public CUserControl<CHostPanel> {
public:
    static const CDispatchTable& DispatchTable()
    {
        // GUID_NULL and an empty member list: the control exposes no members of its own through
        // dispatch.
        static const CDispatchTable table(GUID_NULL, u"HostPanel", {});
        return table;
    }

protected:
    // The teal set here is the back colour the user control serves to its children. The picture
    // box therefore fills itself teal, even though OnPaint covers the control in white.
    void OnInitProperties() override { SetBackColor(kUserControlBackColor); }
    void OnWindowCreated() override
    {
        CExtender* picture = nullptr;
        // The picture box is added once the control's window exists; its place is in the user
        // control's scale (twips), and it is neither moved nor shown if Add fails.
        if (SUCCEEDED(Controls().Add(CPictureBox::kKind, kPictureBoxName, nullptr, &picture))) {
            picture->Move(kPictureBoxLeft, kPictureBoxTop, kPictureBoxWidth, kPictureBoxHeight);
            picture->SetVisible(true);
        }
    }
    void OnPaint() override
    {
        // A filled box from (0, 0) to the scale's full width and height paints the whole client
        // area white over the back colour.
        Scale().Line(0, 0, Scale().ScaleWidth(), Scale().ScaleHeight(), static_cast<LONG>(kUserControlPaint),
                     ELineShape::FilledBox);
    }
};

CDialogTemplate CompositeTemplate()
{
    CDialogTemplate composite;
    // The template is 100 x 30 dialog units. The host window is made empty, so it takes this size
    // mapped to pixels.
    composite.place = RECT{0, 0, kCompositeUnitsWide, kCompositeUnitsHigh};
    composite.Add({.className = u"STATIC",
                   .id = 100,
                   .text = u"Composite control",
                   .style = WS_VISIBLE,
                   .place = RECT{4, 4, 90, 14}});
    return composite;
}

class CDemoComposite final : public CCompositeControl<CDemoComposite> {
public:
    CDemoComposite() : CCompositeControl(CompositeTemplate()) { }
    static const CDispatchTable& DispatchTable()
    {
        static const CDispatchTable table(GUID_NULL, u"DemoComposite", {});
        return table;
    }

protected:
    // The info-tip background shows where the dialog is.
    bool OnDialogMessage(UINT message, WPARAM, LPARAM, LONG_PTR& result) override
    {
        // Other messages return false and are left to the default dialog handling. For the dialog
        // and its static children, the info-tip brush becomes the background.
        if (message != WM_CTLCOLORDLG && message != WM_CTLCOLORSTATIC)
            return false;
        result = reinterpret_cast<LONG_PTR>(GetSysColorBrush(COLOR_INFOBK));
        return true;
    }
};

void RegisterHostedControls()
{
    // The static initialiser runs the lambda once per process, so rebuilding the scene does not
    // register the classes again. The cookies from RegisterInProcess are dropped, so the
    // registrations last as long as the process.
    static const bool registered = [] {
        SClassEntry panel;
        panel.clsid = MakeGuid("6E0F3A80-2C4B-4D8E-9A17-3B5C7D9E0F21");
        panel.progId = kUserControlProgId;
        panel.create = &CreateInstanceOf<CHostPanel>;
        CClassTable::RegisterInProcess(panel);
        SClassEntry composite;
        composite.clsid = MakeGuid("6E0F3A81-2C4B-4D8E-9A17-3B5C7D9E0F21");
        composite.progId = kCompositeProgId;
        composite.create = &CreateInstanceOf<CDemoComposite>;
        CClassTable::RegisterInProcess(composite);
        return true;
    }();
    (void)registered;
}

// Registered under the default scene name, with BuildControlsScene as its builder.
const CDemoSceneRegistration
    g_controls({std::string(CDemoScenes::kDefault),
                "a framed window with caption, etched title, coloured box, focus rectangle, "
                "glyph, label and text box, a user control holding a picture box and a composite control",
                &BuildControlsScene});

} // namespace

HWND BuildControlsScene()
{
    RegisterPanelClass();
    // A captioned popup at the screen's top left, kSceneWidth x kSceneHeight including frame and
    // caption. It is the parent of the label, the edit box and both hosts, so destroying it
    // destroys them too.
    HWND top = CreateWindowExW(0, kPanelClass, u"Demo", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, kSceneWidth,
                               kSceneHeight, nullptr, nullptr, nullptr, nullptr);
    HWND label = CreateWindowExW(0, u"STATIC", u"&Value:", WS_CHILD | WS_VISIBLE, 20, 110, 50, 16, top, nullptr,
                                 nullptr, nullptr);
    HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, u"EDIT", u"12.5", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 80, 106, 120,
                                22, top, nullptr, nullptr, nullptr);
    // FALSE asks the control not to redraw at once; it uses the font on its next paint.
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);

    // Each host makes its control from the ProgID as it is created, so the classes must be
    // registered before either Add.
    RegisterHostedControls();
    CSceneControlHost::Add(top, kUserControlProgId, kUserControlPlace, 0);
    // An empty place: the host takes the composite control's natural size.
    CSceneControlHost::Add(top, kCompositeProgId,
                           RECT{kCompositeOrigin.x, kCompositeOrigin.y, kCompositeOrigin.x, kCompositeOrigin.y}, 0);
    return top;
}

} // namespace plat::demo
