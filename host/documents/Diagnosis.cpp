/*
 * Compares the offline values of the variables of two menus, each held in its own core context.
 * Compare runs CompareMenu in both directions. CompareMenu walks one menu with EachItemDefinition,
 * looks up each variable's offline object in its own context, and finds its counterpart in the
 * other menu through FindMenuVariable. It stops at the first difference after sending its text
 * through Report. Failures caught as EHostError become Compare's result code.
 */
#include "host/documents/Diagnosis.h"

#include "host/documents/WrapperRead.h"

namespace {

// Only a failure to get the variable becomes null, so CompareMenu reports that variable as not
// existing. A failure while reading the processing model still throws to Compare.
plat::CComPtr<ICDDVariable> OfflineVariable(IDDContext* model, ICDDDefinition* definition)
{
    const plat::CComPtr<IDDProcessingModel> processing = WrapperRead(model, &IDDContext::get_ProcessingModel);
    try {
        return WrapperRead(processing.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition);
    } catch (const EHostError&) {
        return nullptr;
    }
}

// The items of a menu with their definitions, in menu order.
template <typename Visit>
bool EachItemDefinition(ICDDMenu* menu, Visit&& visit)
{
    // Visit returns false to stop the walk, and the answer is then false. The answer is true only
    // after every item was visited, so an empty menu answers true.
    const plat::CComPtr<ICDDMenuItemList> items = WrapperRead(menu, &ICDDMenu::get_MenuItems);
    const LONG count = WrapperRead(items.Get(), &ICDDMenuItemList::get_Count);
    for (LONG index = 0; index < count; ++index) {
        const plat::CComPtr<ICDDMenuItem> item = WrapperRead(items.Get(), &ICDDMenuItemList::get_Item, index);
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(item.Get(), &ICDDMenuItem::get_Definition);
        if (!visit(definition.Get()))
            return false;
    }
    return true;
}

bool IsVariableDefinition(ICDDDefinition* definition)
{
    return WrapperRead(definition, &ICDDDefinition::get_Kind) == i_ddoKVariableDef;
}

} // namespace

const plat::CDispatchTable& clsDiagnosis::DispatchTable()
{
    return joinery::DispatchTableOf<clsDiagnosis, _clsDiagnosis>();
}

void clsDiagnosis::putDtmEvents(IDtmEvents* events, std::u16string reportingSystemTag)
{
    // A null sink is stored as it is, and Report then stays silent.
    m_events = events;
    m_reportingSystemTag = std::move(reportingSystemTag);
}

HRESULT clsDiagnosis::Compare(VARIANT_BOOL* result)
{
    // With a null pointer nothing is written. After that the result stays false until both passes
    // agree, so a missing menu, a caught error or a difference all answer false.
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    if (!m_uploadMenu1 || !m_uploadMenu2)
        return S_OK;
    try {
        // The second pass runs only when the first finds nothing. It checks that each variable of
        // the second menu has an offline object in its own context, which the first pass never
        // asks, and it compares the values from the other side.
        const bool equal =
            CompareMenu(m_componentModel1.Get(), m_componentModel2.Get(), m_uploadMenu1.Get(), m_uploadMenu2.Get())
            && CompareMenu(m_componentModel2.Get(), m_componentModel1.Get(), m_uploadMenu2.Get(), m_uploadMenu1.Get());
        *result = equal ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    } catch (const EHostError& error) {
        // The error's code becomes the answer, and *result keeps its false.
        return error.Code();
    }
}

bool clsDiagnosis::CompareMenu(IDDContext* modelA, IDDContext* modelB, ICDDMenu* menuA, ICDDMenu* menuB)
{
    return EachItemDefinition(menuA, [&](ICDDDefinition* definition) {
        // Items that are not variables, such as sub-menus or methods, are skipped and count as
        // equal.
        if (!IsVariableDefinition(definition))
            return true;
        // The name is read first so that each report can carry it.
        const std::u16string name = WrapperRead(definition, &ICDDDefinition::get_Name).Text();
        const plat::CComPtr<ICDDVariable> variableA = OfflineVariable(modelA, definition);
        if (!variableA) {
            Report(u"COMPARE FAILED: VARIABLE " + name + u" NOT EXISTS");
            return false;
        }
        const plat::CComPtr<ICDDVariable> variableB = FindMenuVariable(modelB, menuB, definition);
        // A variable the other menu does not hold, or whose offline object cannot be had there, is
        // passed over.
        if (!variableB)
            return true;
        const bool validA = WrapperRead(variableA.Get(), &ICDDVariable::get_Validity) != VARIANT_FALSE;
        const bool validB = WrapperRead(variableB.Get(), &ICDDVariable::get_Validity) != VARIANT_FALSE;
        // Both valid means the values are compared. Valid on one side only is a difference. Both
        // invalid falls through to equal.
        if (validA && validB) {
            const plat::CComPtr<ICDDCommonVariant> valueA = WrapperRead(variableA.Get(), &ICDDVariable::get_Value);
            const plat::CComPtr<ICDDCommonVariant> valueB = WrapperRead(variableB.Get(), &ICDDVariable::get_Value);
            if (WrapperRead(valueA.Get(), &ICDDCommonVariant::CompareToCDDCommonVariant, valueB.Get()) != VARIANT_FALSE)
                return true;
            Report(u"COMPARE FAILED (VALUE): VARIABLE " + name);
            return false;
        }
        if (validA != validB) {
            Report(u"COMPARE FAILED (VALIDITY): VARIABLE " + name);
            return false;
        }
        return true;
    });
}

plat::CComPtr<ICDDVariable> clsDiagnosis::FindMenuVariable(IDDContext* model, ICDDMenu* menu,
                                                          ICDDDefinition* definition)
{
    plat::CComPtr<ICDDDefinition> found;
    // The first item whose definition compares equal stops the walk, so any later duplicates are
    // never used.
    EachItemDefinition(menu, [&](ICDDDefinition* candidate) {
        if (WrapperRead(candidate, &ICDDDefinition::CompareToCDDDefinition, definition) == VARIANT_FALSE)
            return true;
        found = candidate;
        return false;
    });
    return found ? OfflineVariable(model, found.Get()) : nullptr;
}

void clsDiagnosis::Report(std::u16string_view text)
{
    // Without a sink the difference still ends the comparison; it is just not told to the frame.
    if (!m_events)
        return;
    const plat::CBstr systemTag(m_reportingSystemTag);
    const plat::CBstr message(text);
    m_events->OnErrorMessage(systemTag.Get(), message.Get());
}

DTM_DEFINE_DISPATCH(_clsDiagnosis, IDispatch, clsDiagnosis_MEMBERS)
