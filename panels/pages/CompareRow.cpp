/*
 * One row of the compare grid: two locked edit fields, the first with the parameter's label, and
 * between them two picture buttons that copy one side's value to the other. The grid drives the
 * row through its automation members. Initialise links the row to its grid and index, loads the
 * button pictures and finds or adds the image store, so it has to come before SetValues for the
 * state icons to appear. SetValues then fills both fields from two variables and marks whether
 * their values differ. Button clicks and left clicks on the row go back to the grid with the row's
 * index, while Synchronize and RemoveChangedFlag only change what the row shows.
 */
#include "panels/pages/CompareRow.h"

#include "panels/pages/CompareGrid.h"
#include "panels/pages/TextLanguage.h"
#include "panels/pages/TipForm.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/CallByName.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/EnumVariant.h"
#include "platform/com/VbConvert.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/ScreenUnits.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/ole/OlePicture.h"
#include "widgets/edit/FieldwidgetsLib.h"

#include <algorithm>

namespace {

// Source name given to every automation error the row raises, from member calls and from type
// mismatches alike.
constexpr char16_t kSource[] = u"Hostpanels";
constexpr CLSID kRowClsid = plat::MakeGuid("EE10BB7C-E8F6-43C1-9E5E-F6F0800B0363");
constexpr IID kRowIid = plat::MakeGuid("8B4263E0-8EDF-4421-8CDB-516AB7921D54");

// Dispatch ids 1 to 6, in the order the dispatch table lists the members.
enum ERowMember : DISPID { kSetValues = 1, kInitialise, kEqual, kSynchronize, kIndex, kRemoveChangedFlag };

// The field's settings in pixels, its place in twips.
constexpr LONG kLabelPixels = 84;
constexpr LONG kValuePixels = 78;
constexpr LONG kUnitPixels = 71;
constexpr double kFieldTop = 30;
constexpr double kFirstFieldWidth = 2895;
constexpr double kSecondFieldLeft = 3750;
constexpr double kSecondFieldWidth = 1695;
constexpr double kButtonWidth = 345;
constexpr double kButtonHeight = 320;
constexpr double kFirstButtonDesignLeft = 2955;
constexpr double kFirstButtonDesignTop = 28;
// Where the resize puts the buttons (the first one 15 twips right of its design place).
constexpr double kFirstButtonLeft = 2970;
constexpr double kSecondButtonLeft = 3300;

std::u16string TextOf(const plat::CBstr& text)
{
    return std::u16string(text.View());
}

// The row's one way to a variable's texts: fails with the variable's error.
std::u16string Label(ICDDVariable& variable)
{
    plat::CBstr text;
    plat::ThrowIfFailed(variable.get_Label(text.Out()));
    return hostpanels::TranslatedText(TextOf(text));
}

i_enumDDVariableType KindOf(ICDDType& type)
{
    i_enumDDVariableType kind = i_ddvTUndefined;
    plat::ThrowIfFailed(type.get_Kind(&kind));
    return kind;
}

// Maps a DD variable kind to the edit field's value type; every kind not named here,
// i_ddvTUndefined included, is shown as a string.
kvxValueType FieldTypeOf(i_enumDDVariableType kind)
{
    switch (kind) {
    case i_ddvTFloat:
    case i_ddvTDouble:
        return kvxTypeDouble;
    case i_ddvTInt:
    case i_ddvTUnsigned:
    case i_ddvTIndex:
        return kvxTypeLong;
    case i_ddvTEnumerator:
        return kvxTypeList;
    case i_ddvTBitEnumerator:
        return kvxTypeBitfield;
    case i_ddvTDate:
    case i_ddvTTime:
    case i_ddvTDateAndTime:
    case i_ddvTDuration:
        return kvxTypeDate;
    default:
        return kvxTypeString;
    }
}

// The descriptions of a set's elements in the set's own order.
template <typename Element, typename Set>
std::vector<std::u16string> Descriptions(Set& set)
{
    // Walks the set's enumerator one VARIANT at a time; an item that is not a non-null dispatch is
    // skipped, while a dispatch that does not answer for Element throws.
    plat::CComPtr<IUnknown> enumerator;
    plat::ThrowIfFailed(set.get__NewEnum(enumerator.Out()));
    plat::CComPtr<IEnumVARIANT> elements;
    plat::ThrowIfFailed(enumerator.QueryInterface(elements));
    std::vector<std::u16string> texts;
    plat::CVariant item;
    while (elements->Next(1, &item, nullptr) == S_OK) {
        plat::CComPtr<Element> element;
        if (item.vt == VT_DISPATCH && item.pdispVal)
            plat::ThrowIfFailed(item.pdispVal->QueryInterface(Element::kIid, element.OutVoid()));
        if (element) {
            plat::CBstr description;
            plat::ThrowIfFailed(element->get_Description(description.Out()));
            texts.push_back(hostpanels::TranslatedText(TextOf(description)));
        }
        // Clearing the item before the next Next releases the element just read, rather than
        // keeping it until the next fetch overwrites it.
        item = plat::CVariant();
    }
    return texts;
}

plat::CComPtr<ICDDVariable> VariableArgument(const VARIANT& value)
{
    plat::CComPtr<ICDDVariable> variable;
    // Unwraps a variant passed by reference, which is how a by-reference Variant argument arrives.
    const VARIANT* target = (value.vt == (VT_VARIANT | VT_BYREF)) ? value.pvarVal : &value;
    // An object becomes its ICDDVariable. Empty, Null, or a null object give a null variable,
    // which SetValues treats as a missing side. Any other type raises Type mismatch.
    if ((target->vt == VT_DISPATCH || target->vt == VT_UNKNOWN) && target->punkVal)
        plat::ThrowIfFailed(target->punkVal->QueryInterface(ICDDVariable::kIid, variable.OutVoid()));
    else if (target->vt != VT_EMPTY && target->vt != VT_NULL && target->vt != VT_DISPATCH && target->vt != VT_UNKNOWN)
        throw plat::EAutomationError(VbError(kVbTypeMismatch), kSource, u"Type mismatch");
    return variable;
}

template <typename Body>
plat::DispThunk Member(Body body)
{
    // Each member body runs inside AutomationEntryPoint under kSource, so a member's exceptions go
    // through that entry point.
    return plat::Thunk<ctrlRow>([body](ctrlRow& self, plat::CDispArgs& args, VARIANT* result) {
        return plat::AutomationEntryPoint(kSource, [&] { return body(self, args, result); });
    });
}

} // namespace

