/*
 * Helpers the panel host's controls use to fetch, place and create child controls, turning a
 * missing child or a failed move into an automation error raised under kControlSource. Picture
 * boxes are created shown and switched to pixel scale, so later Place calls on their children work
 * in pixels. AsContainer turns such a box into the container argument that the Add functions pass
 * on to AddShown.
 */
#include "panels/host/ChildControls.h"

#include "platform/com/ComErrors.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/host/Image.h"
#include "platform/ui/host/PictureBox.h"

#include <string>

namespace hostpanels {

namespace {

// "Object variable or With block variable not set".
constexpr std::uint32_t kObjectNotSet = 91;

} // namespace

void FailControl(std::uint32_t number, std::u16string_view description)
{
    // The number goes through VbError before it is raised. Because this always throws, Child can
    // dereference the pointer once its check has passed.
    throw plat::EAutomationError(VbError(number), kControlSource, std::u16string(description));
}

plat::CExtender& Child(plat::CControlCollection& controls, std::u16string_view name)
{
    plat::CExtender* child = controls.Item(name);
    // For a missing child named Bar, the description reads "The control has no Bar.".
    if (!child)
        FailControl(kObjectNotSet, u"The control has no " + std::u16string(name) + u".");
    return *child;
}

void Place(plat::CExtender& child, double left, double top, double width, double height)
{
    // Move's result code is checked, so a failed move surfaces as an exception instead of being
    // dropped.
    plat::ThrowIfFailed(child.Move(left, top, width, height));
}

IUnknown* AsContainer(plat::CExtender* box)
{
    auto* picture = plat::ControlOf<plat::CPictureBox>(box);
    // When ControlOf yields no picture box, the caller gets a null container, which the header
    // treats as none.
    return picture ? picture->AsDispatch() : nullptr;
}

plat::CExtender* AddPixelBox(plat::CControlCollection& controls, std::u16string_view name, double width,
                             double height, IUnknown* container)
{
    plat::CExtender* box = controls.AddShown(plat::CPictureBox::kKind, name, 0, 0, width, height, container);
    // The scale is set only when the new control is a picture box; a null box is returned
    // unchanged.
    if (auto* picture = plat::ControlOf<plat::CPictureBox>(box))
        picture->Scale().SetScaleMode(plat::vbPixels);
    return box;
}

plat::CComPtr<IPictureDisp> ResourcePicture(WORD bitmap)
{
    plat::CComPtr<IPictureDisp> picture;
    // When the load puts nothing into the picture, it stays null and the caller gets no picture.
    plat::LoadResPicture(plat::ThisModuleInstance(), bitmap, picture.Out());
    return picture;
}

void AddResourceImage(plat::CControlCollection& controls, std::u16string_view name, WORD bitmap, double left,
                      IUnknown* container)
{
    // Width and height are passed as 0; the header has the image shown in its picture's size.
    plat::CExtender* image = controls.AddShown(plat::CImage::kKind, name, left, 0, 0, 0, container);
    if (auto* control = plat::ControlOf<plat::CImage>(image))
        control->SetPicture(ResourcePicture(bitmap).Get());
}

} // namespace hostpanels
