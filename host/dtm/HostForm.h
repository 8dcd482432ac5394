#pragma once
// CHostForm: a form of the host library whose controls are laid out in
// code, each added by name at its place in twips (in the form, or in a
// picture box of the form), shown and handed back as its control.
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Form.h"

#include <stdexcept>
#include <string>

class CHostForm : public plat::CForm {
protected:
    using plat::CForm::CForm;

    struct SPlace {
        double left;
        double top;
        double width;
        double height;
    };

    // The control of kind T under `name`, at `place` in `container` (null:
    // the form); its extender goes to `extender` when asked for.
    template <typename T>
    T& Add(const char16_t* name, const SPlace& place, plat::CExtender** extender = nullptr,
           IUnknown* container = nullptr)
    {
        plat::CExtender* child = nullptr;
        // The intrinsic kinds are always there and the names are the form's own.
        if (FAILED(Controls().Add(T::kKind, name, container, &child)) || !child)
            throw std::logic_error("a control of the form's layout could not be added");
        child->Move(place.left, place.top, place.width, place.height);
        child->SetVisible(true);
        if (extender)
            *extender = child;
        return *dynamic_cast<T*>(child->Control());
    }
};
