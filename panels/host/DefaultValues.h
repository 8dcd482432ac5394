#pragma once
// Setting the offline data set back to the defaults of its description
// (the bottom bar's Set default button): every variable gets its default
// value, except those whose data category asks to be left alone (2) and
// "__KVX__HostLocale", which gets the user's nation; then the unit
// relations run again, so that units follow the restored values.
#include "core/com/ContextInterfaces.h"
#include "panels/host/FirstFailure.h"

namespace hostpanels {

class CDefaultValues {
public:
    // The data category that setting defaults leaves alone.
    static constexpr SHORT kKeepOnSetDefault = 2;

    // Raises when the context has no processing model or offline store.
    explicit CDefaultValues(IDDContext& context);

    // Every variable of the offline data set in set order, then every unit
    // relation: each one a step of `steps`, so that a failing variable
    // leaves the others and the units to run.
    void SetAllToDefault(CFirstFailure& steps);

    // One variable of the offline data set; null when its category keeps
    // it. A variable of an undefined type comes back untouched; any other
    // gets its default (the empty value when it has none) unless it holds
    // it already, loses its variable unit, is written back, and is marked
    // available and not to be written.
    plat::CComPtr<ICDDVariable> SetVariableToDefault(ICDDDefinition& definition);

private:
    void SetVariables(CFirstFailure& steps);
    void RunUnitRelations(CFirstFailure& steps);
    plat::CComPtr<ICDDDefinitionSet> Definitions(i_enumDDObjectKind kind);

    IDDContext& m_context;
    plat::CComPtr<IDDStatus> m_offline;
    plat::CComPtr<IDDProcessingModel> m_model;
};

} // namespace hostpanels
