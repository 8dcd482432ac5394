/*
 * Reports an item array as a two-column table of element value and definition name. BuildPayload
 * collects one row per element of the element set through ElementRow. It then sizes the table by
 * the array's Count, not by the number of rows collected. IsNews makes every update a dispatch.
 */
#include "sdk/attributes/SDKObserverItemArray.h"

#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverItemArray::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKItemArrayDef;
}

bool CSDKObserverItemArray::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    plat::CComPtr<ICDDItemArray> itemArray;
    object.get_CastToItemArray(itemArray.Out());
    if (!itemArray)
        return false;
    // Count stays 0 if it cannot be read, and a negative count is clamped to 0 below, giving an
    // empty table.
    LONG count = 0;
    itemArray->get_Count(&count);
    plat::CComPtr<ICDDElementSet> elements;
    itemArray->get_ElementSet(elements.Out());
    std::vector<std::vector<plat::CVariant>> rows;
    // Without an element set, rows stays empty and every one of the Count rows comes out empty.
    if (elements) {
        plat::CComPtr<IUnknown> enumeration;
        elements->get__NewEnum(enumeration.Out());
        ForEachElement(enumeration.Get(), [&rows](IDispatch* item) {
            rows.push_back(ElementRow(item));
        });
    }
    // Rows beyond the collected ones are empty, and collected rows beyond Count are dropped.
    // Example: Count 3 with two elements gives two filled rows and a third empty row; Count 1 with
    // two elements keeps only the first.
    payload = VariantTable(std::max<LONG>(count, 0), 2, [&rows](LONG row) {
        return static_cast<std::size_t>(row) < rows.size() ? std::move(rows[static_cast<std::size_t>(row)])
                                                            : std::vector<plat::CVariant>();
    });
    return true;
}

// No comparison is made: every built payload is dispatched.
bool CSDKObserverItemArray::IsNews(const VARIANT& /*payload*/)
{
    return true;
}

std::vector<plat::CVariant> CSDKObserverItemArray::ElementRow(IDispatch* item)
{
    plat::CComPtr<ICDDElement> element;
    if (item)
        item->QueryInterface(ICDDElement::kIid, element.OutVoid());
    plat::CComPtr<ICDDDefinition> definition;
    if (element)
        element->get_Definition(definition.Out());
    // A null item, an item that is not an ICDDElement, or an element without a definition each
    // give an empty row, so the row positions still follow the element order.
    if (!definition)
        return {};
    LONG value = 0;
    element->get_Value(&value);
    std::vector<plat::CVariant> cells;
    cells.push_back(plat::CVariant(value));
    cells.push_back(DefinitionName(definition.Get()));
    return cells;
}
