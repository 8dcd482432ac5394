/*
 * Implements the sample device's information object as a dispatch-only COM object that answers
 * three property reads by name. DeviceName and ManufacturerName come from the demo device's texts,
 * and ManufacturerIcon returns an icon drawn once at construction. The static dispatch table maps
 * each name and dispid to a lambda that writes its answer into the caller's result variant and
 * reports S_OK.
 */
#include "host/dtm/demo/SampleDeviceInformation.h"

#include "devices/demo/DemoDevice.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Picture.h"

#include <memory>
#include <string>

namespace hostlink::demo {

namespace {

// Interface identifier under which the dispatch table is registered.
constexpr IID kInformationIid = plat::MakeGuid("5B2E7C31-94D0-4F6A-8E15-2C7A9D4B6E03");
constexpr int kIconSize = 32;

std::shared_ptr<plat::CPicture> DiscPicture()
{
    auto disc = std::make_shared<plat::CPicture>(kIconSize, kIconSize);
    // The centre lies between pixels, (32 - 1) / 2 = 15.5, so the disc is symmetric within the
    // 32-pixel square.
    const double middle = (kIconSize - 1) / 2.0;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x)
            if ((x - middle) * (x - middle) + (y - middle) * (y - middle) <= 14.0 * 14.0)
                disc->SetColor(x, y, CSampleDeviceInformation::kIconColor);
    return disc;
}

plat::CComPtr<IPictureDisp> DiscIcon()
{
    PICTDESC description;
    description.picType = PICTYPE_ICON;
    description.icon.hicon = plat::CreateIconFromPicture(DiscPicture());
    plat::CComPtr<IPictureDisp> icon;
    // TRUE makes the picture own the icon handle; on failure the icon is reset to null, and
    // ManufacturerIcon then answers a null dispatch.
    if (FAILED(OleCreatePictureIndirect(&description, IPictureDisp::kIid, TRUE, icon.OutVoid())))
        icon.Reset();
    return icon;
}

HRESULT AnswerText(VARIANT* result, const char* text)
{
    const std::string ansi(text);
    // Each byte of the narrow text becomes one UTF-16 unit, and the variant is detached into the
    // caller's result, which then owns the string.
    plat::CVariant(std::u16string(ansi.begin(), ansi.end())).Detach(result);
    return S_OK;
}

} // namespace

CSampleDeviceInformation::CSampleDeviceInformation() : m_icon(DiscIcon()) { }

const plat::CDispatchTable& CSampleDeviceInformation::DispatchTable()
{
    using plat::CDispArgs;
    using plat::EDispKind;
    using plat::Thunk;
    // Built once on first use and shared by every instance.
    static const plat::CDispatchTable table(
        kInformationIid, u"ISampleDeviceInformation",
        {
            {.name = u"DeviceName",
             .dispid = 1,
             .kind = EDispKind::PropertyGet,
             .resultType = VT_BSTR,
             .invoke = Thunk<CSampleDeviceInformation>([](CSampleDeviceInformation&, CDispArgs&, VARIANT* result) {
                 return AnswerText(result, ::demo::kDeviceName);
             })},
            {.name = u"ManufacturerIcon",
             .dispid = 2,
             .kind = EDispKind::PropertyGet,
             .resultType = VT_DISPATCH,
             .invoke = Thunk<CSampleDeviceInformation>([](CSampleDeviceInformation& self, CDispArgs&, VARIANT* result) {
                 // The picture is handed out as its IDispatch, which is null when the icon could
                 // not be created.
                 plat::CVariant(static_cast<IDispatch*>(self.m_icon.Get())).Detach(result);
                 return S_OK;
             })},
            {.name = u"ManufacturerName",
             .dispid = 3,
             .kind = EDispKind::PropertyGet,
             .resultType = VT_BSTR,
             .invoke = Thunk<CSampleDeviceInformation>([](CSampleDeviceInformation&, CDispArgs&, VARIANT* result) {
                 return AnswerText(result, ::demo::kManufacturerName);
             })},
        });
    return table;
}

} // namespace hostlink::demo
