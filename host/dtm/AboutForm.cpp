#include "host/dtm/AboutForm.h"

#include "host/documents/HostModule.h"
#include "host/documents/StdResources.h"
#include "platform/com/Variant.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Image.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/ole/OlePicture.h"

#include <array>
#include <string>

namespace {

// Numbered standard texts of the core.
constexpr std::uint32_t kTitleText = 5006;
constexpr std::uint32_t kVersionText = 5007;
constexpr std::uint32_t kCopyrightText = 5008;
constexpr std::uint32_t kGenerationText = 5009;

// Layout in twips.
constexpr double kFormWidth = 6000;
constexpr double kDevicePaneHeight = 1800;
constexpr double kGeneralPaneHeight = 2760;
constexpr double kMargin = 120;
constexpr double kIconSize = 480;
constexpr double kTextLeft = kMargin + kIconSize + kMargin;
constexpr double kTextWidth = kFormWidth - kTextLeft - kMargin;
constexpr double kLineHeight = 300;
constexpr double kLabelWidth = 900;

// The property of that name, read late-bound.
HRESULT PropertyByName(IDispatch& object, std::u16string name, plat::CVariant& value)
{
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    if (const HRESULT found = object.GetIDsOfNames(IID_NULL, names, 1, 0, &id); FAILED(found))
        return found;
    DISPPARAMS none{};
    return object.Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
}

plat::CComPtr<IPictureDisp> PictureOf(const VARIANT& value)
{
    plat::CComPtr<IPictureDisp> picture;
    IUnknown* object = value.vt == VT_DISPATCH ? value.pdispVal : value.vt == VT_UNKNOWN ? value.punkVal : nullptr;
    if (object)
        object->QueryInterface(IPictureDisp::kIid, picture.OutVoid());
    return picture;
}

std::u16string TextOf(const VARIANT& value)
{
    plat::CVariant text;
    if (FAILED(VariantChangeTypeEx(&text, &value, LOCALE_INVARIANT, 0, VT_BSTR)))
        return {};
    return std::u16string(plat::BstrView(text.bstrVal));
}

} // namespace

frmAbout::frmAbout()
    : CHostForm(u"Info \u00FCber", static_cast<int>(kFormWidth),
                static_cast<int>(kDevicePaneHeight + kGeneralPaneHeight))
{
}

HRESULT frmAbout::ShowAbout(IDispatch*)
{
    return Show(plat::vbModal);
}

void frmAbout::OnLoad()
{
    AddDevicePane();
    AddGeneralPane();
    plat::CExtender* version = Controls().Item(u"lblVersion");
    plat::CExtender* number = Controls().Item(u"lblVersionNum");
    number->SetLeft(version->Left() + version->Width());
    SetLabel(u"lblVersionNum", CHostModule::VersionText());
    SetLabel(u"lblMaker", u"Made by " + CHostModule::CompanyName());
}

void frmAbout::AddDevicePane()
{
    plat::CExtender* pane = nullptr;
    Add<plat::CPictureBox>(u"picDevSpec", {0, 0, kFormWidth, kDevicePaneHeight}, &pane);
    IUnknown* in = pane->Object();
    Add<plat::CLabel>(u"lblMainVersionNum", {kTextLeft + kLabelWidth, 900, 1500, kLineHeight}, nullptr, in)
        .SetCaption(u"1.3.0");
    Add<plat::CLabel>(u"lblMainVersion", {kTextLeft, 900, kLabelWidth, kLineHeight}, nullptr, in)
        .SetCaption(u"Version");
    Add<plat::CImage>(u"Image1", {kMargin, kMargin, kIconSize, kIconSize}, nullptr, in);
    Add<plat::CLabel>(u"lblProgram", {kTextLeft, kMargin, kTextWidth, kLineHeight}, nullptr, in);
    Add<plat::CLabel>(u"lblManufacturer", {kTextLeft, kMargin + kLineHeight, kTextWidth, kLineHeight}, nullptr, in);
}

