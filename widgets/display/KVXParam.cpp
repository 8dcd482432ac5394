/*
 * Wraps one parameter row of a display panel as an automation item. Attach subscribes to the row's
 * events and paints the state look. Each row event then refreshes m_state and m_error from the
 * row's own validation, is raised again on the panel at the item's current position, or both. The
 * owner's writes go through AutomationEntryPoint, which turns thrown errors into HRESULTs named
 * after kSource; a value write also flips the dynamic phase so a dynamic row's icon alternates.
 * After Detach resets m_alive, Edit yields null, and every repaint and state refresh returns
 * without effect.
 */
#include "widgets/display/KVXParam.h"

#include "platform/com/AutomationError.h"
#include "platform/com/VariantBool.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "widgets/display/ItemSupport.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/edit/KVXEdit.h"
#include "widgets/edit/KVXErrors.h"
#include "widgets/edit/KVXImageList.h"
#include "widgets/edit/MemberAnswers.h"

#include <array>
#include <string_view>

namespace {

// The source name given to the dispatch table, to the errors raised here, and to each automation
// entry point.
constexpr char16_t kSource[] = u"clsKVXParam";

constexpr LONG Rgb(int red, int green, int blue)
{
    // Packs red into the low byte, as OLE colours expect. For example, Rgb(0, 127, 0) is 127 * 256
    // = 32512, and Rgb(0, 0, 255) is 255 * 65536 = 16711680.
    return red + 256 * green + 65536 * blue;
}

constexpr LONG kRed = Rgb(255, 0, 0);
constexpr LONG kGreen = Rgb(0, 127, 0);
constexpr LONG kBlue = Rgb(0, 0, 255);
constexpr LONG kBlack = Rgb(0, 0, 0);

struct SStateLook {
    std::int32_t mask;
    kvxImageId image;
    LONG color;
};

// In order of precedence; the dynamic entry's picture depends on the phase.
constexpr std::array<SStateLook, 9> kStateLooks = {{
    {kvxStateRangeError, kvxImageRangeErr, kRed},
    {kvxStateError, kvxImageInputErr, kRed},
    {kvxStateOtherError, kvxImageError, kRed},
    {kvxStateNeeded, kvxImageNeeded, kGreen},
    {kvxStateChanged | kvxStateDataDirty, kvxImageChanged, kBlue},
    {kvxStateDynOffline, kvxImageDynOffline, kGreen},
    {kvxStateDynamic, kvxImageDynamic1, kGreen},
    {kvxStateInitValue, kvxImageInitValue, kBlack},
    {kvxStateReadOnly, kvxImageLocked, kBlack},
}};

// Returns the first table entry whose mask shares any bit with the state, or null when none does.
// For example, a state with both the needed and the read-only bits gets the needed entry (green).
// The lock is applied separately, by ApplyStateLook.
const SStateLook* LookOf(std::int32_t state)
{
    for (const SStateLook& look : kStateLooks) {
        if (state & look.mask)
            return &look;
    }
    return nullptr;
}

// Turns a failing HRESULT into an exception. AutomationEntryPoint or TryStep, further up, then
// catches it.
void Check(HRESULT hr)
{
    plat::ThrowIfFailed(hr);
}

} // namespace

// The table is built once, on the first call, from the member list of _clsKVXParam; later calls
// return the same object.
const plat::CDispatchTable& clsKVXParam::DispatchTable()
{
    static const plat::CDispatchTable table(_clsKVXParam::kIid, kSource,
                                            joinery::DispatchMembersOf<clsKVXParam, _clsKVXParam>());
    return table;
}

// A state with no matching bit shows kvxImageInfo. A dynamic state shows the first dynamic picture
// in phase 0 and the second in any other phase.
kvxImageId clsKVXParam::StateImage(std::int32_t state, int dynamicPhase)
{
    const SStateLook* look = LookOf(state);
    if (!look)
        return kvxImageInfo;
    if (look->image == kvxImageDynamic1 && dynamicPhase != 0)
        return kvxImageDynamic2;
    return look->image;
}

LONG clsKVXParam::StateColor(std::int32_t state)
{
    const SStateLook* look = LookOf(state);
    // A state with no matching bit gets black.
    return look ? look->color : kBlack;
}

// The row's events are delivered only while m_alive is set. Inside the handler, keep holds a
// reference to this object, so an event whose handling releases the item cannot destroy it
// mid-call. The closing ApplyStateLook(true) also raises the panel's status-change event for the
// new item.
void clsKVXParam::Attach(plat::CExtender* row)
{
    m_edtParam = plat::CComPtr<plat::CExtender>(row);
    ListenTo(*row, m_alive, [this](plat::CEventInfo& event) {
        const plat::CComPtr<clsKVXParam> keep(this);
        OnRowEvent(event);
    });
    ApplyStateLook(true);
}

