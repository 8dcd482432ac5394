/*
 * Fills one row of the standard page from a processing-model object. FillParamRow skips an
 * unchanged unavailable variable unless forced, then reads the row's context (previous Tag copy,
 * panel, page kind), stores a fresh copy of the object as the row's Tag and, by object kind, fills
 * a variable, array or action row. Each filler sets texts, unit and visibility on the row's
 * control, asks the panel to lay out only when something visible changed, and recomputes the row's
 * ParamState bits from the object's facts and the page's rules. Two thread-local flags are shared:
 * CDeferredRowLayout suppresses layout for its lifetime, and SetDataSetLock makes every row state
 * computed on the thread read-only.
 */
#include "pages/stdparam/FillParamRow.h"

#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "pages/TextLanguage.h"
#include "pages/stdparam/LateBound.h"
#include "pages/stdparam/ParamValue.h"
#include "pages/stdparam/RowWriteBack.h"
#include "pages/stdparam/ToolsModule.h"
#include "pages/stdparam/ValueText.h"
#include "platform/com/AutomationError.h"
#include "platform/com/VariantBool.h"
#include "widgets/edit/FieldwidgetsLib.h"

#include <cmath>
#include <string>

using stdparam::CallMethod;
using stdparam::GetObject;
using stdparam::GetProperty;
using stdparam::PutIndexed;
using stdparam::PutProperty;
using stdparam::SFillContext;

