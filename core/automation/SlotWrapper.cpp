// CSlotWrapper: ICDDSlot over the slot a command is addressed to, given by
// a number or through a variable.
#include "core/automation/WrapperMembers.h"

namespace {

// A slot is read in two ways: get_Number gives a slot number, get_Variable the variable that gives
// it, and get_Type reports the slot's index type.
class CSlotWrapper final : public CPlainWrapper<CSlotWrapper, ICDDSlot> {
public:
    explicit CSlotWrapper(CDDSlot* slot) : CPlainWrapper(slot) {}

    HRESULT CompareToCDDSlot(ICDDSlot* other, VARIANT_BOOL* result) override
    {
        // Equality is CDDSlot's operator== on the two wrapped slots.
        return dtm::CompareWrapped(other, result, [&](const CDDSlot& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Type(i_enumDDSlotIndexType* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getType(); });
    }

    HRESULT get_Number(LONG* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getNumber(); });
    }

    HRESULT get_Variable(ICDDDefinition** result) override
    {
        // The variable is handed out as an ICDDDefinition, wrapped with this wrapper's Binding().
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getVariable(); });
    }
};

} // namespace

ICDDSlot* WrapCDDSlot(CDDSlot* object, const SWrapBinding& binding)
{
    return MakeWrapper<CSlotWrapper>(object, binding);
}
