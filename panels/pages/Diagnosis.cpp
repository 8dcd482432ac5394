/*
 * Answers whether two offline data sets match. Compare returns false unless both upload menus are
 * set. CompareBothWays then requires equal item counts and runs OneWayTest in each direction over
 * CCompareSide views, each built from a component model and its menu. Each one-way pass takes
 * every compared item of one side, looks up its variable, finds the counterpart on the other side
 * by definition, and requires the same type kind and value. Errors thrown as EAutomationError by
 * the reads become Compare's HRESULT.
 */
#include "panels/pages/Diagnosis.h"

#include "host/documents/WrapperRead.h"
#include "panels/pages/CompareSide.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/VbConvert.h"

namespace hostpanels {

namespace {

constexpr CLSID kDiagnosisClsid = plat::MakeGuid("4F7B2C19-8A3E-4D61-B5C0-93E1F62A7D48");

LONG ItemCount(ICDDMenu* menu)
{
    const plat::CComPtr<ICDDMenuItemList> items = WrapperRead(menu, &ICDDMenu::get_MenuItems);
    return WrapperRead(items.Get(), &ICDDMenuItemList::get_Count);
}

i_enumDDVariableType KindOf(ICDDVariable* variable)
{
    const plat::CComPtr<ICDDType> type = WrapperRead(variable, &ICDDVariable::get_TypeInfo);
    return WrapperRead(type.Get(), &ICDDType::get_Kind);
}

plat::CVariant ValueOf(ICDDVariable* variable)
{
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable, &ICDDVariable::get_Value);
    return WrapperRead(value.Get(), &ICDDCommonVariant::get_ValueAsVariant);
}

bool SameKindAndValue(ICDDVariable* a, ICDDVariable* b)
{
    // Kinds are compared first, so VbValuesDiffer only ever sees values of the same kind.
    if (KindOf(a) != KindOf(b))
        return false;
    bool differ = false;
    wrapper_read::Check(plat::VbValuesDiffer(ValueOf(a), ValueOf(b), differ));
    return !differ;
}

// Every variable of side A has a counterpart of the same kind and value on side B.
bool OneWayTest(const CCompareSide& a, const CCompareSide& b)
{
    for (const plat::CComPtr<ICDDMenuItem>& item : a.ComparedItems(EComparedItems::WithoutDeviceStatus)) {
        const plat::CComPtr<ICDDVariable> variableA = a.LookUpVariable(item.Get());
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(variableA.Get(), &ICDDVariable::get_Definition);
        const plat::CComPtr<ICDDVariable> variableB = b.Counterpart(definition.Get());
        // A missing counterpart fails the test at once, and the loop stops at the first mismatch.
        if (!variableB || !SameKindAndValue(variableA.Get(), variableB.Get()))
            return false;
    }
    return true;
}

} // namespace

const plat::CDispatchTable& clsDiagnosis::DispatchTable()
{
    return joinery::DispatchTableOf<clsDiagnosis, _clsDiagnosis>();
}

const plat::SClassEntry& clsDiagnosis::ClassEntry()
{
    static const plat::SClassEntry entry{
        .clsid = kDiagnosisClsid,
        .progId = kProgId,
        .versionedProgId = std::u16string(kProgId) + u".1",
        .description = u"clsDiagnosis",
        .create = &plat::CreateInstanceOf<clsDiagnosis>,
    };
    return entry;
}

HRESULT clsDiagnosis::Compare(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    // Without both menus the answer is false with S_OK, not an error.
    if (!m_uploadMenu1 || !m_uploadMenu2)
        return S_OK;
    try {
        *result = CompareBothWays() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    } catch (const plat::EAutomationError& error) {
        return error.Code();
    }
}

bool clsDiagnosis::CompareBothWays() const
{
    // Differing item counts decide false before any variable is looked up.
    if (ItemCount(m_uploadMenu1.Get()) != ItemCount(m_uploadMenu2.Get()))
        return false;
    const CCompareSide first(m_componentModel1.Get(), m_uploadMenu1.Get());
    const CCompareSide second(m_componentModel2.Get(), m_uploadMenu2.Get());
    // One pass only shows that each compared variable of the first side is matched on the second;
    // the reverse pass catches variables found only on the second side.
    return OneWayTest(first, second) && OneWayTest(second, first);
}

} // namespace hostpanels
