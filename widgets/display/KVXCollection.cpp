/*
 * Holds the panel's parameter and action items in display order on top of CPanelCollection.
 * AddAction and AddParameter share AddItem, which makes the control in the item area, inserts the
 * new object under the control's key and attaches the control. Each caller then applies that
 * kind's default layout. The two kinds are told apart by dynamic_cast wherever a control is needed
 * or an item is removed.
 */
#include "widgets/display/KVXCollection.h"

#include "platform/com/AutomationError.h"
#include "platform/com/ClassFactory.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "widgets/display/ItemSupport.h"
#include "widgets/display/KVXAction.h"
#include "widgets/display/KVXDisplay.h"
#include "widgets/display/KVXParam.h"
#include "widgets/edit/KVXEdit.h"
#include "widgets/edit/KVXErrors.h"
#include "widgets/edit/KVXMenuItem.h"
#include "widgets/edit/MemberAnswers.h"

namespace {

constexpr char16_t kSource[] = u"clsKVXCollection";

// The control of an item object of either kind.
plat::CExtender* ControlOf(IDispatch* item)
{
    // Any object of neither kind yields null.
    if (auto* param = dynamic_cast<clsKVXParam*>(item))
        return param->Row();
    if (auto* action = dynamic_cast<clsKVXAction*>(item))
        return action->Item();
    return nullptr;
}

} // namespace

const plat::CDispatchTable& clsKVXCollection::DispatchTable()
{
    static const plat::CDispatchTable table(_clsKVXCollection::kIid, kSource,
                                            joinery::DispatchMembersOf<clsKVXCollection, _clsKVXCollection>());
    return table;
}

plat::CExtender* clsKVXCollection::ItemControl(const plat::CVariant& selector) const
{
    IDispatch* item = nullptr;
    // A lookup that fails, for example a position past Count or an unknown name, is swallowed and
    // gives null, which callers test for.
    plat::TryStep([&] { item = m_entries.Item(selector); });
    return item ? ControlOf(item) : nullptr;
}

template <typename Item>
plat::CComPtr<Item> clsKVXCollection::AddItem(BSTR name, const char16_t* prefix, const char16_t* kind,
                                              const VARIANT* atPosition)
{
    CKVXDisplay& panel = Panel();
    std::u16string key;
    const plat::CComPtr<plat::CExtender> control =
        AddEntryControl(panel, m_entries, name, prefix, kind, panel.ItemArea().Control(), key);
    const plat::CComPtr<Item> item = plat::CreateComObject<Item>();
    // Insertion comes before Attach and the caller's layout call, so the item already holds its
    // place in the list when it is attached and laid out.
    Insert(atPosition, std::move(key), item.Get());
    item->Attach(control.Get());
    return item;
}

void clsKVXCollection::RemoveAt(LONG position)
{
    // The control leaves the panel before the item is detached and its entry erased; an object of
    // neither kind is erased without a detach.
    RemoveEntryControl(Panel(), m_entries.KeyAt(position));
    IDispatch* item = m_entries.At(position);
    if (auto* param = dynamic_cast<clsKVXParam*>(item))
        param->Detach();
    else if (auto* action = dynamic_cast<clsKVXAction*>(item))
        action->Detach();
    m_entries.Erase(position);
}

// --- _clsKVXCollection

HRESULT clsKVXCollection::AddAction(BSTR CtlName, ddtypeAction ActionType, joinery::COptionalVariant AtPosition,
                                    IDispatch** item)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        const plat::CComPtr<clsKVXAction> action =
            AddItem<clsKVXAction>(CtlName, u"Action", CKVXMenuItem::kProgId, AtPosition.Get());
        action->ApplyDefaultLayout(ActionType);
        return AnswerObject(item, action.Get());
    });
}

HRESULT clsKVXCollection::AddParameter(BSTR CtlName, kvxValueType ParamType, joinery::COptionalVariant AtPosition,
                                       IDispatch** item)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        const plat::CComPtr<clsKVXParam> param =
            AddItem<clsKVXParam>(CtlName, u"Parameter", CKVXEdit::kProgId, AtPosition.Get());
        param->ApplyDefaultLayout(ParamType);
        return AnswerObject(item, param.Get());
    });
}
