#pragma once
// CGeneratedAttributeCalculation: the generated device library's attribute
// calculation. It delivers the module's generated description of its
// number of variables (CGeneratedDescription) to the processing model; the
// description's attributes are static and it has no methods to run.
#include "core/processing/StaticAttributeCalculation.h"

#include <cstdint>

namespace generated {

class CGeneratedAttributeCalculation final : public CStaticAttributeCalculation {
public:
    explicit CGeneratedAttributeCalculation(std::int32_t variables) : m_variables(variables) {}

    // Through the description callbacks of the context's processing model.
    // Without a context or a processing model: ECommonException E_FAIL,
    // nothing delivered.
    void AddInternalObjects() override;

    i_enumDDBuiltinResponses ExecuteMethod(i_enumDDAccessType, CDDMethod*, CDDObject*, bool) override
    {
        return i_BI_ERROR;
    }

private:
    std::int32_t m_variables;
};

} // namespace generated
