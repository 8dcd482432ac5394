#pragma once
// frmAbout: the host library's about window. Its general pane shows the
// host library's version and who made it; the device pane above it shows
// the device's name, manufacturer and icon when SetLanguage is given an
// information object (an object with the properties "DeviceName",
// "ManufacturerIcon" and "ManufacturerName", read by name), else it is
// hidden and the form shrinks to the general pane. Titles and captions are
// the core's numbered standard texts in the host language. OK unloads it.
#include "host/dtm/HostForm.h"
#include "platform/com/Dispatch.h"

#include <string_view>

class frmAbout final : public CHostForm {
public:
    // Made with plat::CForm::New<frmAbout>().
    frmAbout();

    // Shows the form modally; the object has no effect.
    HRESULT ShowAbout(IDispatch* object);
    // Fills the texts in the host language (`language` has no effect) and
    // the device pane from the information object (null: no device pane).
    // A property of the object that cannot be read fails the call, and
    // nothing is changed.
    HRESULT SetLanguage(std::u16string_view language, IDispatch* information);

protected:
    void OnLoad() override;

private:
    void AddGeneralPane();
    void AddDevicePane();
    void SetLabel(const char16_t* name, std::u16string caption);
    std::u16string LabelCaption(const char16_t* name);
    // Outer height = frame and caption + the general pane's bottom.
    void FitHeightToGeneralPane();
};
