#pragma once
// CDescribedMembers: the description and help texts that the entries of a
// value list (enumerators, bit enumerators, elements, response codes,
// string options, dedicated values) carry. Base is the wrapper shape whose
// Wrapped() has getDescription and getHelp.
#include "core/automation/WrapperMembers.h"

template <typename Base>
class CDescribedMembers : public Base {
public:
    HRESULT get_Description(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return this->Wrapped()->getDescription(); });
    }
    HRESULT get_Help(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return this->Wrapped()->getHelp(); });
    }

protected:
    using Base::Base;
};
