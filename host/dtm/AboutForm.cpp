/*
 * Builds the about window in code and fills it in two stages. OnLoad adds two picture-box panes
 * with their labels, images and OK button, placed by the twip constants, then writes the host
 * library's version and a notice with no lead word. SetLanguage first reads the device facts by
 * name and then loads the form. It replaces the design texts with the table texts and either fills
 * the device pane or hides it and moves the general pane to the top. Last it fits the form's
 * height to the general pane; ShowAbout then shows the form modally.
 */
#include "host/dtm/AboutForm.h"

#include "host/documents/HostModule.h"
#include "host/documents/StdResources.h"
#include "host/dtm/FormTexts.h"
#include "platform/com/AutomationError.h"
#include "platform/com/CallByName.h"
#include "platform/com/VbConvert.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Image.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/ole/OlePicture.h"

#include <optional>
#include <string_view>

namespace {

// The design in twips: the device pane above the general pane, both as wide as the form.
constexpr int kFormWidth = 5400;
constexpr int kDevicePaneHeight = 1200;
constexpr int kGeneralPaneHeight = 1800;
constexpr int kMargin = 120;
constexpr int kLabelHeight = 255;
constexpr int kTextLeft = 1080;
// 4200 twips: from the text column at 1080 to one margin short of the right edge at 5400.
constexpr int kTextWidth = kFormWidth - kTextLeft - kMargin;
constexpr int kVersionLabelWidth = 1560;
constexpr int kVersionNumberWidth = 1800;
constexpr int kButtonWidth = 1200;
constexpr int kButtonHeight = 375;
// The window background: the device pane stands out from the general one.
constexpr OLE_COLOR kDevicePaneColor = 0x80000000u + 5;

constexpr char16_t kSource[] = u"Hostlink.frmAbout";
constexpr char16_t kDesignCaption[] = u"Info \u00FCber";
constexpr char16_t kDesignVersion[] = u"Version";
constexpr char16_t kDesignGeneration[] = u"This DTM was generated using Orvelle";
constexpr char16_t kDesignMainVersionNumber[] = u"1.3.0";

// The maker's notice: "© <maker>", led by the table's word for it once the texts are set.
std::u16string Notice(std::u16string_view lead)
{
    std::u16string notice(lead);
    if (!notice.empty())
        notice += u' ';
    return notice + u"\u00A9 " + CHostModule::CompanyName();
}

[[noreturn]] void ThrowTypeMismatch(std::u16string_view property)
{
    throw plat::EAutomationError(DISP_E_TYPEMISMATCH, kSource,
                                 u"The information object's " + std::u16string(property) + u" has the wrong type.");
}

plat::CVariant ReadProperty(IDispatch& information, std::u16string_view property)
{
    return plat::CallByName(information, property, {}, DISPATCH_PROPERTYGET);
}

std::u16string ReadText(IDispatch& information, std::u16string_view property)
{
    std::u16string text;
    // A value VbCStr cannot turn into text counts as a type mismatch of that property.
    if (FAILED(plat::VbCStr(ReadProperty(information, property), text)))
        ThrowTypeMismatch(property);
    return text;
}

// Nothing (an empty value or a null object) gives no picture; any value but a picture is a type mismatch.
plat::CComPtr<IPictureDisp> ReadPicture(IDispatch& information, std::u16string_view property)
{
    const plat::CVariant value = ReadProperty(information, property);
    plat::CComPtr<IPictureDisp> picture;
    if (value.vt == VT_EMPTY)
        return picture;
    // VT_NULL, numbers and strings all end here; only the two object kinds go on to the picture
    // check.
    if (value.vt != VT_DISPATCH && value.vt != VT_UNKNOWN)
        ThrowTypeMismatch(property);
    // Either kind gives a pointer usable as IUnknown, so one QueryInterface serves both; a null
    // pointer skips it and gives the empty picture.
    IUnknown* object = value.vt == VT_DISPATCH ? value.pdispVal : value.punkVal;
    if (object && FAILED(object->QueryInterface(IPictureDisp::kIid, picture.OutVoid())))
        ThrowTypeMismatch(property);
    return picture;
}

} // namespace

// The three values are kept together so that all are read before the form changes.
struct frmAbout::SDeviceFacts {
    std::u16string name;
    plat::CComPtr<IPictureDisp> icon;
    std::u16string manufacturer;
};

// 3000 twips: the 1200 device pane stacked on the 1800 general pane; FitHeightToGeneralPane later
// allows for the frame.
frmAbout::frmAbout() : CForm(kDesignCaption, kFormWidth, kDevicePaneHeight + kGeneralPaneHeight) { }

