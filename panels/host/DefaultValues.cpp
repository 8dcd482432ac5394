/*
 * Resets the context's offline data set to its defaults in two passes, variables first and unit
 * relations second. Both passes share one CFirstFailure, so a failing item does not stop the rest.
 * The constructor keeps the offline status object and the processing model read from the context,
 * and every later call goes through these two. SetVariables hands the host-locale variable to
 * WriteUserNation and every other variable to SetVariableToDefault.
 */
#include "panels/host/DefaultValues.h"

#include "core/com/InformationInterfaces.h"
#include "core/com/ProcessingModelInterfaces.h"
#include "host/documents/WrapperRead.h"
#include "host/dtm/HostLocale.h"

namespace hostpanels {

CDefaultValues::CDefaultValues(IDDContext& context)
    : m_context(context),
      m_offline(WrapperRead(&context, &IDDContext::get_Status, i_ddmaTOffline)),
      m_model(WrapperRead(&context, &IDDContext::get_ProcessingModel))
{
}

void CDefaultValues::SetAllToDefault(CFirstFailure& steps)
{
    SetVariables(steps);
    RunUnitRelations(steps);
}

plat::CComPtr<ICDDDefinitionSet> CDefaultValues::Definitions(i_enumDDObjectKind kind)
{
    return WrapperRead(m_offline.Get(), &IDDStatus::get_DefinitionSet, kind);
}

void CDefaultValues::SetVariables(CFirstFailure& steps)
{
    plat::CComPtr<ICDDDefinitionSet> variables;
    // Reading the set is a step of its own. If it throws, the failure is kept and `variables`
    // stays null, so the return below skips only this pass and RunUnitRelations still runs.
    steps.Run([&] { variables = Definitions(i_ddoKVariableDef); });
    if (!variables)
        return;
    // Steps nest here. The outer step keeps a failure of the enumeration itself and the inner step
    // keeps a failure of one variable, so one bad variable leaves the loop going on to the next.
    steps.Run([&] {
        ForEachWrapperElement<ICDDDefinition>(variables.Get(), [&](ICDDDefinition* definition) {
            steps.Run([&] {
                const plat::CBstr name = WrapperRead(definition, &ICDDDefinition::get_Name);
                // The host-locale variable never gets its default: it takes the user's nation
                // through WriteUserNation instead.
                if (name.View() == kHostLocaleVariableName)
                    WriteUserNation(&m_context);
                else
                    SetVariableToDefault(*definition);
            });
        });
    });
}

void CDefaultValues::RunUnitRelations(CFirstFailure& steps)
{
    plat::CComPtr<ICDDDefinitionSet> relations;
    steps.Run([&] { relations = Definitions(i_ddoKUnitDef); });
    if (!relations)
        return;
    steps.Run([&] {
        ForEachWrapperElement<ICDDDefinition>(relations.Get(), [&](ICDDDefinition* relation) {
            steps.Run([&] {
                // The unit object for this relation is read from the offline model, and the unit
                // definition it carries is executed together with the relation. A failing HRESULT
                // becomes an exception, which this step keeps.
                const auto unit = WrapperRead(m_model.Get(), &IDDProcessingModel::get_Unit, i_ddmaTOffline, relation);
                const auto unitDefinition = WrapperRead(unit.Get(), &ICDDUnit::get_Unit);
                VARIANT_BOOL done = VARIANT_FALSE;
                wrapper_read::Check(m_model->ExecuteUnit(i_ddmaTOffline, relation, unitDefinition.Get(), &done));
            });
        });
    });
}

plat::CComPtr<ICDDVariable> CDefaultValues::SetVariableToDefault(ICDDDefinition& definition)
{
    VARIANT_BOOL keep = VARIANT_FALSE;
    wrapper_read::Check(m_model->CheckDataCategory(&definition, kKeepOnSetDefault, &keep));
    if (keep != VARIANT_FALSE)
        return nullptr;
    const auto types = WrapperRead(&m_context, &IDDContext::get_TypesFactory);
    const auto empty = WrapperRead(types.Get(), &IKVXPBTypesFactory::NewCDDCommonVariant);
    const auto object = WrapperRead(m_offline.Get(), &IDDStatus::ReadObject, &definition);
    const auto variable = WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
    const auto type = WrapperRead(variable.Get(), &ICDDVariable::get_TypeInfo);
    if (WrapperRead(type.Get(), &ICDDType::get_Kind) == i_ddvTUndefined)
        return variable;
    if (WrapperRead(variable.Get(), &ICDDVariable::get_IsDefaultValue) == VARIANT_FALSE) {
        const auto fallback = TryWrapperRead(variable.Get(), &ICDDVariable::get_DefaultValue);
        ICDDCommonVariant* value = fallback && *fallback ? fallback->Get() : empty.Get();
        const plat::CVariant defaultValue = WrapperRead(value, &ICDDCommonVariant::get_ValueAsVariant);
        wrapper_read::Check(variable->put_ValueAsVariant(defaultValue));
    }
    wrapper_read::Check(variable->put_VariableUnit(plat::CBstr(u"").Get()));
    VARIANT_BOOL written = VARIANT_FALSE;
    // The order is: write the object, then mark it available, then clear its to-be-written mark. A
    // throw at any of these calls leaves the later ones undone.
    wrapper_read::Check(m_offline->WriteObject(variable.Get(), &written));
    wrapper_read::Check(m_offline->SetVariableAvailable(&definition, VARIANT_TRUE));
    wrapper_read::Check(m_offline->SetVariableToBeWritten(&definition, VARIANT_FALSE));
    return variable;
}

} // namespace hostpanels
