/*
 * Keeps a list view window's rows in step with two stores kept at the same index, the keys in
 * m_keys and the tags in m_tags; insert, remove and clear each touch all three.
 */
#include "platform/ui/host/ListViewRows.h"

#include "platform/ui/commctrl/CommonControls.h"

namespace plat {

namespace {

constexpr const char16_t* kSource = u"ListItems";
constexpr int kLongestText = 1024;

} // namespace

HRESULT CListViewRows::Insert(int at, std::u16string key, std::u16string_view text)
{
    // The key goes in first, so a key in use or a position out of range fails here, before the
    // window or the tags change.
    if (const HRESULT hr = m_keys.Insert(at, std::move(key), kSource); FAILED(hr))
        return hr;
    // A writable copy is needed because pszText is a non-const pointer.
    std::u16string copy(text);
    LVITEMW item;
    item.mask = LVIF_TEXT;
    item.iItem = at;
    item.pszText = copy.data();
    SendMessageW(m_list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    m_tags.insert(m_tags.begin() + at, std::u16string());
    return S_OK;
}

void CListViewRows::Remove(int at)
{
    // The caller must pass an existing row; the window, the keys and the tags all drop the same
    // index.
    SendMessageW(m_list, LVM_DELETEITEM, static_cast<WPARAM>(at), 0);
    m_keys.Erase(at);
    m_tags.erase(m_tags.begin() + at);
}

void CListViewRows::Clear()
{
    SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
    m_keys.Clear();
    m_tags.clear();
}

std::u16string CListViewRows::Text(int at, int column) const
{
    // Text longer than the buffer comes back cut to fit it.
    char16_t buffer[kLongestText] = {};
    LVITEMW item;
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = kLongestText;
    SendMessageW(m_list, LVM_GETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

void CListViewRows::SetText(int at, int column, std::u16string_view text)
{
    std::u16string copy(text);
    LVITEMW item;
    item.iSubItem = column;
    item.pszText = copy.data();
    SendMessageW(m_list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
}

int CListViewRows::Selected() const
{
    // Without an attached window there is no selection to ask for.
    if (!m_list)
        return -1;
    // Searching from -1 starts at the first row; the control answers -1 when no row is selected.
    return static_cast<int>(SendMessageW(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void CListViewRows::Select(int at)
{
    LVITEMW item;
    // The mask limits the change to the selected and focused bits, so the row's other state stays.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
}

} // namespace plat