void frmAbout::AddGeneralPane()
{
    plat::CExtender* pane = nullptr;
    Add<plat::CPictureBox>(u"picGeneral", {0, kDevicePaneHeight, kFormWidth, kGeneralPaneHeight}, &pane);
    IUnknown* in = pane->Object();
    plat::CExtender* okExtender = nullptr;
    auto& ok = Add<plat::CCommandButton>(
        u"btOk", {kFormWidth - kMargin - 1200, kGeneralPaneHeight - kMargin - 400, 1200, 400}, &okExtender, in);
    ok.SetCaption(u"&OK");
    ok.SetDefault(true);
    okExtender->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
        if (event.Name() == u"Click")
            Unload();
    });
    Add<plat::CLabel>(u"lblVersion", {kTextLeft, kMargin, kLabelWidth, kLineHeight}, nullptr, in)
        .SetCaption(u"Version");
    Add<plat::CLabel>(u"lblVersionNum", {kTextLeft, kMargin, 1500, kLineHeight}, nullptr, in);
    Add<plat::CLabel>(u"lblCopyright", {kTextLeft, kMargin + kLineHeight, kTextWidth, kLineHeight}, nullptr, in)
        .SetCaption(u"Copyright");
    Add<plat::CLabel>(u"lblMaker", {kTextLeft, kMargin + 2 * kLineHeight, kTextWidth, kLineHeight}, nullptr, in);
    Add<plat::CImage>(u"Image2", {kMargin, kMargin, kIconSize, kIconSize}, nullptr, in);
    Add<plat::CLabel>(u"lblGeneration", {kTextLeft, kMargin + 4 * kLineHeight, kTextWidth, kLineHeight}, nullptr, in)
        .SetCaption(u"This DTM was generated using Orvelle");
}

void frmAbout::SetLabel(const char16_t* name, std::u16string caption)
{
    dynamic_cast<plat::CLabel&>(*Controls().Item(name)->Control()).SetCaption(std::move(caption));
}

std::u16string frmAbout::LabelCaption(const char16_t* name)
{
    return dynamic_cast<plat::CLabel&>(*Controls().Item(name)->Control()).Caption();
}

HRESULT frmAbout::SetLanguage(std::u16string_view, IDispatch* information)
{
    std::array<plat::CVariant, 3> device;
    if (information) {
        const char16_t* names[] = {u"DeviceName", u"ManufacturerIcon", u"ManufacturerName"};
        for (std::size_t i = 0; i < device.size(); ++i)
            if (const HRESULT read = PropertyByName(*information, names[i], device[i]); FAILED(read))
                return read;
    }
    Load();
    SetCaption(modStdResources_GetStdText(kTitleText));
    SetLabel(u"lblVersion", modStdResources_GetStdText(kVersionText));
    SetLabel(u"lblMainVersion", modStdResources_GetStdText(kVersionText));
    SetLabel(u"lblCopyright", modStdResources_GetStdText(kCopyrightText));
    SetLabel(u"lblGeneration", modStdResources_GetStdText(kGenerationText));
    plat::CExtender* generalPane = Controls().Item(u"picGeneral");
    if (!information) {
        Controls().Item(u"picDevSpec")->SetVisible(false);
        generalPane->SetTop(0);
    } else {
        SetLabel(u"lblProgram", modStdResources_TranslateText(TextOf(device[0])));
        if (LabelCaption(u"lblMainVersionNum").empty())
            SetLabel(u"lblMainVersionNum", LabelCaption(u"lblVersionNum"));
        dynamic_cast<plat::CImage&>(*Controls().Item(u"Image1")->Control()).SetPicture(PictureOf(device[1]).Get());
        SetLabel(u"lblManufacturer", modStdResources_TranslateText(TextOf(device[2])));
    }
    FitHeightToGeneralPane();
    return S_OK;
}

void frmAbout::FitHeightToGeneralPane()
{
    const plat::CExtender* pane = Controls().Item(u"picGeneral");
    RECT outer{};
    RECT client{};
    GetWindowRect(hWnd(), &outer);
    GetClientRect(hWnd(), &client);
    const plat::CScaleFace& scale = Face().Scale();
    const int frame = (outer.bottom - outer.top) - (client.bottom - client.top);
    const int height = frame + scale.HeightToPixels(pane->Top() + pane->Height());
    SetWindowPos(hWnd(), nullptr, 0, 0, outer.right - outer.left, height, SWP_NOMOVE | SWP_NOZORDER);
}