ctrlRow::ctrlRow() = default;

ctrlRow::~ctrlRow() = default;

const plat::CDispatchTable& ctrlRow::DispatchTable()
{
    using plat::CDispArgs;
    static const plat::CDispatchTable table(
        kRowIid, u"_ctrlRow",
        {{.name = u"SetValues",
          .dispid = kSetValues,
          .params = {{u"var1", VT_VARIANT}, {u"var2", VT_VARIANT}},
          .invoke = Member([](ctrlRow& self, CDispArgs& args, VARIANT*) {
              // Both arguments may be empty; each becomes a null pointer rather than an error.
              self.SetValues(VariableArgument(args[0]).Get(), VariableArgument(args[1]).Get());
          })},
         {.name = u"Initialise",
          .dispid = kInitialise,
          .params = {{u"RHS", VT_DISPATCH}, {.name = u"index", .vt = VT_I2, .byRef = true}},
          .resultType = VT_VARIANT,
          .invoke = Member([](ctrlRow& self, CDispArgs& args, VARIANT*) {
              // The index is passed by reference as a 16-bit integer, and the row keeps the value
              // it holds at this call.
              self.Initialise(ctrlGrid::FromObject(args[0].pdispVal), *args[1].piVal);
          })},
         {.name = u"Equal",
          .dispid = kEqual,
          .kind = plat::EDispKind::PropertyGet,
          .resultType = VT_BOOL,
          .invoke =
              Member([](ctrlRow& self, CDispArgs&, VARIANT* result) { plat::CVariant(self.Equal()).Detach(result); })},
         {.name = u"Synchronize",
          .dispid = kSynchronize,
          .params = {{u"firstToSecond", VT_BOOL}},
          .resultType = VT_VARIANT,
          .invoke = Member([](ctrlRow& self, CDispArgs& args, VARIANT*) { self.Synchronize(args[0].boolVal != 0); })},
         {.name = u"index",
          .dispid = kIndex,
          .kind = plat::EDispKind::PropertyGet,
          .resultType = VT_I2,
          .invoke =
              Member([](ctrlRow& self, CDispArgs&, VARIANT* result) { plat::CVariant(self.index()).Detach(result); })},
         {.name = u"RemoveChangedFlag",
          .dispid = kRemoveChangedFlag,
          .invoke = Member([](ctrlRow& self, CDispArgs&, VARIANT*) { self.RemoveChangedFlag(); })}});
    return table;
}

