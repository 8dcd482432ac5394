/*
 * Keeps a list box's or combo box's entries in a vector and the selection as an index into it, so
 * each change that shifts positions (Insert, Erase, Clear) also moves or drops m_selection. A
 * control maps its own LB_ or CB_ message to a shared request through RequestOf with its table,
 * then hands it to Answer, which returns the message's result. The keyboard helpers compute an
 * index from the current selection without changing it.
 */
#include "platform/ui/ListItems.h"

#include "platform/ui/ControlSupport.h"
#include "platform/ui/WindowMessages.h"

#include <algorithm>

namespace plat {

LRESULT CListItems::Insert(WPARAM index, std::u16string text)
{
    // An index of -1 arrives as the all-ones WPARAM, which this cast turns back into -1, the
    // append case.
    const auto position = static_cast<LRESULT>(index);
    if (position != -1 && (position < 0 || position > Count()))
        return kError;
    const std::size_t at = position == -1 ? m_items.size() : static_cast<std::size_t>(position);
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), SItem{std::move(text), 0});
    // Entries at or after the insert point move down one, so a selection there follows its entry:
    // with selection 1, inserting at 1 makes it 2, while inserting at 2 leaves it 1.
    if (m_selection != kError && m_selection >= static_cast<LRESULT>(at))
        ++m_selection;
    return static_cast<LRESULT>(at);
}

LRESULT CListItems::Erase(WPARAM index)
{
    if (!IsIndex(index))
        return kError;
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    const auto erased = static_cast<LRESULT>(index);
    // Erasing the selected entry leaves no selection, and a later selection shifts up: with four
    // entries and selection 2, erasing entry 0 gives selection 1 and answers 3.
    if (m_selection == erased)
        m_selection = kError;
    else if (m_selection > erased)
        --m_selection;
    return Count();
}

void CListItems::Clear()
{
    m_items.clear();
    m_selection = kError;
}

LRESULT CListItems::Select(WPARAM index)
{
    m_selection = IsIndex(index) ? static_cast<LRESULT>(index) : kError;
    return m_selection;
}

LRESULT CListItems::TextLength(WPARAM index) const
{
    return IsIndex(index) ? static_cast<LRESULT>(m_items[index].text.size()) : kError;
}

LRESULT CListItems::CopyText(WPARAM index, LPARAM buffer) const
{
    if (!IsIndex(index) || !buffer)
        return kError;
    const std::u16string& text = m_items[index].text;
    auto* target = reinterpret_cast<char16_t*>(buffer);
    std::copy(text.begin(), text.end(), target);
    target[text.size()] = 0;
    return static_cast<LRESULT>(text.size());
}

LRESULT CListItems::Data(WPARAM index) const
{
    return IsIndex(index) ? m_items[index].data : kError;
}

LRESULT CListItems::SetData(WPARAM index, LPARAM data)
{
    if (!IsIndex(index))
        return kError;
    m_items[index].data = data;
    return 0;
}

LRESULT CListItems::Answer(EListRequest request, WPARAM wParam, LPARAM lParam)
{
    switch (request) {
    case EListRequest::Erase:
        return Erase(wParam);
    case EListRequest::Clear:
        Clear();
        return 0;
    case EListRequest::Count:
        return Count();
    case EListRequest::Selection:
        return Selection();
    case EListRequest::Select:
        return Select(wParam);
    case EListRequest::Text:
        return CopyText(wParam, lParam);
    case EListRequest::TextLength:
        return TextLength(wParam);
    case EListRequest::Data:
        return Data(wParam);
    case EListRequest::SetData:
        return SetData(wParam, lParam);
    }
    return kError;
}

std::optional<EListRequest> CListItems::RequestOf(UINT message, std::span<const SListRequestMessage> table)
{
    // Linear search; if a table lists a message twice, the first entry wins.
    const auto found = std::find_if(table.begin(), table.end(),
                                    [message](const SListRequestMessage& entry) { return entry.message == message; });
    if (found == table.end())
        return std::nullopt;
    return found->request;
}

std::optional<LRESULT> CListItems::IndexForKey(int key, LRESULT pageRows) const
{
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        // Counts from m_selection even when it is -1, so Down then gives 0 and Up gives -2; the
        // result may lie outside the entries.
        return m_selection - 1;
    case VK_DOWN:
    case VK_RIGHT:
        return m_selection + 1;
    case VK_PRIOR:
        return m_selection - pageRows;
    case VK_NEXT:
        return m_selection + pageRows;
    case VK_HOME:
        return 0;
    case VK_END:
        return Count() - 1;
    default:
        return std::nullopt;
    }
}

LRESULT CListItems::FindByFirstLetter(LRESULT from, char16_t letter) const
{
    const LRESULT count = Count();
    const char16_t wanted = CControlSupport::UpperCase(letter);
    for (LRESULT step = 1; step <= count; ++step) {
        // Starts one past `from`, wraps, and checks `from` itself last; adding count keeps the sum
        // non-negative. With four entries and from 2 it visits 3, 0, 1, 2, and with from -1 it
        // visits 0 to 3. An empty list skips the loop and answers kError.
        const auto index = static_cast<std::size_t>(((from < 0 ? -1 : from) + step + count) % count);
        const std::u16string& text = m_items[index].text;
        if (!text.empty() && CControlSupport::UpperCase(text.front()) == wanted)
            return static_cast<LRESULT>(index);
    }
    return kError;
}

} // namespace plat
