#include "widgets/display/KVXCollection.h"

#include "platform/com/AutomationError.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/EnumVariant.h"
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

CKVXDisplay& clsKVXCollection::Panel() const
{
    return PanelOf(m_owner, kSource);
}

plat::CExtender* clsKVXCollection::ItemControl(const plat::CVariant& selector) const
{
    IDispatch* item = nullptr;
    plat::TryStep([&] { item = m_items.Item(selector); });
    return item ? ControlOf(item) : nullptr;
}

LONG clsKVXCollection::IndexOfObject(IDispatch* item) const
{
    return m_items.IndexOf(plat::CVariant(item));
}

template <typename Item>
plat::CComPtr<Item> clsKVXCollection::AddItem(BSTR name, const char16_t* prefix, const char16_t* kind,
                                              const VARIANT* atPosition)
{
    CKVXDisplay& panel = Panel();
    std::u16string key = TextOf(name);
    if (key.empty())
        key = m_items.FreeName(prefix);
    plat::CExtender* control = nullptr;
    plat::ThrowIfFailed(panel.Controls().Add(kind, key, panel.ItemArea().Control(), &control));
    const plat::CComPtr<plat::CExtender> held(control);
    control->SetVisible(false);
    const plat::CComPtr<Item> item = plat::CreateComObject<Item>();
    m_items.Insert(m_items.InsertionPoint(atPosition), std::move(key), plat::CComPtr<IDispatch>(item.Get()));
    item->Attach(control);
    return item;
}

void clsKVXCollection::RemoveAt(LONG position)
{
    const std::u16string key = m_items.KeyAt(position);
    plat::ThrowIfFailed(Panel().Controls().Remove(key));
    IDispatch* item = m_items.At(position);
    if (auto* param = dynamic_cast<clsKVXParam*>(item))
        param->Detach();
    else if (auto* action = dynamic_cast<clsKVXAction*>(item))
        action->Detach();
    m_items.Erase(position);
}

void clsKVXCollection::Clear()
{
    for (LONG position = m_items.Count(); position >= 1; --position)
        plat::TryStep([&] { RemoveAt(position); });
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

HRESULT clsKVXCollection::Remove(VARIANT aSelector)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        if (const LONG position = m_items.RemovalPosition(aSelector))
            RemoveAt(position);
    });
}

HRESULT clsKVXCollection::RemoveAll()
{
    return plat::AutomationEntryPoint(kSource, [&] {
        for (LONG position = m_items.Count(); position >= 1; --position)
            RemoveAt(position);
    });
}

HRESULT clsKVXCollection::get_Count(LONG* count)
{
    return Answer(count, m_items.Count());
}

HRESULT clsKVXCollection::get_NewEnum(IUnknown** enumerator)
{
    return plat::CEnumVariant::Create(m_items.Snapshot(), enumerator);
}

HRESULT clsKVXCollection::GetIndexOf(VARIANT aSelector, LONG* position)
{
    return plat::AutomationEntryPoint(kSource, [&] { return Answer(position, m_items.IndexOf(aSelector)); });
}

HRESULT clsKVXCollection::get_Item(VARIANT aSelector, IDispatch** item)
{
    return plat::AutomationEntryPoint(kSource, [&] { return AnswerObject(item, m_items.Item(aSelector)); });
}