const plat::SClassEntry& ctrlRow::ClassEntry()
{
    // The versioned ProgId is kProgId with ".1" appended.
    static const plat::SClassEntry entry{
        .clsid = kRowClsid,
        .progId = kProgId,
        .versionedProgId = std::u16string(kProgId) + u".1",
        .description = u"ctrlRow Control",
        .create = &plat::CreateInstanceOf<ctrlRow>,
    };
    return entry;
}

void ctrlRow::OnWindowCreated()
{
    AddChildren();
}

void ctrlRow::AddChildren()
{
    // The first field (side 1) carries the label; the second, at 3750, shows only the value.
    AddField(kFirstField, 0, kFirstFieldWidth, true);
    AddCopyButton(kFirstToSecondButton, kFirstButtonDesignLeft, kFirstButtonDesignTop);
    AddCopyButton(kSecondToFirstButton, kSecondButtonLeft, kFieldTop);
    AddField(kSecondField, kSecondFieldLeft, kSecondFieldWidth, false);
    // Only the two fields get tab indexes, so tabbing moves from the first field to the second.
    if (plat::CExtender* first = Controls().Item(kFirstField))
        first->SetTabIndex(0);
    if (plat::CExtender* second = Controls().Item(kSecondField))
        second->SetTabIndex(1);
}

void ctrlRow::AddField(const char16_t* name, double left, double width, bool withLabel)
{
    plat::CExtender* site = Controls().AddShown(kEditProgId, name, left, kFieldTop, width, kDesignHeight);
    _KVXEdit* field = Field(name);
    if (!field)
        return;
    // Redraw is switched off while the settings change and switched back on once they are all set.
    field->put_Redraw(VARIANT_FALSE);
    field->put_LabelText(plat::CBstr(u"Label").Get());
    field->put_LabelWidth(kLabelPixels);
    field->put_ValueWidth(kValuePixels);
    field->put_UnitWidth(kUnitPixels);
    field->put_UnitVisible(VARIANT_FALSE);
    field->put_Icon1Visible(VARIANT_FALSE);
    field->put_Icon2ToolTip(plat::CBstr(kIconToolTip).Get());
    field->put_Icon2ButtonMode(kvxButtonEmbossed);
    if (!withLabel)
        field->put_LabelVisible(VARIANT_FALSE);
    field->put_Redraw(VARIANT_TRUE);
    // Side 1 is the labelled field; ShowTip uses the side to choose the field and where the tip
    // opens.
    const int side = withLabel ? 1 : 2;
    site->OnAnyEvent([this, side](plat::CExtender&, plat::CEventInfo& event) {
        if (event.Name() == u"Icon2Click")
            ShowTip(side);
    });
}

void ctrlRow::AddCopyButton(const char16_t* name, double left, double top)
{
    plat::CExtender* site =
        Controls().AddShown(plat::CCommandButton::kKind, name, left, top, kButtonWidth, kButtonHeight);
    // Graphical style lets the button show the arrow picture that Initialise loads.
    if (auto* button = plat::ControlOf<plat::CCommandButton>(site))
        button->SetStyle(plat::CCommandButton::vbButtonGraphical);
    if (!site)
        return;
    // Which way the button copies is decided once, from its name, when it is created.
    const bool firstToSecond = std::u16string_view(name) == kFirstToSecondButton;
    site->OnAnyEvent([this, firstToSecond](plat::CExtender&, plat::CEventInfo& event) {
        // Clicks before Initialise sets m_grid are ignored. The row passes its index to the grid
        // and does not copy the value itself.
        if (event.Name() != u"Click" || !m_grid)
            return;
        if (firstToSecond)
            m_grid->First2Second(m_index);
        else
            m_grid->Second2First(m_index);
    });
}

_KVXEdit* ctrlRow::Field(const char16_t* name) const
{
    plat::CExtender* site = const_cast<ctrlRow*>(this)->Controls().Item(name);
    IDispatch* object = site ? site->Object() : nullptr;
    if (!object)
        return nullptr;
    // The interface answers for the extender's object, which the row holds.
    plat::CComPtr<_KVXEdit> field;
    object->QueryInterface(_KVXEdit::kIid, field.OutVoid());
    return field.Get();
}

