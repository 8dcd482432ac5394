/*
 * Builds the picture scene: a scene window holds an SSceneParts with two CImageCtrl placed side by
 * side. The first loads a bitmap that DevicePicture draws and LoadDevicePicture writes to a
 * private temporary folder. The second is initialised with no model or file. Both picture windows
 * are then painted twice, after loading, so the tests read a fitted and drawn picture.
 */
#include "display/controls/demo/PictureScene.h"

#include "display/controls/ImageCtrl.h"
#include "platform/com/Bstr.h"
#include "platform/ui/BmpWriter.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TempFiles.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace picturelens::demo {

namespace {

using plat::demo::CSceneWindow;

constexpr char16_t kSceneClass[] = u"PicturelensDemoPicture";
constexpr int kMargin = 10;
// Two 251 px controls with 10 px margins: the second starts at 2 * 10 + 251 = 271 and ends at 522,
// 10 px inside the 532 px scene.
constexpr int kControlWidth = 251;
constexpr int kControlHeight = 312;

// Owned by the scene window; when it ends, each control that was created is disconnected and then
// closed.
struct SSceneParts {
    ~SSceneParts()
    {
        for (plat::CComPtr<CImageCtrl>& control : controls) {
            if (control) {
                control->Disconnect();
                control->Close();
            }
        }
    }

    std::array<plat::CComPtr<CImageCtrl>, 2> controls;
};

// White with a dark frame and a dark diagonal: every white pixel is keyed.
plat::CPicture DevicePicture()
{
    plat::CPicture picture(kPictureWidth, kPictureHeight);
    picture.Fill(0, 0, kPictureWidth, kPictureHeight, plat::CPicture::Opaque(RGB(255, 255, 255)));
    const std::uint32_t dark = plat::CPicture::Opaque(kPictureFrameColour);
    // Four 3 px dark bars inside an 8 px white border, with right and bottom edges given in the
    // same form as the full fill: top rows 8 to 10, bottom rows 37 to 39, left columns 8 to 10,
    // right columns 53 to 55.
    picture.Fill(kPictureFrameX, kPictureFrameY, kPictureWidth - 8, kPictureFrameY + 3, dark);
    picture.Fill(kPictureFrameX, kPictureHeight - 11, kPictureWidth - 8, kPictureHeight - 8, dark);
    picture.Fill(kPictureFrameX, kPictureFrameY, kPictureFrameX + 3, kPictureHeight - 8, dark);
    picture.Fill(kPictureWidth - 11, kPictureFrameY, kPictureWidth - 8, kPictureHeight - 8, dark);
    // y rises 24 rows over 40 columns with integer division: x = 12 gives y = 12, and x = 51 gives
    // 12 + 39 * 24 / 40 = 35.
    for (int x = 12; x < kPictureWidth - 12; ++x)
        picture.SetPixel(x, 12 + (x - 12) * (kPictureHeight - 24) / (kPictureWidth - 24), dark);
    return picture;
}

// The picture goes through a file, as a host's would; the file is gone
// once the control has read it.
void LoadDevicePicture(CImageCtrl& control)
{
    std::string error;
    const std::string folder = plat::CTempFiles::CreatePrivateFolder("picture-scene", error);
    // Without a folder nothing is written or loaded, and the control stays as AddControl made it.
    if (folder.empty())
        return;
    const std::string path = folder + "device.bmp";
    if (plat::CBmpWriter::WriteFile(DevicePicture(), path, error)) {
        control.GetPicture().SetBackgroundColor(kPictureBackground);
        control.LoadFromFile(plat::CBstr(std::u16string(path.begin(), path.end())).Get());
    }
    // Runs whether or not the write succeeded; the error_code overload keeps a failed removal from
    // throwing.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

plat::CComPtr<CImageCtrl> AddControl(HWND scene, int left)
{
    plat::CComPtr<CImageCtrl> control = plat::CreateComObject<CImageCtrl>();
    HWND window = nullptr;
    control->CreateControlWindow(scene, RECT{left, kMargin, left + kControlWidth, kMargin + kControlHeight}, TRUE,
                                 &window);
    return control;
}

// The first paint fits the picture item to the picture, the second draws it.
void PaintTwice(HWND window)
{
    for (int paint = 0; paint < 2; ++paint) {
        // Erasing the background and UpdateWindow's immediate paint make each pass a full,
        // synchronous repaint.
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
}

const plat::demo::CDemoSceneRegistration g_picture({"picture",
                                                    "two image controls: a bitmap with its white keyed to a grey "
                                                    "background, and one without a picture showing the cross",
                                                    &BuildPictureScene});

} // namespace

HWND BuildPictureScene()
{
    HWND scene = CSceneWindow::Create(kSceneClass, u"Picture", kPictureSceneWidth, kPictureSceneHeight);
    SSceneParts& parts = CSceneWindow::Hold(scene, std::make_unique<SSceneParts>());
    parts.controls[0] = AddControl(scene, kMargin);
    parts.controls[1] = AddControl(scene, 2 * kMargin + kControlWidth);
    LoadDevicePicture(*parts.controls[0]);
    // Bound without a model: no file name, so the cross.
    parts.controls[1]->Initialize(nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    for (const plat::CComPtr<CImageCtrl>& control : parts.controls)
        PaintTwice(control->GetPictureWindow());
    return scene;
}

CImageCtrl* PictureSceneControl(HWND scene, int index)
{
    SSceneParts* parts = CSceneWindow::Parts<SSceneParts>(scene);
    if (!parts || index < 0 || index > 1)
        return nullptr;
    return parts->controls[static_cast<std::size_t>(index)].Get();
}

} // namespace picturelens::demo