void frmAbout::OnLoad()
{
    // Both panes must exist first, because PlaceVersionNumber and SetLabel look controls up by
    // name and do nothing when one is missing.
    AddGeneralPane();
    AddDevicePane();
    PlaceVersionNumber();
    SetLabel(kVersionNumber, CHostModule::VersionText());
    SetLabel(kNoticeLabel, Notice({}));
}

plat::CExtender* frmAbout::Add(const char16_t* kind, const char16_t* name, const SPlace& place, plat::CExtender* pane)
{
    // A null pane, or one that is not a picture box, gives no container, so the control is placed
    // on the form itself.
    auto* container = plat::ControlOf<plat::CPictureBox>(pane);
    return Controls().AddShown(kind, name, place.left, place.top, place.width, place.height,
                               container ? container->AsDispatch() : nullptr);
}

plat::CExtender* frmAbout::AddLabel(const char16_t* name, const char16_t* caption, const SPlace& place,
                                    plat::CExtender* pane)
{
    plat::CExtender* label = Add(plat::CLabel::kKind, name, place, pane);
    if (auto* control = plat::ControlOf<plat::CLabel>(label))
        control->SetCaption(caption);
    return label;
}

void frmAbout::AddGeneralPane()
{
    plat::CExtender* pane = Add(plat::CPictureBox::kKind, kGeneralPane,
                                SPlace{0, kDevicePaneHeight, kFormWidth, kGeneralPaneHeight}, nullptr);
    // Bottom right of the general pane: left 5400 - 120 - 1200 = 4080, top 1800 - 120 - 375 =
    // 1305.
    plat::CExtender* ok = Add(plat::CCommandButton::kKind, kOkButton,
                              SPlace{kFormWidth - kMargin - kButtonWidth, kGeneralPaneHeight - kMargin - kButtonHeight,
                                     kButtonWidth, kButtonHeight},
                              pane);
    if (auto* button = plat::ControlOf<plat::CCommandButton>(ok)) {
        button->SetCaption(u"&OK");
        button->SetDefault(true);
        button->SetCancel(true);
        // The handler reacts to Click alone and ignores every other event.
        ok->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
            if (event.Name() == u"Click")
                Unload();
        });
    }
    AddLabel(kVersionLabel, kDesignVersion, SPlace{kTextLeft, kMargin, kVersionLabelWidth, kLabelHeight}, pane);
    AddLabel(kVersionNumber, u"", SPlace{kTextLeft + kVersionLabelWidth, kMargin, kVersionNumberWidth, kLabelHeight},
             pane);
    // Rows step by the label height: the notice sits at 120 + 2 × 255 = 630 and the generation
    // text at 120 + 4 × 255 = 1140.
    AddLabel(kNoticeLabel, u"", SPlace{kTextLeft, kMargin + 2 * kLabelHeight, kTextWidth, kLabelHeight}, pane);
    plat::CExtender* image = Add(plat::CImage::kKind, kGeneralImage, SPlace{kMargin, kMargin, 720, 720}, pane);
    if (auto* control = plat::ControlOf<plat::CImage>(image)) {
        plat::CComPtr<IPictureDisp> picture;
        // A picture that cannot be loaded leaves the image blank without an error.
        if (SUCCEEDED(plat::LoadResPicture(plat::ThisModuleInstance(), kGeneralPicture, picture.Out())))
            control->SetPicture(picture.Get());
    }
    AddLabel(kGenerationLabel, kDesignGeneration,
             SPlace{kTextLeft, kMargin + 4 * kLabelHeight, kTextWidth, kLabelHeight}, pane);
}

void frmAbout::AddDevicePane()
{
    plat::CExtender* pane =
        Add(plat::CPictureBox::kKind, kDevicePane, SPlace{0, 0, kFormWidth, kDevicePaneHeight}, nullptr);
    if (auto* control = plat::ControlOf<plat::CPictureBox>(pane))
        control->SetBackColor(kDevicePaneColor);
    AddLabel(kMainVersionNumber, kDesignMainVersionNumber,
             SPlace{kTextLeft + kVersionLabelWidth, kMargin + 3 * kLabelHeight, kVersionNumberWidth, kLabelHeight},
             pane);
    AddLabel(kMainVersionLabel, kDesignVersion,
             SPlace{kTextLeft, kMargin + 3 * kLabelHeight, kVersionLabelWidth, kLabelHeight}, pane);
    // Left without a picture here; ShowDevice finds it by name and sets the manufacturer icon.
    Add(plat::CImage::kKind, kManufacturerImage, SPlace{kMargin, kMargin, 480, 480}, pane);
    AddLabel(kProgramLabel, u"", SPlace{kTextLeft, kMargin, kTextWidth, kLabelHeight}, pane);
    AddLabel(kManufacturerLabel, u"", SPlace{kTextLeft, kMargin + kLabelHeight + 60, kTextWidth, kLabelHeight}, pane);
}