namespace {

// The bits the fill recomputes on every fill; all others carry over.
constexpr std::int32_t kOwnedStateBits = kvxStateReadOnly | kvxStateDynamic | kvxStateChanged | kvxStateNeeded
                                         | kvxStateOtherError | kvxStateDataDirty | kvxStateInitValue
                                         | kvxStateDynOffline;
// Longer tooltips are cut to 50 characters and get " ..." appended, so a shown tooltip has at most
// 54 characters.
constexpr std::size_t kToolTipLength = 50;
// Passed through TranslatedText and then CutToolTip by ConfirmChangesToolTip before it is shown.
constexpr char16_t kConfirmChanges[] = u"Confirm changes by pressing ENTER|de|Zum bestätigen ENTER drücken";
// Character set given to the elements of packed-ASCII arrays; other text kinds except bit strings
// get an empty set.
constexpr char16_t kPackedAsciiCharacters[] = u"@-_ !-?";
// Character set for bit-string array elements, which get no length limit or upper-case rule.
constexpr char16_t kBitStringCharacters[] = u"01";

// Per-thread lock flag; while it is true, PageRules adds read-only to every row state computed on
// this thread.
thread_local bool t_dataSetLocked = false;
// True inside a CDeferredRowLayout scope on this thread; LayOut then does nothing.
thread_local bool t_layoutDeferred = false;

// Converts whatever variant the property returns to VT_BOOL; a failed conversion throws rather
// than reading as false.
bool GetBool(IDispatch& object, std::u16string_view name)
{
    plat::CVariant value = GetProperty(object, name);
    plat::ThrowIfFailed(value.ChangeType(VT_BOOL));
    return value.boolVal != VARIANT_FALSE;
}

void PutBool(IDispatch& object, std::u16string_view name, bool value)
{
    PutProperty(object, name, plat::CVariant(value));
}

void PutText(IDispatch& object, std::u16string_view name, std::u16string_view text)
{
    PutProperty(object, name, plat::CVariant(text));
}

// Example: a 60-character help text becomes its first 50 characters followed by " ...".
std::u16string CutToolTip(std::u16string text)
{
    if (text.size() > kToolTipLength) {
        text.resize(kToolTipLength);
        text += u" ...";
    }
    return text;
}

// Compares IUnknown identities, since two IDispatch pointers to one object can differ; a null
// argument, or a failed query on the first, gives false.
bool SameObject(IDispatch* first, IDispatch* second)
{
    if (!first || !second)
        return false;
    plat::CComPtr<IUnknown> one;
    plat::CComPtr<IUnknown> other;
    first->QueryInterface(IID_IUnknown, one.OutVoid());
    second->QueryInterface(IID_IUnknown, other.OutVoid());
    return one && one.Get() == other.Get();
}

// A null menu item counts as not hidden.
bool IsHidden(ICDDMenuItem* menuItem)
{
    return menuItem && plat::IsTrue(WrapperRead(menuItem, &ICDDMenuItem::get_Qualification, i_ddmiqTHidden));
}

bool HasClass(ICDDVariableClass* variableClass, i_enumDDVariableClassType type)
{
    return plat::IsTrue(WrapperRead(variableClass, &ICDDVariableClass::get_ClassInfo, type));
}

// False without a page; otherwise true when the page reports itself not online.
bool DynamicOffline(const SFillContext& context)
{
    return context.page && !plat::IsTrue(WrapperRead(context.page, &IGUICtrl::get_IsOnline));
}

// The object the page was built from, as the panel holds it.
plat::CComPtr<ICDDObject> PageObject(IDispatch& panel)
{
    return stdparam::ObjectAs<ICDDObject>(GetProperty(panel, u"ExtraData"));
}

// Step 1: an unavailable variable whose copy is unchanged keeps its row.
bool IsUnchangedUnavailable(IDispatch& row, ICDDObject& object)
{
    // The row's Tag holds the copy stored by the previous fill; the row is kept only when that
    // copy compares equal to the object, the object is a variable and the stored copy reports not
    // available.
    const plat::CComPtr<ICDDObject> stored = stdparam::TagObject(row);
    if (!stored || !plat::IsTrue(WrapperRead(&object, &ICDDObject::CompareToCDDObject, stored.Get())))
        return false;
    if (stdparam::KindOf(object) != i_ddoKVariableDef)
        return false;
    const plat::CComPtr<ICDDVariable> variable = WrapperRead(stored.Get(), &ICDDObject::get_CastToVariable);
    return !plat::IsTrue(WrapperRead(variable.Get(), &ICDDVariable::get_Available));
}

// Step 2: every fact falls back to none or false when it cannot be read.
SFillContext ReadContext(IDispatch& row, IGUICtrl* page, ICDDMenuItem* menuItem, bool force)
{
    SFillContext context;
    context.page = page;
    context.menuItem = menuItem;
    context.force = force;
    plat::TryStep([&] { context.previous = stdparam::TagObject(row); });
    plat::TryStep([&] { context.panel = GetObject(*GetObject(row, u"Control"), u"Parent"); });
    if (context.panel) {
        plat::TryStep([&] { context.editDisplayPage = stdparam::IsEditDisplayPage(*context.panel); });
        plat::TryStep([&] { context.reviewPage = stdparam::IsReviewPage(*context.panel); });
    }
    return context;
}

void LayOut(const SFillContext& context)
{
    // A row outside any panel (the message box's input row) has nothing to lay out.
    if (context.panel && !t_layoutDeferred)
        CallMethod(*context.panel, u"LayoutControls", {plat::CVariant(false)});
}

// Step 7: the row the user is typing in keeps its text unless its variable is to be written.
bool KeepsTypedText(IDispatch& row, IDispatch& edit, ICDDVariable& variable, const SFillContext& context)
{
    // Only a row whose ParamState carries the changed bit can keep its typed text.
    if ((stdparam::GetLong(row, u"ParamState") & kvxStateChanged) == 0)
        return false;
    bool active = false;
    // The row is active when the panel's active item, looked up by the index GetActiveItem
    // returns, is the same object as this row; any failure leaves active false.
    plat::TryStep([&] {
        if (!context.panel)
            return;
        const plat::CComPtr<IDispatch> items = GetObject(*context.panel, u"Items");
        const plat::CVariant index = CallMethod(*context.panel, u"GetActiveItem", {plat::CVariant(true)});
        active = SameObject(GetObject(*items, u"Item", {index}).Get(), &row);
    });
    return active && GetBool(edit, u"ValueChanged") && !context.force
           && !plat::IsTrue(WrapperRead(&variable, &ICDDVariable::get_ToBeWritten));
}

// Sets the unit; true when a visible row's unit text changed.
bool PutUnit(IDispatch& edit, std::u16string_view variableUnit, std::u16string_view constantUnit)
{
    // The old text is read first to detect a change: a visible row whose unit goes from empty to
    // "mm" returns true and causes a layout.
    const std::u16string before = stdparam::GetText(edit, u"UnitText");
    const std::u16string unit = stdparam::RowUnitText(variableUnit, constantUnit);
    PutText(edit, u"UnitText", unit);
    PutBool(edit, u"UnitVisible", !unit.empty());
    return GetBool(edit, u"Visible") && unit != before;
}

// Shows and enables the row as the object's validity says, or hides it behind a
// hidden menu item; true when the row's visibility changed.
bool PutRowVisibility(IDispatch& control, bool validity, const SFillContext& context, bool enabledFollows)
{
    // A hidden menu item overrides validity: the row is hidden and disabled, reporting a change
    // only when it was visible before.
    if (IsHidden(context.menuItem)) {
        if (!GetBool(control, u"Visible"))
            return false;
        PutBool(control, u"Visible", false);
        PutBool(control, u"Enabled", false);
        return true;
    }
    // When visibility already matches validity, Enabled is left as it is.
    if (validity == GetBool(control, u"Visible"))
        return false;
    PutBool(control, u"Visible", validity);
    // With enabledFollows false a newly hidden row stays enabled; the callers shown pass true.
    PutBool(control, u"Enabled", enabledFollows ? validity : true);
    return true;
}

std::u16string VariableLabel(ICDDVariable& variable, ICDDMenuItem* menuItem)
{
    // The menu item's description comes first; the variable's own label is used when there is no
    // menu item or the description is empty.
    std::u16string label;
    if (menuItem)
        label = DisplayLabel(WrapperRead(menuItem, &ICDDMenuItem::get_Description).View());
    if (label.empty())
        label = DisplayLabel(WrapperRead(&variable, &ICDDVariable::get_Label).View());
    return label;
}

std::u16string VariableValueToolTip(ICDDVariable& variable, const SFillContext& context)
{
    // The tooltip is empty for variables without write handling and on review pages.
    const std::u16string text = stdparam::ConfirmChangesToolTip();
    if (!plat::IsTrue(WrapperRead(&variable, &ICDDVariable::get_Handling, i_ddvhTWrite)) || context.reviewPage)
        return {};
    return text;
}

void FillVariableRow(IDispatch& row, ICDDObject& copy, const SFillContext& context)
{
    // When the typed text is kept, only Enabled is touched here: unit, label, state and value keep
    // their old contents, although FillParamRow has already replaced the Tag.
    const plat::CComPtr<ICDDVariable> variable = WrapperRead(&copy, &ICDDObject::get_CastToVariable);
    const plat::CComPtr<IDispatch> edit = GetObject(row, u"Control");
    PutBool(*edit, u"Enabled", true);
    if (KeepsTypedText(row, *edit, *variable, context))
        return;
    bool relayout = PutUnit(*edit, WrapperRead(variable.Get(), &ICDDVariable::get_VariableUnit).View(),
                            WrapperRead(variable.Get(), &ICDDVariable::get_ConstantUnit).View());
    PutText(*edit, u"LabelText", VariableLabel(*variable, context.menuItem));
    PutText(*edit, u"ValueToolTip", VariableValueToolTip(*variable, context));
    const bool validity = plat::IsTrue(WrapperRead(variable.Get(), &ICDDVariable::get_Validity));
    // The call stands left of || so it runs even when the unit already requested a layout; at most
    // one layout follows per fill.
    relayout = PutRowVisibility(*edit, validity, context, true) || relayout;
    if (relayout)
        LayOut(context);
    // The previous ParamState is passed in so bits outside kOwnedStateBits carry over unchanged.
    const std::int32_t state = stdparam::VariableRowState(stdparam::GetLong(row, u"ParamState"), *variable, context);
    PutProperty(row, u"ParamState", plat::CVariant(static_cast<INT>(state)));
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    SetParamValue(row, *edit, *variable, *value, context.previous.Get());
    ToolsModule_SetStateToolTip(row);
}

// Label and tooltip of an array row: the menu item's, else the array's.
void PutArrayTexts(IDispatch& edit, ICDDArray& array, ICDDMenuItem* menuItem)
{
    // Read once up front because both serve as fallbacks whether or not a menu item supplied
    // texts.
    const plat::CBstr arrayLabel = WrapperRead(&array, &ICDDArray::get_Label);
    const plat::CBstr arrayHelp = WrapperRead(&array, &ICDDArray::get_Help);
    std::u16string label;
    std::u16string help;
    if (menuItem) {
        label = plotwidgets::TranslatedText(WrapperRead(menuItem, &ICDDMenuItem::get_Description).View());
        help = plotwidgets::TranslatedText(WrapperRead(menuItem, &ICDDMenuItem::get_Help).View());
    } else {
        label = plotwidgets::TranslatedText(arrayLabel.View());
        help = plotwidgets::TranslatedText(arrayHelp.View());
    }
    // A menu item with empty help falls back to the array's help; the label fallback is checked by
    // reading LabelText back.
    if (help.empty())
        help = plotwidgets::TranslatedText(arrayHelp.View());
    PutText(edit, u"LabelText", label);
    if (stdparam::GetText(edit, u"LabelText").empty())
        PutText(edit, u"LabelText", plotwidgets::TranslatedText(arrayLabel.View()));
    // The widget's array row has no value control to carry a tooltip and
    // refuses one; that must not end the fill before the elements.
    plat::TryStep([&] { PutText(edit, u"ValueToolTip", CutToolTip(std::move(help))); });
}

void PutArrayType(IDispatch& edit, kvxValueType type)
{
    PutProperty(edit, u"ArrayType", plat::CVariant(static_cast<INT>(type)));
}

// The element, scaled; the element as it is when the product is not a number.
double ScaledElement(double element, double scaling)
{
    // Example: element 25 with scaling 0.1 gives 2.5; a product that is infinite or NaN, as 1e308
    // times 10, leaves the element unscaled.
    const double scaled = element * scaling;
    return std::isfinite(scaled) ? scaled : element;
}

void FillNumberElements(IDispatch& row, IDispatch& edit, ICDDArray& array, ICDDVariable& elementVariable,
                        ICDDType& type, i_enumDDVariableType kind, LONG count)
{
    const double scaling = WrapperRead(&type, &ICDDType::get_ScalingFactor);
    // Integer kinds show as long only when scaling is exactly 1.0; any other factor, such as 0.5,
    // makes them double because scaled values can have fractions.
    const bool integer = kind == i_ddvTInt || kind == i_ddvTUnsigned;
    PutArrayType(edit, integer && scaling == 1.0 ? kvxTypeLong : kvxTypeDouble);
    ToolsModule_SetValueRule(edit, elementVariable);
    for (LONG index = 0; index < count; ++index) {
        const plat::CComPtr<ICDDCommonVariant> element = WrapperRead(&array, &ICDDArray::get_Item, index);
        // Integer elements are read through IntegerNumber with their kind; float and double
        // elements through get_Double.
        const double number = integer ? stdparam::IntegerNumber(*element, kind)
                                      : WrapperRead(element.Get(), &ICDDCommonVariant::get_Double);
        // Each element goes to ParamArrayValue at its index 0 to count-1; a count of zero writes
        // no element.
        PutIndexed(row, u"ParamArrayValue", plat::CVariant(static_cast<INT>(index)),
                   stdparam::FormattedNumber(type, ScaledElement(number, scaling)));
    }
}

void FillTextElements(IDispatch& row, IDispatch& edit, ICDDArray& array, ICDDType& type, i_enumDDVariableType kind,
                      LONG count)
{
    PutArrayType(edit, kvxTypeString);
    // Bit strings get only their character set; the other text kinds also get a maximum length
    // from the type size.
    if (kind == i_ddvTBitString) {
        PutText(edit, u"ValueCharSet", kBitStringCharacters);
    } else {
        PutText(edit, u"ValueCharSet", kind == i_ddvTPackedASCII ? kPackedAsciiCharacters : u"");
        PutProperty(edit, u"ValueMaxLength", plat::CVariant(static_cast<INT>(WrapperRead(&type, &ICDDType::get_Size))));
        if (kind == i_ddvTPackedASCII)
            PutBool(edit, u"ValueUpperCase", true);
    }
    for (LONG index = 0; index < count; ++index) {
        const plat::CComPtr<ICDDCommonVariant> element = WrapperRead(&array, &ICDDArray::get_Item, index);
        plat::CVariant value = WrapperRead(element.Get(), &ICDDCommonVariant::get_ValueAsVariant);
        // A conversion that fails throws and ends the fill, leaving the elements already written
        // in place.
        plat::ThrowIfFailed(value.ChangeType(VT_BSTR));
        PutIndexed(row, u"ParamArrayValue", plat::CVariant(static_cast<INT>(index)), std::move(value));
    }
}

// Date and time elements show as a variable of their kind shows.
void FillDateTimeElements(IDispatch& row, IDispatch& edit, ICDDArray& array, i_enumDDVariableType kind, LONG count)
{
    for (LONG index = 0; index < count; ++index) {
        const plat::CComPtr<ICDDCommonVariant> element = WrapperRead(&array, &ICDDArray::get_Item, index);
        // The array type is taken from the first element only, so an empty array leaves ArrayType
        // as it was.
        stdparam::SShownValue shown = *stdparam::DateTimeShown(kind, *element);
        if (index == 0)
            PutArrayType(edit, shown.type);
        PutIndexed(row, u"ParamArrayValue", plat::CVariant(static_cast<INT>(index)), std::move(shown.value));
    }
}

void FillArrayElements(IDispatch& row, IDispatch& edit, ICDDArray& array)
{
    const plat::CComPtr<ICDDVariable> elementVariable = WrapperRead(&array, &ICDDArray::get_TypeVariable);
    const LONG count = WrapperRead(&array, &ICDDArray::get_NumberOfElements);
    // ArraySize is set from the element count before any element is written.
    PutProperty(edit, u"ArraySize", plat::CVariant(static_cast<INT>(count)));
    const plat::CComPtr<ICDDType> type = WrapperRead(elementVariable.Get(), &ICDDVariable::get_TypeInfo);
    const i_enumDDVariableType kind = WrapperRead(type.Get(), &ICDDType::get_Kind);
    // For kinds not listed only ArraySize is set; ArrayType and the elements stay untouched.
    switch (kind) {
    case i_ddvTFloat:
    case i_ddvTDouble:
    case i_ddvTInt:
    case i_ddvTUnsigned:
        FillNumberElements(row, edit, array, *elementVariable, *type, kind, count);
        break;
    case i_ddvTASCII:
    case i_ddvTPackedASCII:
    case i_ddvTBitString:
    case i_ddvTEUC:
    case i_ddvTVisible:
        FillTextElements(row, edit, array, *type, kind, count);
        break;
    case i_ddvTDate:
    case i_ddvTTime:
    case i_ddvTDateAndTime:
    case i_ddvTDuration:
        FillDateTimeElements(row, edit, array, kind, count);
        break;
    default:
        break;
    }
}

void FillArrayRow(IDispatch& row, ICDDObject& copy, const SFillContext& context)
{
    const plat::CComPtr<ICDDArray> array = WrapperRead(&copy, &ICDDObject::get_CastToArray);
    const plat::CComPtr<IDispatch> edit = GetObject(row, u"Control");
    const bool validity = plat::IsTrue(WrapperRead(array.Get(), &ICDDArray::get_Validity));
    bool relayout = false;
    // This toggles visibility with Enabled true; PutRowVisibility below then finds Visible
    // matching validity and changes nothing unless the menu item is hidden.
    if (validity != GetBool(*edit, u"Visible")) {
        PutBool(*edit, u"Visible", validity);
        PutBool(*edit, u"Enabled", true);
        relayout = true;
    }
    relayout = PutUnit(*edit, WrapperRead(array.Get(), &ICDDArray::get_VariableUnit).View(),
                       WrapperRead(array.Get(), &ICDDArray::get_ConstantUnit).View())
               || relayout;
    PutArrayTexts(*edit, *array, context.menuItem);
    relayout = PutRowVisibility(*edit, validity, context, true) || relayout;
    if (relayout)
        LayOut(context);
    // As for variables, the previous ParamState carries the bits outside kOwnedStateBits.
    const std::int32_t state = stdparam::ArrayRowState(stdparam::GetLong(row, u"ParamState"), *array, context);
    PutProperty(row, u"ParamState", plat::CVariant(static_cast<INT>(state)));
    FillArrayElements(row, *edit, *array);
}

// Menu rows: visible and enabled by validity, hidden behind a hidden menu item.
bool PutMenuVisibility(IDispatch& control, bool validity, const SFillContext& context)
{
    // Unlike PutRowVisibility, a hidden menu item always reports a change here, so every fill of
    // such a row asks for a layout unless layout is deferred.
    if (IsHidden(context.menuItem)) {
        PutBool(control, u"Visible", false);
        PutBool(control, u"Enabled", false);
        return true;
    }
    if (validity == GetBool(control, u"Visible"))
        return false;
    PutBool(control, u"Visible", validity);
    PutBool(control, u"Enabled", true);
    return true;
}

// Edit-display rows: always shown unless behind a hidden menu item.
bool PutEditDisplayVisibility(IDispatch& control, const SFillContext& context)
{
    // Validity is not consulted for edit displays, and Enabled is never changed.
    const bool shown = !IsHidden(context.menuItem);
    if (shown == GetBool(control, u"Visible"))
        return false;
    PutBool(control, u"Visible", shown);
    return true;
}

// Method rows: visible by validity, hidden behind a hidden menu item.
bool PutMethodVisibility(IDispatch& control, bool validity, const SFillContext& context)
{
    // Enabled is never set for method rows, and Visible is written on every fill even when
    // unchanged.
    if (IsHidden(context.menuItem)) {
        PutBool(control, u"Visible", false);
        return true;
    }
    const bool changed = validity != GetBool(control, u"Visible");
    PutBool(control, u"Visible", validity);
    return changed;
}

void FillActionRow(IDispatch& row, ICDDObject& copy, i_enumDDObjectKind kind, const SFillContext& context)
{
    const plat::CComPtr<IDispatch> control = GetObject(row, u"Control");
    bool relayout = false;
    plat::CBstr label;
    // Only menus, edit displays and methods reach here, so the last branch handles methods.
    if (kind == i_ddoKMenuDef) {
        const plat::CComPtr<ICDDMenu> menu = WrapperRead(&copy, &ICDDObject::get_CastToMenu);
        relayout = PutMenuVisibility(*control, plat::IsTrue(WrapperRead(menu.Get(), &ICDDMenu::get_Validity)), context);
        label = WrapperRead(menu.Get(), &ICDDMenu::get_Label);
    } else if (kind == i_ddoKEditDisplayDef) {
        const plat::CComPtr<ICDDEditDisplay> editDisplay = WrapperRead(&copy, &ICDDObject::get_CastToEditDisplay);
        relayout = PutEditDisplayVisibility(*control, context);
        label = WrapperRead(editDisplay.Get(), &ICDDEditDisplay::get_Label);
    } else {
        const plat::CComPtr<ICDDMethod> method = WrapperRead(&copy, &ICDDObject::get_CastToMethod);
        relayout =
            PutMethodVisibility(*control, plat::IsTrue(WrapperRead(method.Get(), &ICDDMethod::get_Validity)), context);
        label = WrapperRead(method.Get(), &ICDDMethod::get_Label);
    }
    PutText(*control, u"Caption", DisplayLabel(label.View()));
    if (relayout)
        LayOut(context);
}

// The state bits a variable and an array share: dynamic, needed, dirty or in
// error, then the page's and the lock's read-only rules.
struct SCommonState {
    bool dynamic = false;
    bool local = false;
    // Starts true so that a default SCommonState adds no Needed bit.
    bool checked = true;
    bool toBeWritten = false;
    bool available = false;
    bool errorText = false;
    bool responseCode = false;
};

std::int32_t CommonRowState(std::int32_t state, const SCommonState& facts, const SFillContext& context,
                            std::int32_t extraBits)
{
    // Owned bits are cleared and extraBits added: a previous state holding DataDirty and some
    // unowned bit keeps the unowned bit and loses DataDirty unless it is set again below.
    state = (state & ~kOwnedStateBits) | extraBits;
    if (facts.dynamic) {
        state |= kvxStateDynamic;
        // DynOffline is only ever added together with Dynamic.
        if (DynamicOffline(context))
            state |= kvxStateDynOffline;
    }
    if (!facts.checked)
        state |= kvxStateNeeded;
    return state;
}

std::int32_t PageRules(std::int32_t state, const SCommonState& facts, const SFillContext& context)
{
    // Off edit-display pages a value that is not available, not to be written, not dynamic and not
    // local is marked needed.
    if (!context.editDisplayPage && !facts.available && !facts.toBeWritten && !facts.dynamic && !facts.local)
        state |= kvxStateNeeded;
    if (context.reviewPage)
        state |= kvxStateReadOnly;
    // The marker is not among kOwnedStateBits, so once present in the previous state it survives
    // every fill and keeps the row read-only.
    if (state & stdparam::kDescriptionReadOnlyMarker)
        state |= kvxStateReadOnly;
    if (t_dataSetLocked)
        state |= kvxStateReadOnly;
    return state;
}

std::int32_t DirtyOrError(std::int32_t state, const SCommonState& facts)
{
    // ToBeWritten takes precedence: a row that is both dirty and in error shows only DataDirty.
    if (facts.toBeWritten)
        return state | kvxStateDataDirty;
    if (facts.errorText || facts.responseCode)
        return state | kvxStateOtherError;
    return state;
}

bool HasResponseCode(ICDDResponseCode* code)
{
    // No code, or a code of zero, means no response error.
    return code && WrapperRead(code, &ICDDResponseCode::get_Value) != 0;
}

i_enumDDVariableType TypeKind(ICDDVariable& variable)
{
    const plat::CComPtr<ICDDType> type = WrapperRead(&variable, &ICDDVariable::get_TypeInfo);
    // A variable without type info yields the undefined kind, which is then passed to
    // HasValueWriteBack.
    return type ? WrapperRead(type.Get(), &ICDDType::get_Kind) : i_ddvTUndefined;
}

template <typename Object>
SCommonState CommonFacts(Object& object)
{
    SCommonState facts;
    // Used with both ICDDVariable and ICDDArray; any type offering these getters fits.
    const plat::CComPtr<ICDDVariableClass> variableClass = WrapperRead(&object, &Object::get_Class);
    facts.dynamic = HasClass(variableClass.Get(), i_ddvCDynamic);
    facts.local = HasClass(variableClass.Get(), i_ddvCLocal);
    facts.checked = plat::IsTrue(WrapperRead(&object, &Object::get_IsChecked));
    facts.toBeWritten = plat::IsTrue(WrapperRead(&object, &Object::get_ToBeWritten));
    facts.available = plat::IsTrue(WrapperRead(&object, &Object::get_Available));
    facts.errorText = !WrapperRead(&object, &Object::get_ErrorText).View().empty();
    const plat::CComPtr<ICDDResponseCode> code = WrapperRead(&object, &Object::get_LastResponseCode);
    facts.responseCode = HasResponseCode(code.Get());
    return facts;
}

} // namespace

