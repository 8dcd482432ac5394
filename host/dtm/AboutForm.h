#pragma once
// frmAbout: the host library's own modal about window, private to the
// library (no class name serves it). The device pane on top shows the
// device's name, manufacturer, icon and version when SetLanguage is given
// an information object (any object with the properties "DeviceName",
// "ManufacturerIcon" and "ManufacturerName", asked by name); without one the
// pane is hidden and the form shrinks to the general pane, which shows the
// host library's version, a notice, a fixed picture and the generation
// text. Texts follow the host language of the thread; the language
// argument has no effect.
//
//   auto about = plat::CForm::New<frmAbout>();
//   about->SetLanguage(language, information);
//   about->ShowAbout(nullptr);
#include "platform/ui/host/Form.h"

#include <string>

struct IDispatch;

namespace plat {
class CExtender;
} // namespace plat

class frmAbout final : public plat::CForm {
public:
    static constexpr char16_t kGeneralPane[] = u"picGeneral";
    static constexpr char16_t kOkButton[] = u"btOk";
    static constexpr char16_t kVersionLabel[] = u"lblVersion";
    static constexpr char16_t kVersionNumber[] = u"lblVersionNum";
    static constexpr char16_t kNoticeLabel[] = u"lblCopyright";
    static constexpr char16_t kGeneralImage[] = u"Image2";
    static constexpr char16_t kGenerationLabel[] = u"lblGeneration";
    static constexpr char16_t kDevicePane[] = u"picDevSpec";
    static constexpr char16_t kMainVersionNumber[] = u"lblMainVersionNum";
    static constexpr char16_t kMainVersionLabel[] = u"lblMainVersion";
    static constexpr char16_t kManufacturerImage[] = u"Image1";
    static constexpr char16_t kProgramLabel[] = u"lblProgram";
    static constexpr char16_t kManufacturerLabel[] = u"lblManufacturer";
    // The general pane's picture, a bitmap resource of the host library.
    static constexpr unsigned short kGeneralPicture = 101;

    frmAbout();

    // Shows the form modally; the object has no further effect.
    HRESULT ShowAbout(IDispatch* object);
    // Fills the texts and, with an information object, the device pane; then
    // fits the form's height to the general pane. An information object
    // that fails to answer one of its three properties changes nothing and
    // gives that failure.
    HRESULT SetLanguage(LONG language, IDispatch* information);

protected:
    void OnLoad() override;

private:
    struct SDeviceFacts;
    // Left, top, width and height in twips.
    struct SPlace {
        int left, top, width, height;
    };

    // Raises the automation error of a property that cannot be read.
    static SDeviceFacts ReadDeviceFacts(IDispatch& information);

    // Adds a control at its place in twips, on the form or in `pane`; null when it cannot be made.
    plat::CExtender* Add(const char16_t* kind, const char16_t* name, const SPlace& place, plat::CExtender* pane);
    plat::CExtender* AddLabel(const char16_t* name, const char16_t* caption, const SPlace& place,
                              plat::CExtender* pane);
    void AddGeneralPane();
    void AddDevicePane();
    void PlaceVersionNumber();
    std::u16string LabelCaption(const char16_t* name);
    void SetLabel(const char16_t* name, std::u16string caption);
    void ShowDevice(const SDeviceFacts& device);
    void HideDevicePane();
    void FitHeightToGeneralPane();
};
