/*
 * Implements the attribute calculation for attributes that never change. Initialize only stores
 * the context. Each validity hook answers false for a null object and otherwise the object's own
 * validity. DeliveryTarget finds the processing model through the stored context, or throws.
 */
#include "core/processing/StaticAttributeCalculation.h"

#include "core/model/DDMenu.h"
#include "core/model/DDMethod.h"
#include "core/model/DDVariable.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModelInterface.h"
#include "core/values/CommonException.h"
#include "platform/base/HResult.h"

bool CStaticAttributeCalculation::Initialize(ILibraryContext* context)
{
    m_context = context;
    return true;
}

bool CStaticAttributeCalculation::CalculateMenuValidity(i_enumDDAccessType, CDDMenu* menu)
{
    return menu && menu->getValidity();
}

bool CStaticAttributeCalculation::CalculateMethodValidity(i_enumDDAccessType, CDDMethod* method)
{
    return method && method->getValidity();
}

bool CStaticAttributeCalculation::CalculateVariableValidity(i_enumDDAccessType, CDDVariable* variable)
{
    return variable && variable->getValidity();
}

IProcessingModel& CStaticAttributeCalculation::DeliveryTarget(const char* source) const
{
    // Both a missing context, as before Initialize or after Disconnect, and a context without a
    // processing model end in the same exception.
    IProcessingModel* model = m_context ? m_context->getProcessingModel() : nullptr;
    if (!model)
        throw ECommonException(static_cast<std::uint32_t>(E_FAIL), source,
                               "The attribute calculation has no processing model to deliver the description to!");
    return *model;
}
