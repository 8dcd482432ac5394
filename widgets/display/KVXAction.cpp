/*
 * Binds an action object to a menu-item control and turns that control's events into the panel's
 * item events, each carrying the action's current position in the panel's item collection. Attach
 * must come first: it stores the control and subscribes both to its events and to its plain
 * clicks, each guarded by the m_alive token and run with errors shown. A click becomes an action
 * click or a plain click depending on the item's button mode. SetDefaultLayout sets an icon for
 * the kind of action, then asks the panel to raise its layout event.
 */
#include "widgets/display/KVXAction.h"

#include "platform/com/AutomationError.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "widgets/display/ItemSupport.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/edit/KVXErrors.h"
#include "widgets/edit/KVXImageList.h"
#include "widgets/edit/KVXMenuItem.h"
#include "widgets/edit/MemberAnswers.h"

#include <memory>
#include <optional>
#include <string_view>

namespace {

constexpr char16_t kSource[] = u"clsKVXAction";

// The icon of each kind of action; none for any other value.
std::optional<kvxImageId> ActionImage(ddtypeAction type)
{
    // The switch has no default, so any value outside the three kinds falls through to nullopt and
    // leaves the icon as it is.
    switch (type) {
    case ddtypeMenu:
        return kvxImageFolder;
    case ddtypeMethod:
        return kvxImageMethod;
    case ddtypeEditBox:
        return kvxImageDialog;
    }
    return std::nullopt;
}

} // namespace

const plat::CDispatchTable& clsKVXAction::DispatchTable()
{
    static const plat::CDispatchTable table(_clsKVXAction::kIid, kSource,
                                            joinery::DispatchMembersOf<clsKVXAction, _clsKVXAction>());
    return table;
}

void clsKVXAction::Attach(plat::CExtender* item)
{
    m_mnuItem = plat::CComPtr<plat::CExtender>(item);
    ListenTo(*item, m_alive, [this](plat::CEventInfo& event) {
        // The reference keeps the action alive through a handler that releases it.
        const plat::CComPtr<clsKVXAction> keep(this);
        ShowingErrors([&] { OnItemEvent(event); });
    });
    // An item without a button raises no Click: its clicks come this way.
    MenuItem().OnPlainClick([this, alive = std::weak_ptr<bool>(m_alive)] {
        // Same guard as ListenTo: once m_alive is reset, plain clicks are ignored.
        if (alive.expired())
            return;
        const plat::CComPtr<clsKVXAction> keep(this);
        ShowingErrors([&] { OnItemClick(); });
    });
}

CKVXMenuItem& clsKVXAction::MenuItem() const
{
    // A reference dynamic_cast throws std::bad_cast when the control is not a CKVXMenuItem.
    return dynamic_cast<CKVXMenuItem&>(*m_mnuItem->Control());
}

LONG clsKVXAction::Position() const
{
    // The position is looked up on every call rather than stored, so it follows insertions and
    // removals; the const_cast is there because IndexOfObject takes a non-const pointer.
    return PanelOf(*m_mnuItem).ItemCollection().IndexOfObject(const_cast<clsKVXAction*>(this));
}

void clsKVXAction::ApplyDefaultLayout(ddtypeAction type)
{
    // A null alive token raises 91 before the panel is touched.
    if (!m_alive)
        KVXErrors_RaiseError(static_cast<std::int32_t>(plat::kVbObjectNotSet), plat::CVariant(kSource));
    CKVXDisplay& panel = PanelOf(*m_mnuItem);
    if (const std::optional<kvxImageId> image = ActionImage(type))
        MenuItem().SetIcon(panel.Images().Image(*image).Get());
    panel.RaiseActionLayout(Position());
}

void clsKVXAction::OnItemEvent(plat::CEventInfo& event)
{
    const std::u16string_view name = event.Name();
    CKVXDisplay& panel = PanelOf(*m_mnuItem);
    // Focus events are matched by DISPID and the others by name; an event matching none is
    // ignored.
    if (event.Dispid() == plat::kGotFocusEvent)
        panel.RaiseItemGotFocus(Position());
    else if (event.Dispid() == plat::kLostFocusEvent)
        panel.RaiseItemLostFocus(Position());
    else if (name == u"Click")
        OnItemClick();
    else if (name == u"MenuClick")
        panel.RaiseItemMenuClick(Position(), LongArgument(event, 0));
    else if (name == u"KeyDown")
        panel.RaiseItemKeyDown(Position(), ShortArgument(event, 0), ShortArgument(event, 1));
    else if (name == u"KeyPress")
        panel.RaiseItemKeyPress(Position(), ShortArgument(event, 0));
    else if (name == u"KeyUp")
        panel.RaiseItemKeyUp(Position(), ShortArgument(event, 0), ShortArgument(event, 1));
}

void clsKVXAction::OnItemClick()
{
    CKVXDisplay& panel = PanelOf(*m_mnuItem);
    // Only an item whose button mode is kvxbuttonNone raises the panel's plain Click.
    if (MenuItem().ButtonMode() != kvxbuttonNone)
        panel.RaiseActionClick(Position());
    else
        panel.RaiseClick(Position());
}

// --- _clsKVXAction

HRESULT clsKVXAction::get_Tag(VARIANT* tag)
{
    return ReadTag(m_tag, tag);
}

HRESULT clsKVXAction::put_Tag(VARIANT tag)
{
    return WriteTag(m_tag, tag);
}

HRESULT clsKVXAction::putref_Tag(VARIANT tag)
{
    // put and putref both go through WriteTag, so an object and a plain value are stored the same
    // way.
    return WriteTag(m_tag, tag);
}

HRESULT clsKVXAction::get_Control(IDispatch** control)
{
    return AnswerObject(control, m_mnuItem.Get());
}

HRESULT clsKVXAction::SetDefaultLayout(ddtypeAction ActionType)
{
    // Runs under kSource, so an error raised by the layout reaches the caller as this object's
    // automation error.
    return plat::AutomationEntryPoint(kSource, [&] { ApplyDefaultLayout(ActionType); });
}
