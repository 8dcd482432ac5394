// CArgumentWrapper: ICDDArgument over one argument of a method or a
// connection: a value or the definition of a variable.
#include "core/automation/WrapperMembers.h"

#include <bit>

namespace {

class CArgumentWrapper final : public CPlainWrapper<CArgumentWrapper, ICDDArgument> {
public:
    explicit CArgumentWrapper(CDDArgument* argument) : CPlainWrapper(argument) {}

    HRESULT CompareToCDDArgument(ICDDArgument* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDArgument& theirs) { return *Wrapped() == theirs; });
    }

    // The address of the argument's value object, the same while the
    // argument lives; only code of this process can use it.
    HRESULT get_Value(ULONG_PTR* result) override
    {
        return dtm::GetScalar(result, [&] { return std::bit_cast<ULONG_PTR>(Wrapped()->getValue()); });
    }

    HRESULT get_Type(i_enumDDArgumentType* result) override
    {
        return dtm::GetScalar(result, [&] { return Wrapped()->getType(); });
    }

    HRESULT get_VariableDef(ICDDDefinition** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getVariableDef(); });
    }
};

} // namespace

ICDDArgument* WrapCDDArgument(CDDArgument* object, const SWrapBinding& binding)
{
    return MakeWrapper<CArgumentWrapper>(object, binding);
}