void frmAbout::PlaceVersionNumber()
{
    plat::CExtender* label = Controls().Item(kVersionLabel);
    plat::CExtender* number = Controls().Item(kVersionNumber);
    // With the design places the number lands at 1080 + 1560 = 2640, where it already is; the
    // number only moves when the label was moved or resized.
    if (label && number)
        number->SetLeft(label->Left() + label->Width());
}

std::u16string frmAbout::LabelCaption(const char16_t* name)
{
    const auto* label = plat::ControlOf<plat::CLabel>(Controls().Item(name));
    return label ? label->Caption() : std::u16string();
}

void frmAbout::SetLabel(const char16_t* name, std::u16string caption)
{
    if (auto* label = plat::ControlOf<plat::CLabel>(Controls().Item(name)))
        label->SetCaption(std::move(caption));
}

HRESULT frmAbout::ShowAbout(IDispatch* /*object*/)
{
    return Show(plat::vbModal);
}

frmAbout::SDeviceFacts frmAbout::ReadDeviceFacts(IDispatch& information)
{
    SDeviceFacts device;
    // The first property that fails raises, and the ones after it are not read.
    device.name = ReadText(information, u"DeviceName");
    device.icon = ReadPicture(information, u"ManufacturerIcon");
    device.manufacturer = ReadText(information, u"ManufacturerName");
    return device;
}

HRESULT frmAbout::SetLanguage(LONG /*language*/, IDispatch* information)
{
    // Exceptions thrown inside, such as a type mismatch from ReadDeviceFacts, become the returned
    // HRESULT.
    return plat::AutomationEntryPoint(kSource, [&] {
        std::optional<SDeviceFacts> device;
        // Reading before Load means a failing information object leaves the form unloaded and its
        // texts untouched.
        if (information)
            device = ReadDeviceFacts(*information);
        if (const HRESULT hr = Load(); FAILED(hr))
            return hr;
        SetCaption(CFormTexts::Text(CFormTexts::kAboutTitle));
        SetLabel(kVersionLabel, CFormTexts::Text(CFormTexts::kLibraryVersion));
        SetLabel(kMainVersionLabel, CFormTexts::Text(CFormTexts::kDtmVersion));
        SetLabel(kNoticeLabel, Notice(CFormTexts::Text(CFormTexts::kCopyright)));
        SetLabel(kGenerationLabel, CFormTexts::Text(CFormTexts::kGeneration));
        if (device)
            ShowDevice(*device);
        else
            HideDevicePane();
        FitHeightToGeneralPane();
        return S_OK;
    });
}

void frmAbout::ShowDevice(const SDeviceFacts& device)
{
    SetLabel(kProgramLabel, modStdResources_TranslateText(device.name));
    // Falls back to the host version that OnLoad put into the version number only when the main
    // version label has no caption.
    if (LabelCaption(kMainVersionNumber).empty())
        SetLabel(kMainVersionNumber, LabelCaption(kVersionNumber));
    if (auto* image = plat::ControlOf<plat::CImage>(Controls().Item(kManufacturerImage)))
        image->SetPicture(device.icon.Get());
    SetLabel(kManufacturerLabel, modStdResources_TranslateText(device.manufacturer));
}

void frmAbout::HideDevicePane()
{
    if (plat::CExtender* pane = Controls().Item(kDevicePane))
        pane->SetVisible(false);
    // With the pane at top 0, FitHeightToGeneralPane cuts the form down to that pane alone.
    if (plat::CExtender* general = Controls().Item(kGeneralPane))
        general->SetTop(0);
}

void frmAbout::FitHeightToGeneralPane()
{
    const plat::CExtender* general = Controls().Item(kGeneralPane);
    if (!general)
        return;
    // Height minus the inner scale height is the frame; adding the pane's bottom makes the inside
    // end there. With the device pane this gives frame plus 1200 + 1800; without it, frame plus 0
    // + 1800.
    SetHeight(Height() - Face().Scale().ScaleHeight() + general->Top() + general->Height());
}
