/*
 * Keeps a control array of menu entries in a map ordered by index, with entry 0 made by the
 * constructor. Loads, unloads and property changes each end in the one change callback. Click
 * passes the index of a loaded, visible and enabled entry to every click handler, in the order
 * they were added.
 */
#include "platform/ui/host/MenuArray.h"

#include "platform/ui/host/RuntimeErrors.h"

namespace plat {

namespace {

constexpr std::uint32_t kVbNoSuchElement = 340;
constexpr std::uint32_t kVbCannotUnload = 365;

} // namespace

// Entry 0 exists from construction, so LBound, UBound and Load's caption copy always have an entry
// to read.
CMenuArray::CMenuArray(std::u16string name, std::u16string caption) : m_name(std::move(name))
{
    m_entries[0].caption = std::move(caption);
}

HRESULT CMenuArray::Load(int index)
{
    if (index < 0)
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, m_name);
    if (m_entries.contains(index))
        return CRuntimeErrors::Raise(kVbObjectAlreadyLoaded, m_name);
    // The new entry takes entry 0's caption and the default flags: visible, enabled and unchecked.
    m_entries[index].caption = m_entries.at(0).caption;
    Changed();
    return S_OK;
}

HRESULT CMenuArray::Unload(int index)
{
    // An index never loaded gives 340 before the test for entry 0 is reached.
    if (!m_entries.contains(index))
        return RaiseNoSuchElement();
    if (index == 0)
        return CRuntimeErrors::Raise(kVbCannotUnload, m_name, u"Unable to unload within this context");
    m_entries.erase(index);
    Changed();
    return S_OK;
}

SMenuEntry* CMenuArray::Item(int index)
{
    const auto found = m_entries.find(index);
    // Map nodes do not move, so the pointer stays valid until that entry is unloaded.
    return found == m_entries.end() ? nullptr : &found->second;
}

HRESULT CMenuArray::Read(int index, SMenuEntry* entry) const
{
    const auto found = m_entries.find(index);
    if (found == m_entries.end())
        return RaiseNoSuchElement();
    *entry = found->second;
    return S_OK;
}

HRESULT CMenuArray::RaiseNoSuchElement() const
{
    return CRuntimeErrors::Raise(kVbNoSuchElement, m_name, u"Control array element doesn't exist");
}

HRESULT CMenuArray::Change(int index, const std::function<void(SMenuEntry&)>& change)
{
    SMenuEntry* entry = Item(index);
    // A missing entry changes nothing and fires no change callback.
    if (!entry)
        return RaiseNoSuchElement();
    change(*entry);
    Changed();
    return S_OK;
}

void CMenuArray::Changed() const
{
    if (m_changed)
        m_changed();
}

HRESULT CMenuArray::SetCaption(int index, std::u16string caption)
{
    // Capturing by reference is enough, because Change calls the lambda before it returns.
    return Change(index, [&caption](SMenuEntry& entry) { entry.caption = std::move(caption); });
}

HRESULT CMenuArray::SetVisible(int index, bool visible)
{
    return Change(index, [visible](SMenuEntry& entry) { entry.visible = visible; });
}

HRESULT CMenuArray::SetEnabled(int index, bool enabled)
{
    return Change(index, [enabled](SMenuEntry& entry) { entry.enabled = enabled; });
}

HRESULT CMenuArray::SetChecked(int index, bool checked)
{
    return Change(index, [checked](SMenuEntry& entry) { entry.checked = checked; });
}

std::vector<int> CMenuArray::VisibleIndexes() const
{
    std::vector<int> indexes;
    // The map iterates by ascending index; for example, entries 0, 2 and 5 with 2 hidden give {0,
    // 5}.
    for (const auto& [index, entry] : m_entries)
        if (entry.visible)
            indexes.push_back(index);
    return indexes;
}

bool CMenuArray::Click(int index)
{
    const SMenuEntry* entry = Item(index);
    if (!entry || !entry->visible || !entry->enabled)
        return false;
    // Handlers run over a copy, so a handler that calls OnClick does not disturb this loop; the
    // new handler waits for the next click.
    const auto handlers = m_handlers;
    for (const auto& handler : handlers)
        handler(index);
    return true;
}

} // namespace plat
