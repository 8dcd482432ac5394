/*
 * Helper functions the attribute observers call to turn a CDD object into a VARIANT payload. Small
 * accessors cast an object to its variable, type, menu or collection and answer defaults when a
 * step yields null. BuildValue chains ValueOf, TypeKindOf, IsNotANumber, Scaled and PackedDateTime
 * into one value payload. VariantVector and VariantTable build SAFEARRAY payloads from per-element
 * callbacks, and ForEachElement drives every collection walk, including the one in NewEnumerators.
 * No state lives here apart from the enumerator set the caller passes into NewEnumerators.
 */
#include "sdk/attributes/ObserverPayloads.h"

#include "core/automation/AutomationConversions.h"
#include "core/text/MessageText.h"
#include "core/values/DateTimeBytes.h"
#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"
#include "sdk/SDKObserver.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace observer_payloads {

namespace {

// Inclusive range check done in double. A NaN product fails both comparisons, so it never converts
// back and stays VT_R8.
template <typename Integer>
bool Fits(double value)
{
    return value >= static_cast<double>(std::numeric_limits<Integer>::min())
           && value <= static_cast<double>(std::numeric_limits<Integer>::max());
}

// The product back in the integer type, or VT_R8 when it does not fit.
plat::CVariant BackToInteger(double product, VARTYPE type)
{
    // Any type other than VT_I2 is checked against LONG, and VT_I4 is the only other type Scaled
    // passes. Example: VT_I2 20000 scaled by 2 gives 40000, above 32767, so the result stays VT_R8
    // 40000.
    const bool fits = type == VT_I2 ? Fits<SHORT>(product) : Fits<LONG>(product);
    plat::CVariant result(product);
    if (fits)
        result.ChangeType(type);
    return result;
}

std::uint64_t BigEndianNumber(const CDateTimeBytes& value)
{
    // Folds the wire bytes with the first byte most significant: bytes 01 02 give 0x0102, which is
    // 258. With more than eight bytes, the earliest bytes would shift out of the 64-bit number.
    std::uint64_t number = 0;
    for (const std::uint8_t byte : value.Wire())
        number = (number << 8) | byte;
    return number;
}

bool IsPackedNumber(VARTYPE type)
{
    // Exactly the three types PackedDateTime produces, which ValuePayloadsEqual compares through
    // their integer fields.
    return type == VT_UI4 || type == VT_UI8 || type == VT_I8;
}

} // namespace

plat::CComPtr<ICDDVariable> VariableOf(ICDDObject& object)
{
    plat::CComPtr<ICDDVariable> variable;
    object.get_CastToVariable(variable.Out());
    return variable;
}

plat::CComPtr<ICDDType> TypeOf(ICDDVariable& variable)
{
    plat::CComPtr<ICDDType> type;
    variable.get_TypeInfo(type.Out());
    return type;
}

i_enumDDVariableType TypeKindOf(ICDDType* type)
{
    i_enumDDVariableType kind = i_ddvTUndefined;
    if (type)
        type->get_Kind(&kind);
    return kind;
}

plat::CVariant ValueOf(ICDDCommonVariant* value)
{
    plat::CVariant raw;
    if (value)
        value->get_ValueAsVariant(&raw);
    return raw;
}

bool IsNotANumber(ICDDCommonVariant* value)
{
    plat::CBstr text;
    // A null value or a failed text read counts as a number, so the value is then scaled as usual.
    if (!value || FAILED(value->get_String(text.Out())))
        return false;
    const std::u16string_view view = plat::BstrView(text.Get());
    const std::size_t hash = view.find(u'#');
    // A # at index 0 does not count; it must follow at least one other character.
    return hash != std::u16string_view::npos && hash >= 1;
}

double ScalingFactorOf(ICDDType* type)
{
    double factor = 1.0;
    if (type)
        type->get_ScalingFactor(&factor);
    return factor;
}

plat::CVariant Scaled(const VARIANT& raw, double factor, EIntegerScaling integers)
{
    switch (raw.vt) {
    case VT_I2:
    case VT_I4: {
        const double product = (raw.vt == VT_I2 ? raw.iVal : raw.lVal) * factor;
        // With WholeFactorOnly, a fractional factor keeps the result VT_R8: VT_I4 3 times 0.5
        // gives VT_R8 1.5. With Always, the product goes through BackToInteger and returns to
        // VT_I4 when it fits.
        if (integers == EIntegerScaling::Always || factor == std::trunc(factor))
            return BackToInteger(product, raw.vt);
        return plat::CVariant(product);
    }
    case VT_R4:
        return plat::CVariant(static_cast<FLOAT>(raw.fltVal * factor));
    case VT_R8:
        return plat::CVariant(raw.dblVal * factor);
    default:
        return plat::CVariant(raw);
    }
}

bool IsDateTimeKind(i_enumDDVariableType kind)
{
    return CDateTimeBytes::KindOfType(kind).has_value();
}

