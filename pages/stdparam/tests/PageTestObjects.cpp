/*
 * Builds typed test data and wraps description objects for the page tests. EnumerationType fills
 * the enumerator set or the bit-enumerator set of a new type, depending on its kind. RangedType
 * fills indexed minimum and maximum bounds. The fixture hands new variables to wrappers in its
 * registry and clears leftover error details at teardown.
 */
#include "pages/stdparam/tests/PageTestObjects.h"

#include "core/model/DDBitEnumerator.h"
#include "core/model/DDEnumerator.h"
#include "platform/com/ErrorInfo.h"

CDDType EnumerationType(enumDDVariableType kind, std::initializer_list<std::pair<std::int32_t, const char*>> entries)
{
    CDDType type(kind);
    for (const auto& [value, description] : entries) {
        // Only ddvTBitEnumerator goes to the bit set; any other kind fills the plain enumerator
        // set.
        if (kind == ddvTBitEnumerator) {
            CDDBitEnumerator entry(value);
            entry.putDescription(description);
            type.getBitEnumeratorSet()->Insert(entry);
        } else {
            CDDEnumerator entry(value);
            entry.putDescription(description);
            type.getEnumeratorSet()->Insert(entry);
        }
    }
    return type;
}

CDDType RangedType(enumDDVariableType kind,
                   std::initializer_list<std::pair<const CDDCommonVariant*, const CDDCommonVariant*>> ranges,
                   double scaling)
{
    CDDType type(kind);
    type.putScalingFactor(scaling);
    // The highest range index is the count minus one: two ranges give 1, and an empty list gives
    // -1.
    type.putMaxRangeNo(static_cast<std::int32_t>(ranges.size()) - 1);
    std::int32_t index = 0;
    for (const auto& [low, high] : ranges) {
        // A null bound is skipped, so that bound of that range index is never written.
        if (low)
            type.putMinValues(index, *low);
        if (high)
            type.putMaxValues(index, *high);
        ++index;
    }
    return type;
}

void CPageTest::TearDown()
{
    plat::SErrorDetails details;
    // Takes and discards any error details the test left pending, before the base teardown runs.
    plat::TakeErrorDetails(details);
    CWrapperTest::TearDown();
}

plat::CComPtr<ICDDVariable> CPageTest::Variable(const CDDType& type, const CDDCommonVariant& value, const char* name)
{
    // The raw variable is handed to Wrap and owned by its wrapper from then on.
    auto* variable = new CDDVariable(VariableDefinition(name));
    variable->putTypeInfo(type);
    variable->putValue(value);
    return Wrap(variable);
}

plat::CComPtr<ICDDObject> CPageTest::ObjectOf(ICDDVariable* variable)
{
    plat::CComPtr<ICDDObject> object;
    // The QueryInterface result is not checked, so on failure the returned pointer stays empty.
    variable->QueryInterface(ICDDObject::kIid, object.OutVoid());
    return object;
}
