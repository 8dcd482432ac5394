/*
 * Compares two instances' offline data sets row by row. For each value row it reads the object
 * from each instance's offline status, takes a variable's value or an array's element, and asks
 * the core's CompareToCDDCommonVariant whether the two agree. Compare resets and refills the lines
 * that Print lays out as a table, so Print shows only the last comparison.
 */
#include "frame/DataSetComparison.h"

#include "core/com/InformationInterfaces.h"
#include "frame/DtmCore.h"
#include "frame/TextTable.h"
#include "frame/ValueText.h"

#include <optional>
#include <ostream>

namespace {

struct SValue {
    plat::CComPtr<ICDDCommonVariant> value;
    std::string text;
};

// The row's value in the instance's offline data set; none when the data
// set lacks the object.
std::optional<SValue> OfflineValue(const CDtmCore& instance, const SParameterRow& row)
{
    plat::CComPtr<ICDDObject> object;
    // A failed read or a null object counts as missing, as does a failed value read below.
    if (FAILED(instance.Status(i_ddmaTOffline)->ReadObject(row.definition.Get(), object.Out())) || !object)
        return std::nullopt;
    plat::CComPtr<ICDDVariable> variable;
    plat::CComPtr<ICDDArray> array;
    SValue value;
    if (SUCCEEDED(object->get_CastToVariable(variable.Out())) && variable) {
        if (FAILED(variable->get_Value(value.value.Out())))
            return std::nullopt;
        value.text = VariableText(*variable);
    } else if (SUCCEEDED(object->get_CastToArray(array.Out())) && array) {
        if (FAILED(array->get_Item(row.element, value.value.Out())))
            return std::nullopt;
        value.text = ElementText(*array, row.element);
    }
    if (!value.value)
        return std::nullopt;
    return value;
}

bool Equal(const std::optional<SValue>& saved, const std::optional<SValue>& loaded)
{
    VARIANT_BOOL equal = VARIANT_FALSE;
    // A missing side makes the row different, even when both sides are missing.
    return saved && loaded && SUCCEEDED(saved->value->CompareToCDDCommonVariant(loaded->value.Get(), &equal))
           && equal != VARIANT_FALSE;
}

std::string TextOf(const std::optional<SValue>& value)
{
    return value ? value->text : "(missing)";
}

} // namespace

CDataSetComparison::CDataSetComparison(const CDtmCore& saved, const CDtmCore& loaded) : m_saved(saved), m_loaded(loaded)
{
}

bool CDataSetComparison::Compare(const std::vector<SParameterRow>& rows)
{
    m_lines.clear();
    m_differences = 0;
    for (const SParameterRow& row : rows)
        if (!row.IsHeading())
            CompareRow(row);
    return m_differences == 0;
}

void CDataSetComparison::CompareRow(const SParameterRow& row)
{
    const std::optional<SValue> saved = OfflineValue(m_saved, row);
    const std::optional<SValue> loaded = OfflineValue(m_loaded, row);
    const bool equal = Equal(saved, loaded);
    // Every value row gives a line, equal or not, so Compared counts all value rows.
    m_lines.push_back({row.label, TextOf(saved), TextOf(loaded), equal});
    if (!equal)
        ++m_differences;
}

void CDataSetComparison::Print(std::ostream& out) const
{
    CTextTable table({"Parameter", "Saved", "Loaded", "Result"});
    for (const SLine& line : m_lines)
        table.AddRow({line.label, line.saved, line.loaded, line.equal ? "equal" : "DIFFERENT"});
    table.Print(out);
}
