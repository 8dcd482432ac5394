#pragma once
// What the page module's tests build: description objects of the core held
// by their automation wrappers, and parameter rows made of two widget
// stand-ins (the row, clsKVXParam, whose Control is its edit, KVXEdit).
#include "core/automation/tests/AutomationTestSupport.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMethod.h"
#include "core/model/DDVariable.h"
#include "pages/stdparam/tests/LateBoundDouble.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

struct SRow {
    SRow() : row(CLateBoundDouble::Create()), edit(CLateBoundDouble::Create())
    {
        row->SetObject(u"Control", edit.Get());
        row->Set(u"ParamError", plat::CVariant(INT{0}));
        row->Set(u"ParamState", plat::CVariant(INT{0}));
    }

    plat::CComPtr<CLateBoundDouble> row;
    plat::CComPtr<CLateBoundDouble> edit;
};

inline CDDDefinition VariableDefinition(const char* name, std::int32_t id = 100)
{
    return CDDDefinition(id, name, ddoKVariableDef);
}

// A type of the kind with (value, description) entries: enumerators for an
// Enumerator type, bit enumerators for a BitEnumerator type.
CDDType EnumerationType(enumDDVariableType kind, std::initializer_list<std::pair<std::int32_t, const char*>> entries);
// A type of the kind with ranges, each (low, high); a null bound is left Null.
CDDType RangedType(enumDDVariableType kind,
                   std::initializer_list<std::pair<const CDDCommonVariant*, const CDDCommonVariant*>> ranges,
                   double scaling = 1.0);

class CPageTest : public CWrapperTest {
protected:
    void TearDown() override;

    // The variable, owned by its wrapper.
    plat::CComPtr<ICDDVariable> Wrap(CDDVariable* variable) { return WrapFresh<ICDDVariable>(m_registry, variable); }
    plat::CComPtr<ICDDVariable> Variable(const CDDType& type, const CDDCommonVariant& value, const char* name = "Var");
    plat::CComPtr<ICDDObject> ObjectOf(ICDDVariable* variable);
    template <typename I, typename Object>
    plat::CComPtr<ICDDObject> WrapObject(Object* object)
    {
        plat::CComPtr<I> wrapped = WrapFresh<I>(m_registry, object);
        plat::CComPtr<ICDDObject> face;
        wrapped.QueryInterface(face);
        return face;
    }

    CObjectRegistry m_registry;
};