std::int32_t stdparam::VariableRowState(std::int32_t previousState, ICDDVariable& variable, const SFillContext& context)
{
    const SCommonState facts = CommonFacts(variable);
    std::int32_t state = CommonRowState(previousState, facts, context, 0);
    if (plat::IsTrue(WrapperRead(&variable, &ICDDVariable::get_IsDefaultValue)))
        state |= kvxStateInitValue;
    state = DirtyOrError(state, facts);
    // Read-only when the variable has no write handling or its type kind has no value write-back.
    if (!plat::IsTrue(WrapperRead(&variable, &ICDDVariable::get_Handling, i_ddvhTWrite))
        || !stdparam::HasValueWriteBack(TypeKind(variable)))
        state |= kvxStateReadOnly;
    // Page rules come last, so none of the steps above can take away their read-only or needed
    // bits.
    return PageRules(state, facts, context);
}

std::int32_t stdparam::ArrayRowState(std::int32_t previousState, ICDDArray& array, const SFillContext& context)
{
    const SCommonState facts = CommonFacts(array);
    // Arrays add the changed bit while to be written; a variable's changed bit, being owned, is
    // cleared on each fill that reaches its state computation.
    const std::int32_t changed = facts.toBeWritten ? kvxStateChanged : 0;
    return PageRules(DirtyOrError(CommonRowState(previousState, facts, context, changed), facts), facts, context);
}

