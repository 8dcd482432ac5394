#include "frame/DataSetComparison.h"

#include "core/model/DDArray.h"
#include "core/model/DDVariable.h"
#include "core/values/DDVariantOperators.h"
#include "frame/DtmCore.h"
#include "frame/TextTable.h"
#include "frame/ValueText.h"

#include <memory>
#include <optional>
#include <ostream>

namespace {

struct SValue {
    CDDCommonVariant value;
    std::string text;
};

// The row's value in the instance's offline data set; none when the data
// set lacks the object.
std::optional<SValue> OfflineValue(const CDtmCore& instance, const SParameterRow& row)
{
    const std::unique_ptr<CDDObject> object = instance.StoredObject(i_ddmaTOffline, *row.definition);
    if (!object)
        return std::nullopt;
    if (const CDDVariable* variable = object->CastToVariable())
        return SValue{*variable->getcValue(), VariableText(*variable)};
    const CDDArray* array = object->CastToArray();
    if (!array || !array->getcItem(row.element))
        return std::nullopt;
    return SValue{*array->getcItem(row.element), ElementText(*array, row.element)};
}

std::string TextOf(const std::optional<SValue>& value)
{
    return value ? value->text : "(missing)";
}

} // namespace

CDataSetComparison::CDataSetComparison(const CDtmCore& saved, const CDtmCore& loaded)
    : m_saved(saved), m_loaded(loaded)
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
    const bool equal = saved && loaded && saved->value == loaded->value;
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