CKVXEdit* clsKVXParam::Edit() const
{
    // Yields null both before Attach and after Detach, and also when the row's control is not a
    // CKVXEdit.
    return m_edtParam && m_alive ? dynamic_cast<CKVXEdit*>(m_edtParam->Control()) : nullptr;
}

CKVXEdit& clsKVXParam::RowControl() const
{
    CKVXEdit* row = Edit();
    // Raises "object not set", with kSource as the source, so every owner call that needs the row
    // fails the same way.
    if (!row)
        KVXErrors_RaiseError(static_cast<std::int32_t>(plat::kVbObjectNotSet), plat::CVariant(kSource));
    return *row;
}

LONG clsKVXParam::Position() const
{
    // Looked up on every raise rather than stored, because inserting or removing other items
    // shifts positions. IndexOfObject fails when the item is no longer held.
    return PanelOf(*m_edtParam).ItemCollection().IndexOfObject(const_cast<clsKVXParam*>(this));
}

void clsKVXParam::ApplyStateLook(bool raiseEvent)
{
    CKVXEdit* row = Edit();
    if (!row)
        return;
    CKVXDisplay& panel = PanelOf(*m_edtParam);
    plat::CComPtr<IPictureDisp> picture;
    // A failure to fetch the picture leaves it null, and the icon is then hidden below rather than
    // the repaint being aborted.
    plat::TryStep([&] { picture = panel.Images().Image(StateImage(m_state, m_dynamicPhase)); });
    // An array row has no value control to colour (it refuses the colour): its state
    // shows only in its icon and the lock.
    if (row->HasValueControl())
        Check(row->put_ValueForeColor(StateColor(m_state)));
    // The lock follows the read-only bit alone, whichever table entry chose the picture and
    // colour.
    Check(row->put_Locked(plat::ToVariantBool(m_state & kvxStateReadOnly)));
    if (picture) {
        Check(row->putref_Icon2Picture(picture.Get()));
        Check(row->put_Icon2Hidden(VARIANT_FALSE));
    } else {
        Check(row->put_Icon2Hidden(VARIANT_TRUE));
        // A blank picture replaces the old one behind the hidden icon. Any failure here is
        // ignored.
        plat::TryStep([&] { Check(row->putref_Icon2Picture(panel.Images().Image(kvxImageBlank).Get())); });
    }
    if (raiseEvent)
        panel.RaiseParameterStatusChange(Position());
}

// Recomputes only the change and error bits from the row, leaving the owner's other bits
// untouched. For example, a range error sets both the error and range-error bits; any other error
// sets only the error bit; no error clears both. The look is repainted, with its event, only when
// the state or the error code actually differs, so repeated notifications with no news raise
// nothing.
void clsKVXParam::UpdateStateFromControl()
{
    CKVXEdit* row = Edit();
    if (!row)
        return;
    const std::int32_t keptState = m_state;
    const std::int32_t keptError = m_error;
    kvxErrorCode error = kvxErrorNone;
    Check(row->get_ValueError(&error));
    m_error = error;
    VARIANT_BOOL changed = VARIANT_FALSE;
    Check(row->get_ValueChanged(&changed));
    m_state = changed != VARIANT_FALSE ? (m_state | kvxStateChanged) : (m_state & ~kvxStateChanged);
    m_state &= ~(kvxStateError | kvxStateRangeError);
    if (m_error == kvxErrorRange)
        m_state |= kvxStateError | kvxStateRangeError;
    else if (m_error != kvxErrorNone)
        m_state |= kvxStateError;
    if (m_state != keptState || m_error != keptError)
        ApplyStateLook(true);
}

void clsKVXParam::ApplyDefaultLayout(kvxValueType type)
{
    // Throws before any property is set when the row cannot be reached.
    CKVXEdit& row = RowControl();
    Check(row.put_ValueType(type));
    Check(row.put_Icon1Column(0));
    Check(row.put_Icon2Column(4));
    Check(row.put_Icon2ButtonMode(kvxButtonFlat));
    // Announces the new layout at the item's current position.
    PanelOf(*m_edtParam).RaiseParameterLayout(Position());
}

void clsKVXParam::SetParamState(std::int32_t state)
{
    // Writing the same state again neither repaints nor raises the status-change event.
    if (state == m_state)
        return;
    m_state = state;
    ApplyStateLook(true);
}

void clsKVXParam::ValueWritten()
{
    // Only a dynamic row needs repainting after a write, since only its picture depends on the
    // phase. No event is raised, so a cyclic refresh stays quiet.
    if (m_state & kvxStateDynamic)
        ApplyStateLook(false);
}

void clsKVXParam::SetParamValue(const VARIANT& value)
{
    // Alternates between 0 and 1; ValueWritten then shows the other picture.
    m_dynamicPhase = 1 - m_dynamicPhase;
    Check(RowControl().put_Value(value));
    ValueWritten();
}

