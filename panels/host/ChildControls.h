#pragma once
// What the panel host's controls share to build themselves from child
// controls placed in pixels and to serve their members by name: a child by
// name, its place, picture boxes in pixels, pictures of the module's
// bitmap resources, and the members of a dispatch table run as automation
// entry points (an error inside becomes the member's failure).
#include "platform/com/AutomationError.h"
#include "platform/com/DispatchTable.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/UserControl.h"
#include "platform/ui/ole/OlePicture.h"

#include <functional>
#include <string_view>
#include <utility>

namespace hostpanels {

// The error source of the panel host's controls.
inline constexpr char16_t kControlSource[] = u"Hostpanels";

[[noreturn]] void FailControl(std::uint32_t number, std::u16string_view description);

// The child by name. The children are made with the control's window, so a
// missing one is a broken control: object not set (91).
plat::CExtender& Child(plat::CControlCollection& controls, std::u16string_view name);
// Move, its failure raised.
void Place(plat::CExtender& child, double left, double top, double width, double height);
// A picture box as the container of other children; null for none.
IUnknown* AsContainer(plat::CExtender* box);
// A picture box, shown, whose children are placed in pixels; null when it cannot be made.
plat::CExtender* AddPixelBox(plat::CControlCollection& controls, std::u16string_view name, double width,
                             double height, IUnknown* container);
// An image, shown at (left, 0) in its picture's size, with bitmap resource
// `bitmap` of this module (none when the module lacks it).
void AddResourceImage(plat::CControlCollection& controls, std::u16string_view name, WORD bitmap, double left,
                      IUnknown* container);
// Bitmap resource `bitmap` of this module as a picture; null when it lacks it.
plat::CComPtr<IPictureDisp> ResourcePicture(WORD bitmap);

// The object's face; null when it has none or there is no object.
template <typename Face, typename Object>
plat::CComPtr<Face> FaceOf(Object* object)
{
    plat::CComPtr<Face> face;
    if (object && FAILED(object->QueryInterface(Face::kIid, face.OutVoid())))
        face.Reset();
    return face;
}

// `body(self, args, result)` as the member's entry point.
template <typename T, typename Body>
plat::DispThunk Member(Body body)
{
    return plat::Thunk<T>([body](T& self, plat::CDispArgs& args, VARIANT* result) {
        return plat::AutomationEntryPoint(kControlSource, [&] { body(self, args, result); });
    });
}

template <typename T>
plat::SDispMember PropertyGet(const char16_t* name, DISPID id, VARTYPE type, std::function<plat::CVariant(T&)> get)
{
    return {.name = name,
            .dispid = id,
            .kind = plat::EDispKind::PropertyGet,
            .resultType = type,
            .invoke = Member<T>([get](T& self, plat::CDispArgs&, VARIANT* result) { get(self).Detach(result); })};
}

template <typename T>
plat::SDispMember PropertyLet(const char16_t* name, DISPID id, const char16_t* parameter, VARTYPE type,
                              std::function<void(T&, const VARIANT&)> let)
{
    return {.name = name,
            .dispid = id,
            .kind = plat::EDispKind::PropertyPut,
            .params = {{parameter, type}},
            .invoke = Member<T>([let](T& self, plat::CDispArgs& args, VARIANT*) { let(self, args[0]); })};
}

} // namespace hostpanels
