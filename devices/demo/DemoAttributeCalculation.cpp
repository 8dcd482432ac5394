#include "devices/demo/DemoAttributeCalculation.h"

#include "core/model/DDMenu.h"
#include "core/model/DDMethod.h"
#include "core/model/DDVariable.h"
#include "core/processing/KVXBuiltinLibrary.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModelInterface.h"
#include "core/values/CommonException.h"
#include "devices/demo/DemoDescription.h"
#include "devices/demo/DemoMethods.h"
#include "platform/base/HResult.h"

#include <memory>

namespace demo {

bool CDemoAttributeCalculation::Initialize(ILibraryContext* context)
{
    m_context = context;
    return true;
}

void CDemoAttributeCalculation::AddInternalObjects()
{
    IProcessingModel* model = m_context ? m_context->getProcessingModel() : nullptr;
    if (!model)
        throw ECommonException(static_cast<std::uint32_t>(E_FAIL), "demo",
                               "The attribute calculation has no processing model to deliver the description to!");
    CDemoDescription().Deliver(*model);
}

bool CDemoAttributeCalculation::CalculateMenuValidity(i_enumDDAccessType, CDDMenu* menu)
{
    return menu && menu->getValidity();
}

bool CDemoAttributeCalculation::CalculateMethodValidity(i_enumDDAccessType, CDDMethod* method)
{
    return method && method->getValidity();
}

bool CDemoAttributeCalculation::CalculateVariableValidity(i_enumDDAccessType, CDDVariable* variable)
{
    return variable && variable->getValidity();
}

i_enumDDBuiltinResponses CDemoAttributeCalculation::ExecuteMethod(i_enumDDAccessType access, CDDMethod* method,
                                                                  CDDObject* object, bool)
{
    const CDDDefinition* definition = method ? method->getcDefinition() : nullptr;
    const DemoMethodBody body = definition ? FindDemoMethod(definition->getID()) : nullptr;
    if (!body || !m_context)
        return i_BI_ERROR;
    const std::unique_ptr<IKVXBuiltinLibrary> builtins = m_context->getBuiltinLibrary(0);
    if (!builtins)
        return i_BI_ERROR;
    builtins->Initialize(access, m_context, *definition, object);
    return body(*builtins);
}

} // namespace demo
