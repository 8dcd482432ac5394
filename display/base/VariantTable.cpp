/*
 * Reads a two-dimensional VARIANT array using indexes counted from 0. The constructor records the
 * array and its bounds only when every bound query succeeds. Element adds the bounds back before
 * each SafeArrayGetElement call.
 */
#include "display/base/VariantTable.h"

#include "platform/com/SafeArray.h"

#include <cstdint>

namespace display {

CVariantTable::CVariantTable(const VARIANT& data)
{
    LONG lastRow = 0;
    LONG lastColumn = 0;
    if (!IsTable(data) || FAILED(SafeArrayGetLBound(data.parray, 1, &m_firstRow))
        || FAILED(SafeArrayGetUBound(data.parray, 1, &lastRow))
        || FAILED(SafeArrayGetLBound(data.parray, 2, &m_firstColumn))
        || FAILED(SafeArrayGetUBound(data.parray, 2, &lastColumn)) || lastRow < m_firstRow)
        return;
    m_array = data.parray;
    // The count is computed in 64 bits, so for example bounds 1 to 3 give 3 rows.
    m_rows = static_cast<ULONG>(std::int64_t{lastRow} - m_firstRow + 1);
    // An empty column range still leaves the rows readable, with 0 columns.
    m_columns = lastColumn < m_firstColumn ? 0 : static_cast<ULONG>(std::int64_t{lastColumn} - m_firstColumn + 1);
}

bool CVariantTable::IsTable(const VARIANT& data)
{
    return data.vt == (VT_ARRAY | VT_VARIANT) && data.parray && SafeArrayGetDim(data.parray) == 2;
}

bool CVariantTable::Element(ULONG row, ULONG column, plat::CVariant& element) const
{
    element.Clear();
    const std::int64_t rowIndex = std::int64_t{m_firstRow} + row;
    const std::int64_t columnIndex = std::int64_t{m_firstColumn} + column;
    // Only the row is checked against the count. A column beyond the array makes
    // SafeArrayGetElement fail; the INT32_MAX check keeps the cast valid.
    if (!m_array || row >= m_rows || columnIndex > INT32_MAX)
        return false;
    const LONG indices[2] = {static_cast<LONG>(rowIndex), static_cast<LONG>(columnIndex)};
    return SUCCEEDED(SafeArrayGetElement(m_array, indices, &element));
}

std::u16string CVariantTable::Text(ULONG row, ULONG column) const
{
    plat::CVariant element;
    if (!Element(row, column, element) || FAILED(element.ChangeType(VT_BSTR)))
        return {};
    return std::u16string(plat::BstrView(element.bstrVal));
}

} // namespace display