void ctrlRow::Initialise(ctrlGrid* grid, SHORT index)
{
    m_grid = grid;
    m_index = index;
    // Pictures come from this module's resources; a button or picture that cannot be found is left
    // without one.
    LoadButtonPicture(kFirstToSecondButton, kRightArrowPicture);
    LoadButtonPicture(kSecondToFirstButton, kLeftArrowPicture);
    FindOrAddImageStore();
    // Without an image store, both fields keep no state icon, and FillField later skips them too.
    if (m_imageStore) {
        SetStateIcon(kFirstField, kvxImageNeeded);
        SetStateIcon(kSecondField, kvxImageNeeded);
    }
}

void ctrlRow::LoadButtonPicture(const char16_t* button, WORD picture)
{
    auto* control = plat::ControlOf<plat::CCommandButton>(Controls().Item(button));
    plat::CComPtr<IPictureDisp> image;
    if (control && SUCCEEDED(plat::LoadResPicture(plat::ThisModuleInstance(), picture, image.Out())))
        control->SetPicture(image.Get());
}

void ctrlRow::FindOrAddImageStore()
{
    plat::CExtender* store = Controls().Item(kImageList);
    // Reuses an image list already on the row. If adding one fails, the store stays empty.
    if (!store && FAILED(Controls().Add(kImageListProgId, kImageList, nullptr, &store)))
        store = nullptr;
    m_imageStore = plat::CComPtr<IDispatch>(store ? store->Object() : nullptr);
}

void ctrlRow::SetStateIcon(const char16_t* field, std::int32_t imageId)
{
    _KVXEdit* edit = Field(field);
    if (!m_imageStore || !edit)
        return;
    // Reads the store's Image property for the id. A result that is not an object leaves the
    // picture empty, and it is still passed to the field.
    const plat::CVariant image =
        plat::CallByName(*m_imageStore, u"Image", {plat::CVariant(static_cast<INT>(imageId))}, DISPATCH_PROPERTYGET);
    plat::CComPtr<IPictureDisp> picture;
    if (image.vt == VT_DISPATCH && image.pdispVal)
        image.pdispVal->QueryInterface(IPictureDisp::kIid, picture.OutVoid());
    plat::ThrowIfFailed(edit->putref_Icon2Picture(picture.Get()));
}

void ctrlRow::SetValues(ICDDVariable* var1, ICDDVariable* var2)
{
    _KVXEdit* first = Field(kFirstField);
    _KVXEdit* second = Field(kSecondField);
    if (!first || !second)
        throw plat::EAutomationError(VbError(plat::kVbObjectNotSet), kSource,
                                     u"Object variable or With block variable not set");
    // Each present variable fills its field and becomes the source of the tip's help and name;
    // with two, the second one's text is kept.
    if (var1) {
        plat::ThrowIfFailed(first->put_LabelText(plat::CBstr(Label(*var1)).Get()));
        FillField(kFirstField, var1);
        KeepDescription(*var1);
    }
    if (var2) {
        // The first field carries the label of the second variable when there is one.
        plat::ThrowIfFailed(first->put_LabelText(plat::CBstr(Label(*var2)).Get()));
        FillField(kSecondField, var2);
        KeepDescription(*var2);
    }
    // With a side missing, the row counts as equal, so its copy buttons stay disabled and its
    // colours are left unchanged.
    if (!var1 || !var2) {
        if (!var1)
            plat::ThrowIfFailed(first->put_Enabled(VARIANT_FALSE));
        if (!var2)
            plat::ThrowIfFailed(second->put_Enabled(VARIANT_FALSE));
        m_equal = true;
    } else {
        // Both values are compared as Variants by VbValuesDiffer, not by their display strings.
        plat::CVariant value1;
        plat::CVariant value2;
        plat::CComPtr<ICDDCommonVariant> common;
        plat::ThrowIfFailed(var1->get_Value(common.Out()));
        plat::ThrowIfFailed(common->get_ValueAsVariant(&value1));
        plat::ThrowIfFailed(var2->get_Value(common.Out()));
        plat::ThrowIfFailed(common->get_ValueAsVariant(&value2));
        bool differ = false;
        plat::ThrowIfFailed(plat::VbValuesDiffer(value1, value2, differ));
        m_equal = !differ;
        SetFieldColors(differ ? kUnequalColor : kEqualColor);
        plat::ThrowIfFailed(first->put_Enabled(VARIANT_TRUE));
        plat::ThrowIfFailed(second->put_Enabled(VARIANT_TRUE));
    }
    // Copy buttons are enabled only when the values differ.
    SetButtonsEnabled(!m_equal);
    // Both fields are always locked, so a value changes only through the copy buttons.
    plat::ThrowIfFailed(first->put_Locked(VARIANT_TRUE));
    plat::ThrowIfFailed(second->put_Locked(VARIANT_TRUE));
}

