/*
 * Connects the demo description to processing. AddInternalObjects delivers the held description
 * under the target "demo". ExecuteMethod finds a compiled demo method by the method's definition
 * ID and runs it through a builtin library that the context makes.
 */
#include "devices/demo/DemoAttributeCalculation.h"

#include "core/model/DDMethod.h"
#include "core/processing/KVXBuiltinLibrary.h"
#include "core/processing/LibraryContextInterface.h"
#include "devices/demo/DemoDescription.h"
#include "devices/demo/DemoMethods.h"

#include <memory>

namespace demo {

void CDemoAttributeCalculation::AddInternalObjects()
{
    m_description.Delivered().Deliver(DeliveryTarget("demo"));
}

i_enumDDBuiltinResponses CDemoAttributeCalculation::ExecuteMethod(i_enumDDAccessType access, CDDMethod* method,
                                                                  CDDObject* object, bool)
{
    const CDDDefinition* definition = method ? method->getcDefinition() : nullptr;
    const DemoMethodBody body = definition ? FindDemoMethod(definition->getID()) : nullptr;
    if (!body)
        return i_BI_CONTINUE;
    if (!Context())
        return i_BI_ERROR;
    const std::unique_ptr<IKVXBuiltinLibrary> builtins = Context()->getBuiltinLibrary(0);
    if (!builtins)
        return i_BI_ERROR;
    // The library is bound to this access, context, definition and object before the body runs.
    // The unique_ptr releases it once the body has answered.
    builtins->Initialize(access, Context(), *definition, object);
    return body(*builtins);
}

} // namespace demo
