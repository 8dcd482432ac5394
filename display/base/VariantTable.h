#pragma once
// CVariantTable: reads the tables the GUI model answers (a two-dimensional
// VT_ARRAY | VT_VARIANT; the first dimension the rows) element by element.
// Rows and columns count from 0 at each dimension's lower bound. Any other
// VARIANT reads as a table without rows. The table reads the caller's
// VARIANT, which must outlive it.
#include "platform/com/Variant.h"

#include <string>

namespace display {

class CVariantTable {
public:
    explicit CVariantTable(const VARIANT& data);

    static bool IsTable(const VARIANT& data);

    ULONG RowCount() const { return m_rows; }
    ULONG ColumnCount() const { return m_columns; }

    // False for an element outside the table (`element` is then left empty).
    bool Element(ULONG row, ULONG column, plat::CVariant& element) const;
    // The element converted to text; empty for a missing element or one
    // that has no text form (VT_NULL, an array, an object).
    std::u16string Text(ULONG row, ULONG column) const;

private:
    SAFEARRAY* m_array = nullptr;
    ULONG m_rows = 0;
    ULONG m_columns = 0;
    LONG m_firstRow = 0;
    LONG m_firstColumn = 0;
};

} // namespace display