plat::CVariant PackedDateTime(i_enumDDVariableType kind, const VARIANT& raw)
{
    const std::optional<EDateTimeKind> dateTimeKind = CDateTimeBytes::KindOfType(kind);
    if (!dateTimeKind || raw.vt != VT_R8)
        return plat::CVariant(raw);
    const CDateTimeBytes value(*dateTimeKind, raw.dblVal);
    const std::uint64_t number = BigEndianNumber(value);
    // Date is cast to ULONG, which keeps only the low 32 bits of the folded number. TimeValue is
    // signed. Time, DateAndTime and Duration fall to the unsigned 64-bit default.
    switch (*dateTimeKind) {
    case EDateTimeKind::Date:
        return plat::CVariant(static_cast<ULONG>(number));
    case EDateTimeKind::TimeValue:
        return plat::CVariant(static_cast<LONGLONG>(number));
    default:
        return plat::CVariant(static_cast<ULONGLONG>(number));
    }
}

bool ValuePayloadsEqual(const VARIANT& left, const VARIANT& right)
{
    // Both sides must carry the same packed type. VT_I8 and VT_UI8 share the 64-bit storage, so
    // comparing ullVal matches either type bit for bit. Mixed types fall through to VariantsEqual.
    if (left.vt == right.vt && IsPackedNumber(left.vt))
        return left.vt == VT_UI4 ? left.ulVal == right.ulVal : left.ullVal == right.ullVal;
    return VariantsEqual(left, right);
}

SBuiltValue BuildValue(ICDDCommonVariant* value, ICDDType* type, EIntegerScaling integers)
{
    SBuiltValue built{.payload = ValueOf(value)};
    const i_enumDDVariableType kind = TypeKindOf(type);
    // Relies on the arithmetic kinds lying contiguously in the enumeration from i_ddvTFloat to
    // i_ddvTUnsigned. A not-a-number value keeps its raw payload unscaled and only sets the flag.
    if (kind >= i_ddvTFloat && kind <= i_ddvTUnsigned) {
        built.notANumber = IsNotANumber(value);
        if (!built.notANumber)
            built.payload = Scaled(built.payload, ScalingFactorOf(type), integers);
    } else if (IsDateTimeKind(kind)) {
        built.payload = PackedDateTime(kind, built.payload);
    }
    return built;
}

std::optional<std::u16string> TextOf(BSTR text)
{
    if (!text)
        return std::nullopt;
    return std::u16string(plat::BstrView(text));
}

std::u16string EnglishText(BSTR text)
{
    // Texts of Latin-1 characters go through bytes of the same values, so
    // that units keep their signs; any other text through the code page.
    const std::u16string_view view = plat::BstrView(text);
    const bool latin1 = std::all_of(view.begin(), view.end(), [](char16_t unit) { return unit < 0x100; });
    const CStrPP filtered = FilterLanguageText(latin1 ? BSTRLatin1ToText(text) : BSTRToText(text), "en");
    const plat::CBstr result = plat::CBstr::Adopt(latin1 ? TextToBSTRLatin1(filtered) : TextToBSTR(filtered));
    return std::u16string(plat::BstrView(result.Get()));
}

plat::CVariant TextVariant(const std::optional<std::u16string>& text)
{
    if (text)
        return plat::CVariant(std::u16string_view(*text));
    // Built by hand so the payload is VT_BSTR with a null pointer, which tells a missing text
    // apart from an empty text; an empty text goes through the constructor above instead.
    plat::CVariant nullText;
    nullText.vt = VT_BSTR;
    nullText.bstrVal = nullptr;
    return nullText;
}

plat::CVariant VariantVector(LONG count, const std::function<plat::CVariant(LONG index)>& element)
{
    // Callers clamp count to zero or more before the cast to ULONG. Each callback result is copied
    // into the array by SafeArrayPutElement.
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(count));
    plat::CVariant result = plat::CVariant::Array(VT_VARIANT, array);
    for (LONG index = 0; index < count; ++index) {
        plat::CVariant value = element(index);
        SafeArrayPutElement(array, &index, &value);
    }
    return result;
}

plat::CVariant VariantTable(LONG rows, LONG columns,
                            const std::function<std::vector<plat::CVariant>(LONG row)>& row)
{
    // Rows are the first dimension and columns the second. Cells beyond `columns` are dropped, and
    // missing cells stay VT_EMPTY: with 3 rows and 4 columns, a row answering two cells leaves its
    // columns 2 and 3 empty.
    const SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(rows), 0}, {static_cast<ULONG>(columns), 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
    plat::CVariant result = plat::CVariant::Array(VT_VARIANT, array);
    for (LONG index = 0; index < rows; ++index) {
        std::vector<plat::CVariant> cells = row(index);
        for (LONG column = 0; column < columns && column < static_cast<LONG>(cells.size()); ++column) {
            const LONG indices[2] = {index, column};
            SafeArrayPutElement(array, indices, &cells[static_cast<std::size_t>(column)]);
        }
    }
    return result;
}

