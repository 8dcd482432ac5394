#pragma once
// CItemObjectMembers: the definition and the object that menu items and
// edit-display items share. Base is the wrapper shape whose Wrapped() has
// getDefinition, getObject and putObject.
#include "core/automation/WrapperMembers.h"

template <typename Base>
class CItemObjectMembers : public Base {
public:
    HRESULT get_Definition(ICDDDefinition** result) override
    {
        return dtm::GetWrapped(result, this->Binding(), [&] { return this->Wrapped()->getDefinition(); });
    }

    // The wrapper shares the object's ownership with the item, so that it
    // stays usable after a put replaces the item's object.
    HRESULT get_Object(ICDDObject** result) override
    {
        return dtm::GetWrapped(result, ElementBinding(this->Binding(), this->Wrapped()->getObjectOwner()),
                               [&] { return this->Wrapped()->getObject(); });
    }

    // A copy of the object (any object-shape wrapper), which the item
    // refuses, unchanged, when its definition names another object; the
    // item takes the object's definition.
    HRESULT put_Object(ICDDObject* value) override
    {
        return dtm::WithUnwrapped(value, [&](const CDDObject& object) {
            this->Wrapped()->putObject(object);
            return S_OK;
        });
    }

protected:
    using Base::Base;
};
