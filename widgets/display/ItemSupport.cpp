/*
 * Implements the helpers the panel's item and button objects share. A panel is found either from a
 * control's owner or from an owner reference. Event arguments are copied through any reference and
 * coerced, throwing on failure. Handlers run either with automation errors shown or, through
 * ListenTo, only while their listener's alive token exists.
 */
#include "widgets/display/ItemSupport.h"

#include "platform/com/AutomationError.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/edit/HiddenRef.h"
#include "widgets/edit/KVXErrors.h"
#include "widgets/edit/MemberAnswers.h"

namespace {

plat::CVariant Converted(plat::CEventInfo& event, std::size_t index, VARTYPE type)
{
    plat::CVariant value;
    // Copying first means the coercion works on a copy and never writes back into the event's own
    // parameter.
    plat::ThrowIfFailed(VariantCopyInd(&value, &event.Parameter(index)));
    plat::ThrowIfFailed(value.ChangeType(type));
    return value;
}

} // namespace

CKVXDisplay& PanelOf(const plat::CExtender& control)
{
    auto* panel = dynamic_cast<CKVXDisplay*>(&control.Owner());
    if (!panel)
        KVXErrors_RaiseError(static_cast<std::int32_t>(plat::kVbObjectNotSet));
    return *panel;
}

SHORT ShortArgument(plat::CEventInfo& event, std::size_t index)
{
    return Converted(event, index, VT_I2).iVal;
}

LONG LongArgument(plat::CEventInfo& event, std::size_t index)
{
    return Converted(event, index, VT_I4).lVal;
}

bool BoolArgument(plat::CEventInfo& event, std::size_t index)
{
    // Any nonzero VARIANT_BOOL counts as true, not only VARIANT_TRUE.
    return Converted(event, index, VT_BOOL).boolVal != VARIANT_FALSE;
}

void ShowingErrors(const std::function<void()>& steps)
{
    try {
        steps();
    } catch (const plat::EAutomationError& error) {
        KVXErrors_ShowError(error);
    }
}

void ListenTo(plat::CExtender& control, const std::shared_ptr<bool>& alive,
              std::function<void(plat::CEventInfo& event)> handler)
{
    // Only a weak_ptr is kept, so the subscription does not keep the token alive; once the owner
    // resets or drops its shared_ptr, the handler and whatever it captured are no longer called.
    control.OnAnyEvent([alive = std::weak_ptr<bool>(alive), handler = std::move(handler)](
                           plat::CExtender&, plat::CEventInfo& event) {
        if (!alive.expired())
            handler(event);
    });
}

HRESULT ReadTag(const plat::CVariant& tag, VARIANT* out)
{
    return AnswerValue(out, tag);
}

HRESULT WriteTag(plat::CVariant& tag, const VARIANT& value)
{
    // VariantCopyInd stores the referenced value itself, so the tag never points at the caller's
    // variable.
    return VariantCopyInd(&tag, &value);
}

CKVXDisplay& PanelOf(const clsHiddenRef<IDispatch>& owner, const char16_t* source)
{
    const plat::CComPtr<IDispatch> object = owner.Object();
    auto* panel = dynamic_cast<CKVXDisplay*>(object.Get());
    if (!panel)
        KVXErrors_RaiseError(static_cast<std::int32_t>(plat::kVbObjectNotSet), plat::CVariant(source));
    return *panel;
}