std::u16string stdparam::RowUnitText(std::u16string_view variableUnit, std::u16string_view constantUnit)
{
    // The variable unit wins when not empty; surrounding blanks are trimmed after translation.
    const std::u16string unit = plotwidgets::TranslatedText(variableUnit.empty() ? constantUnit : variableUnit);
    return std::u16string(STRING_UTIL_TrimBlanks(unit));
}

std::u16string stdparam::ConfirmChangesToolTip()
{
    return CutToolTip(plotwidgets::TranslatedText(kConfirmChanges));
}

bool stdparam::IsEditDisplayPage(IDispatch& panel)
{
    // The panel's ExtraData object decides the page kind; without one the page is neither kind.
    const plat::CComPtr<ICDDObject> object = PageObject(panel);
    return object && KindOf(*object) == i_ddoKEditDisplayDef;
}

bool stdparam::IsReviewPage(IDispatch& panel)
{
    const plat::CComPtr<ICDDObject> object = PageObject(panel);
    if (!object || KindOf(*object) != i_ddoKMenuDef)
        return false;
    const plat::CComPtr<ICDDMenu> menu = WrapperRead(object.Get(), &ICDDObject::get_CastToMenu);
    return plat::IsTrue(WrapperRead(menu.Get(), &ICDDMenu::get_Review));
}