// Focus events go through ShowingErrors, while all other events go through TryStep, where a
// failure ends the handling silently. Change and Click refresh the state before being raised, so a
// handler reads the new state. StatusChange only refreshes the state. Background, label and unit
// clicks are all raised as the panel's plain Click. Unknown event names are ignored.
void clsKVXParam::OnRowEvent(plat::CEventInfo& event)
{
    const std::u16string_view name = event.Name();
    if (event.Dispid() == plat::kGotFocusEvent || event.Dispid() == plat::kLostFocusEvent) {
        const bool gotFocus = event.Dispid() == plat::kGotFocusEvent;
        ShowingErrors([&] {
            CKVXDisplay& panel = PanelOf(*m_edtParam);
            const LONG position = Position();
            gotFocus ? panel.RaiseItemGotFocus(position) : panel.RaiseItemLostFocus(position);
        });
        return;
    }
    // A failing step ends the handling without a message.
    plat::TryStep([&] {
        if (name == u"StatusChange") {
            UpdateStateFromControl();
            return;
        }
        if (name == u"Change" || name == u"Click")
            UpdateStateFromControl();
        CKVXDisplay& panel = PanelOf(*m_edtParam);
        if (name == u"Change")
            panel.RaiseParameterChange(Position());
        else if (name == u"Click")
            panel.RaiseParameterClick(Position());
        else if (name == u"ItemCheck")
            panel.RaiseParameterItemCheck(Position(), ShortArgument(event, 0));
        else if (name == u"Icon1Click")
            panel.RaiseParameterIcon1Click(Position());
        else if (name == u"Icon2Click")
            panel.RaiseParameterIcon2Click(Position());
        else if (name == u"StartEdit")
            panel.RaiseParameterStartEdit(Position());
        else if (name == u"EndEdit")
            panel.RaiseParameterEndEdit(Position(), BoolArgument(event, 0));
        else if (name == u"BackgroundClick" || name == u"LabelClick" || name == u"UnitClick")
            panel.RaiseClick(Position());
        else if (name == u"KeyDown")
            panel.RaiseItemKeyDown(Position(), ShortArgument(event, 0), ShortArgument(event, 1));
        else if (name == u"KeyPress")
            panel.RaiseItemKeyPress(Position(), ShortArgument(event, 0));
        else if (name == u"KeyUp")
            panel.RaiseItemKeyUp(Position(), ShortArgument(event, 0), ShortArgument(event, 1));
        else if (name == u"MenuClick")
            panel.RaiseItemMenuClick(Position(), LongArgument(event, 0));
    });
}

// --- _clsKVXParam

HRESULT clsKVXParam::get_Tag(VARIANT* tag)
{
    // put and putref share WriteTag, so a tag may hold either a value or an object.
    return ReadTag(m_tag, tag);
}

HRESULT clsKVXParam::put_Tag(VARIANT tag)
{
    return WriteTag(m_tag, tag);
}

HRESULT clsKVXParam::putref_Tag(VARIANT tag)
{
    return WriteTag(m_tag, tag);
}

HRESULT clsKVXParam::get_Control(IDispatch** control)
{
    // Hands out the row's extender, not the inner edit control.
    return AnswerObject(control, m_edtParam.Get());
}

HRESULT clsKVXParam::SetDefaultLayout(kvxValueType ParamType)
{
    return plat::AutomationEntryPoint(kSource, [&] { ApplyDefaultLayout(ParamType); });
}

HRESULT clsKVXParam::get_ParamState(LONG* state)
{
    // Returns the whole state mask, including bits the owner set and bits derived from validation.
    return Answer(state, static_cast<LONG>(m_state));
}

HRESULT clsKVXParam::put_ParamState(LONG state)
{
    return plat::AutomationEntryPoint(kSource, [&] { SetParamState(state); });
}

HRESULT clsKVXParam::get_ParamError(kvxErrorCode* error)
{
    return Answer(error, static_cast<kvxErrorCode>(m_error));
}

HRESULT clsKVXParam::get_ParamValue(VARIANT* value)
{
    // Fails with "object not set" when the row is gone.
    return plat::AutomationEntryPoint(
        kSource, [&] { Check(RowControl().get_Value(value)); });
}

HRESULT clsKVXParam::put_ParamValue(VARIANT value)
{
    return plat::AutomationEntryPoint(kSource, [&] { SetParamValue(value); });
}

HRESULT clsKVXParam::get_ParamArrayValue(LONG Index, VARIANT* value)
{
    return plat::AutomationEntryPoint(
        kSource, [&] { Check(RowControl().get_ArrayValue(Index, value)); });
}

HRESULT clsKVXParam::put_ParamArrayValue(LONG Index, VARIANT value)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        // Flips the phase just as SetParamValue does, so array writes also animate a dynamic row.
        m_dynamicPhase = 1 - m_dynamicPhase;
        Check(RowControl().put_ArrayValue(Index, value));
        ValueWritten();
    });
}