void ctrlRow::FillField(const char16_t* name, ICDDVariable* variable)
{
    _KVXEdit* field = Field(name);
    if (!variable) {
        plat::ThrowIfFailed(field->put_Locked(VARIANT_TRUE));
        return;
    }
    plat::ThrowIfFailed(field->put_LabelText(plat::CBstr(Label(*variable)).Get()));
    plat::CComPtr<ICDDType> type;
    plat::ThrowIfFailed(variable->get_TypeInfo(type.Out()));
    const i_enumDDVariableType kind = KindOf(*type);
    plat::ThrowIfFailed(field->put_ValueType(FieldTypeOf(kind)));
    FillListEntries(*field, *type, kind);
    // State icon: not available gives the needed image, otherwise to-be-written gives changed,
    // otherwise info.
    if (m_imageStore) {
        VARIANT_BOOL available = VARIANT_FALSE;
        VARIANT_BOOL toBeWritten = VARIANT_FALSE;
        plat::ThrowIfFailed(variable->get_Available(&available));
        plat::ThrowIfFailed(variable->get_ToBeWritten(&toBeWritten));
        SetStateIcon(name, !available ? kvxImageNeeded : toBeWritten ? kvxImageChanged : kvxImageInfo);
    }
    plat::CBstr display;
    plat::ThrowIfFailed(variable->get_DisplayString(display.Out()));
    // The field shows the variable's display string, translated, and not its raw value.
    plat::ThrowIfFailed(field->put_Value(plat::CVariant(hostpanels::TranslatedText(TextOf(display)))));
}

void ctrlRow::FillListEntries(_KVXEdit& field, ICDDType& type, i_enumDDVariableType kind)
{
    std::vector<std::u16string> names;
    if (kind == i_ddvTEnumerator) {
        plat::CComPtr<ICDDEnumeratorSet> set;
        plat::ThrowIfFailed(type.get_EnumeratorSet(set.Out()));
        if (set)
            names = Descriptions<ICDDEnumerator>(*set);
    } else if (kind == i_ddvTBitEnumerator) {
        plat::CComPtr<ICDDBitEnumeratorSet> set;
        plat::ThrowIfFailed(type.get_BitEnumeratorSet(set.Out()));
        if (set)
            names = Descriptions<ICDDBitEnumerator>(*set);
    } else {
        return;
    }
    // A refill lists the entries once: the field keeps those of its last fill.
    plat::ThrowIfFailed(field.put_ValueCount(0));
    for (std::u16string& name : names) {
        SHORT count = 0;
        plat::ThrowIfFailed(field.get_ValueCount(&count));
        plat::ThrowIfFailed(field.put_ValueNames(count, plat::CVariant(std::move(name))));
    }
}

// Keeps the help and the definition's name for ShowTip. With no definition, the name is empty.
void ctrlRow::KeepDescription(ICDDVariable& variable)
{
    plat::CBstr help;
    plat::ThrowIfFailed(variable.get_Help(help.Out()));
    plat::CComPtr<ICDDDefinition> definition;
    plat::ThrowIfFailed(variable.get_Definition(definition.Out()));
    plat::CBstr name;
    if (definition)
        plat::ThrowIfFailed(definition->get_Name(name.Out()));
    m_helpText = TextOf(help);
    m_parameterName = TextOf(name);
}

// The label and the value: a person comparing reads the values.
void ctrlRow::SetFieldColors(LONG color)
{
    for (const char16_t* name : {kFirstField, kSecondField})
        if (_KVXEdit* field = Field(name)) {
            plat::ThrowIfFailed(field->put_ForeColor(color));
            plat::ThrowIfFailed(field->put_ValueForeColor(color));
        }
}

void ctrlRow::SetButtonsEnabled(bool enabled)
{
    for (const char16_t* name : {kFirstToSecondButton, kSecondToFirstButton})
        if (plat::CExtender* button = Controls().Item(name))
            button->SetEnabled(enabled);
}

// Copies only the shown value from field to field. The target gets the changed icon, and the row
// then looks equal with its buttons disabled.
void ctrlRow::Synchronize(bool firstToSecond)
{
    _KVXEdit* source = Field(firstToSecond ? kFirstField : kSecondField);
    _KVXEdit* target = Field(firstToSecond ? kSecondField : kFirstField);
    if (!source || !target)
        return;
    plat::CVariant value;
    plat::ThrowIfFailed(source->get_Value(&value));
    plat::ThrowIfFailed(target->put_Value(value));
    SetStateIcon(firstToSecond ? kSecondField : kFirstField, kvxImageChanged);
    SetButtonsEnabled(false);
    SetFieldColors(kEqualColor);
}

