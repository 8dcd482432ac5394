#pragma once
// CDemoAttributeCalculation: the demo device library's attribute
// calculation. It delivers the module's one demo description
// (CDemoDescription::Shared) to the processing model and runs the
// description's compiled methods (DemoMethods.h). The demo's attributes are
// all static.
#include "core/processing/StaticAttributeCalculation.h"
#include "devices/demo/DemoDescription.h"

namespace demo {

class CDemoAttributeCalculation final : public CStaticAttributeCalculation {
public:
    // The description must outlive the calculation.
    explicit CDemoAttributeCalculation(const CDemoDescription& description = CDemoDescription::Shared())
        : m_description(description)
    {
    }

    // Through the description callbacks of the context's processing model.
    // Without a context or a processing model: ECommonException E_FAIL,
    // nothing delivered.
    void AddInternalObjects() override;

    // Runs the compiled method of the method's definition ID on a new
    // builtin library from the context, bound to the access, the context,
    // the method's definition and the object, and answers what the method
    // answers. i_BI_CONTINUE, "not mine", for a method the description
    // does not compile (the core's reserved methods), so that the core's
    // answer stands. i_BI_ERROR, and nothing runs, without a context, or
    // when the context gives no builtin library; the context's own failure to make one passes to the
    // caller. No demo method acts differently when run to abort.
    i_enumDDBuiltinResponses ExecuteMethod(i_enumDDAccessType access, CDDMethod* method, CDDObject* object,
                                           bool isAbort) override;

private:
    const CDemoDescription& m_description;
};

} // namespace demo