bool ForEachElement(IUnknown* enumeration, const std::function<void(IDispatch* element)>& visit)
{
    plat::CComPtr<IEnumVARIANT> elements;
    if (!enumeration || FAILED(enumeration->QueryInterface(IEnumVARIANT::kIid, elements.OutVoid())) || !elements)
        return false;
    elements->Reset();
    for (;;) {
        plat::CVariant item;
        ULONG fetched = 0;
        // A failed Next ends the walk just as the normal end does and still reports true. Only a
        // missing enumeration or a failed IEnumVARIANT query returns false.
        if (FAILED(elements->Next(1, &item, &fetched)) || fetched == 0)
            return true;
        visit(item.vt == VT_DISPATCH ? item.pdispVal : nullptr);
    }
}

plat::CBstr UnitText(ICDDVariable& variable)
{
    plat::CBstr text;
    variable.get_VariableUnit(text.Out());
    // When the variable unit is empty, the constant unit is read into the same BSTR and replaces
    // it.
    if (plat::BstrView(text.Get()).empty())
        variable.get_ConstantUnit(text.Out());
    return text;
}

std::optional<std::vector<plat::CComPtr<ICDDEnumerator>>>
NewEnumerators(ICDDObject& object, bool sent, plat::CComPtr<ICDDEnumeratorSet>& stored)
{
    const plat::CComPtr<ICDDVariable> variable = VariableOf(object);
    const plat::CComPtr<ICDDType> type = variable ? TypeOf(*variable) : nullptr;
    if (TypeKindOf(type.Get()) != i_ddvTEnumerator)
        return std::nullopt;
    plat::CComPtr<ICDDEnumeratorSet> set;
    type->get_EnumeratorSet(set.Out());
    if (!set)
        return std::nullopt;
    // When nothing was sent yet, the set counts as news even if it matches the stored one, so the
    // first dispatch always carries it.
    if (stored && sent) {
        VARIANT_BOOL same = VARIANT_FALSE;
        set->CompareToCDDEnumeratorSet(stored.Get(), &same);
        if (same != VARIANT_FALSE)
            return std::nullopt;
    }
    // The stored set is replaced before its enumerators are read, so a later failure to read them
    // still leaves this set recorded.
    stored = set;
    LONG count = 0;
    set->get_Count(&count);
    // Slots come from Count, clamped at zero. Elements beyond Count are skipped, and slots the
    // walk never reaches or cannot cast stay null.
    std::vector<plat::CComPtr<ICDDEnumerator>> enumerators(static_cast<std::size_t>(std::max<LONG>(count, 0)));
    plat::CComPtr<IUnknown> enumeration;
    set->get__NewEnum(enumeration.Out());
    std::size_t index = 0;
    ForEachElement(enumeration.Get(), [&](IDispatch* element) {
        if (index < enumerators.size() && element)
            element->QueryInterface(ICDDEnumerator::kIid, enumerators[index].OutVoid());
        ++index;
    });
    return enumerators;
}

std::vector<plat::CComPtr<ICDDMenuItem>> MenuItemsOf(ICDDObject& object)
{
    plat::CComPtr<ICDDMenu> menu;
    object.get_CastToMenu(menu.Out());
    plat::CComPtr<ICDDMenuItemList> list;
    if (menu)
        menu->get_MenuItems(list.Out());
    // Count stays 0 when the object is no menu or has no item list, so the loop below never
    // touches a null list.
    LONG count = 0;
    if (list)
        list->get_Count(&count);
    std::vector<plat::CComPtr<ICDDMenuItem>> items(static_cast<std::size_t>(std::max<LONG>(count, 0)));
    for (LONG index = 0; index < static_cast<LONG>(items.size()); ++index)
        list->get_Item(index, items[static_cast<std::size_t>(index)].Out());
    return items;
}

bool Qualified(ICDDMenuItem& item, i_enumDDMenuItemQualificationType qualification)
{
    VARIANT_BOOL qualified = VARIANT_FALSE;
    item.get_Qualification(qualification, &qualified);
    return qualified != VARIANT_FALSE;
}

plat::CComPtr<ICDDDefinition> DefinitionOf(ICDDMenuItem& item)
{
    plat::CComPtr<ICDDDefinition> definition;
    item.get_Definition(definition.Out());
    return definition;
}

plat::CComPtr<ICDDMemberSet> MemberSetOf(ICDDObject& object)
{
    plat::CComPtr<ICDDCollection> collection;
    object.get_CastToCollection(collection.Out());
    plat::CComPtr<ICDDMemberSet> members;
    if (collection)
        collection->get_MemberSet(members.Out());
    return members;
}

plat::CVariant DefinitionName(ICDDDefinition* definition)
{
    plat::CBstr name;
    if (definition)
        definition->get_Name(name.Out());
    return plat::CVariant(plat::BstrView(name.Get()));
}

} // namespace observer_payloads