void FillParamRow(IDispatch& row, ICDDObject& object, IGUICtrl* page, ICDDMenuItem* menuItem, bool force)
{
    // Forcing bypasses the skip for unchanged unavailable variables.
    if (!force && IsUnchangedUnavailable(row, object))
        return;
    const SFillContext context = ReadContext(row, page, menuItem, force);
    // The stored copy is what the next fill compares against in IsUnchangedUnavailable and sees as
    // context.previous.
    const plat::CComPtr<ICDDObject> copy = WrapperRead(&object, &ICDDObject::GetCopy);
    // The Tag is replaced before the kind switch, so even objects of unhandled kinds replace it.
    stdparam::PutObject(row, u"Tag", copy.Get());
    switch (const i_enumDDObjectKind kind = stdparam::KindOf(*copy)) {
    case i_ddoKVariableDef:
        FillVariableRow(row, *copy, context);
        break;
    case i_ddoKArrayDef:
        FillArrayRow(row, *copy, context);
        break;
    case i_ddoKMenuDef:
    case i_ddoKEditDisplayDef:
    case i_ddoKMethodDef:
        FillActionRow(row, *copy, kind, context);
        break;
    default:
        break;
    }
    // Only rows that have a ParamState member get a state tooltip; a failure here is ignored.
    plat::TryStep([&] {
        if (stdparam::HasMember(row, u"ParamState"))
            ToolsModule_SetStateToolTip(row);
    });
}

// Saving the earlier flag lets scopes nest: an inner scope's destructor restores true while an
// outer scope is still open.
CDeferredRowLayout::CDeferredRowLayout() : m_previous(t_layoutDeferred)
{
    t_layoutDeferred = true;
}

CDeferredRowLayout::~CDeferredRowLayout()
{
    t_layoutDeferred = m_previous;
}

// The flag is not counted: a single ClearDataSetLock undoes any number of SetDataSetLock calls on
// the thread.
void SetDataSetLock()
{
    t_dataSetLocked = true;
}

void ClearDataSetLock()
{
    t_dataSetLocked = false;
}

bool IsDataSetLocked()
{
    return t_dataSetLocked;
}