// Sets both fields to the info icon, whatever their availability was.
void ctrlRow::RemoveChangedFlag()
{
    SetStateIcon(kFirstField, kvxImageInfo);
    SetStateIcon(kSecondField, kvxImageInfo);
}

void ctrlRow::OnResize()
{
    // FitOwnSize moves the site, which calls OnResize again; this flag ends that nested call.
    if (m_resizing)
        return;
    FitOwnSize();
    const double width = std::max(kDesignWidth, plat::PixelsToTwips(ClientArea().right));
    // Half of the width beyond the design width goes to each field. For 601 extra twips: 601 / 2 =
    // 300.5, rounded half-even to 300. The first field then becomes 3195 wide, and the second
    // moves to 4050 with width 1995.
    const double half = plat::RoundHalfEven(plat::RoundHalfEven(width - kDesignWidth) / 2);
    plat::CExtender* first = Controls().Item(kFirstField);
    plat::CExtender* second = Controls().Item(kSecondField);
    plat::CExtender* toSecond = Controls().Item(kFirstToSecondButton);
    plat::CExtender* toFirst = Controls().Item(kSecondToFirstButton);
    if (first)
        first->SetWidth(half + kFirstFieldWidth);
    if (second)
        second->Move(half + kSecondFieldLeft, second->Top(), half + kSecondFieldWidth, second->Height());
    // The value part grows by the same half in pixels: at 15 twips a pixel, 300 twips add 20 to
    // 78, giving 98.
    const LONG valueWidth = static_cast<LONG>(half) / plat::kTwipsPerPixel + kValuePixels;
    for (const char16_t* name : {kFirstField, kSecondField})
        if (_KVXEdit* field = Field(name))
            field->put_ValueWidth(valueWidth);
    // The buttons shift by the same half, to 3270 and 3600 in the example above.
    if (toSecond)
        toSecond->SetLeft(half + kFirstButtonLeft);
    if (toFirst)
        toFirst->SetLeft(half + kSecondButtonLeft);
}

void ctrlRow::FitOwnSize()
{
    auto* site = dynamic_cast<plat::CExtender*>(Site());
    if (!site)
        return;
    // The row keeps a fixed height and is never narrower than its design width; a site already at
    // that size is not moved.
    const double width = std::max(kDesignWidth, site->Width());
    if (site->Height() == kRowHeight && site->Width() == width)
        return;
    m_resizing = true;
    site->Move(site->Left(), site->Top(), width, kRowHeight);
    m_resizing = false;
}

void ctrlRow::ShowTip(int side)
{
    _KVXEdit* field = Field(side == 1 ? kFirstField : kSecondField);
    if (!field)
        return;
    plat::CBstr valueText;
    plat::ThrowIfFailed(field->get_ValueText(valueText.Out()));
    POINT cursor{};
    GetCursorPos(&cursor);
    frmTip& form = frmTip::ForThisThread();
    form.WriteDescription(m_parameterName, TextOf(valueText), hostpanels::TranslatedText(m_helpText));
    // The form's place in twips is the cursor's pixels converted, which at 15 twips a pixel is the pixel itself.
    POINT topLeft = cursor;
    // The tip for the second field opens to the left of the cursor, by the form's width.
    if (side == 2)
        topLeft.x -= form.WidthInPixels();
    form.ShowAt(topLeft);
    // Capture sends the next mouse press to the row even outside it, where the press hides the
    // tip.
    SetCapture(hWnd());
}

bool ctrlRow::OnWindowMessage(UINT message, WPARAM, LPARAM, LRESULT&)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // Any press on the row first hides a shown tip.
        frmTip::HideIfShown();
        // A right press clears m_pressed, so a later left release does not count as a click.
        m_pressed = message == WM_LBUTTONDOWN;
        return false;
    case WM_LBUTTONUP:
        if (GetCapture() == hWnd())
            ReleaseCapture();
        // A row click fires only for a left press followed by a left release, and only once, since
        // the flag is cleared.
        if (std::exchange(m_pressed, false) && m_grid)
            m_grid->RowClick(m_index);
        return false;
    case WM_RBUTTONUP:
        if (GetCapture() == hWnd())
            ReleaseCapture();
        return false;
    default:
        // Every message is reported as not handled, so the control's default handling still runs.
        return false;
    }
}
