#pragma once
// The entries of a list box or combo box: text and item data, with the
// current selection (-1 for none), kept valid as entries come and go. The
// messages' answers (index, count, LB_ERR/CB_ERR as -1) come from here.
#include "platform/ui/WindowTypes.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace plat {

// The requests on entries that list boxes and combo boxes share, each
// control naming them by its own LB_ or CB_ message.
enum class EListRequest { Erase, Clear, Count, Selection, Select, Text, TextLength, Data, SetData };

// A control's own message for a request.
struct SListRequestMessage {
    UINT message;
    EListRequest request;
};

class CListItems {
public:
    static constexpr LRESULT kError = -1;

    LRESULT Count() const { return static_cast<LRESULT>(m_items.size()); }
    LRESULT Selection() const { return m_selection; }
    bool IsIndex(WPARAM index) const { return index < m_items.size(); }

    // At the end for an index of -1; the index, or kError past the end.
    LRESULT Insert(WPARAM index, std::u16string text);
    // The count left, or kError.
    LRESULT Erase(WPARAM index);
    void Clear();
    // -1 (or any index outside) clears the selection and answers kError; else the index.
    LRESULT Select(WPARAM index);

    LRESULT TextLength(WPARAM index) const;
    // Copies the text with its terminating zero; the length, or kError.
    LRESULT CopyText(WPARAM index, LPARAM buffer) const;
    const std::u16string& Text(WPARAM index) const { return m_items[index].text; }
    LRESULT Data(WPARAM index) const;
    LRESULT SetData(WPARAM index, LPARAM data);
    // Answers a request as the message does (wParam an index, lParam a text buffer or item data).
    LRESULT Answer(EListRequest request, WPARAM wParam, LPARAM lParam);
    // The request a message names in the control's table; none for other messages.
    static std::optional<EListRequest> RequestOf(UINT message, std::span<const SListRequestMessage> table);
    static bool Changes(EListRequest request)
    {
        return request == EListRequest::Erase || request == EListRequest::Clear || request == EListRequest::Select;
    }
    // The entry an arrow key, Home, End, Page Up or Page Down (`pageRows` at a time) chooses, before
    // clamping to the entries; none for other keys.
    std::optional<LRESULT> IndexForKey(int key, LRESULT pageRows) const;
    // The first entry after `from` (wrapping) whose text starts with the letter, ignoring ASCII case; -1 for none.
    LRESULT FindByFirstLetter(LRESULT from, char16_t letter) const;

private:
    struct SItem {
        std::u16string text;
        LPARAM data = 0;
    };
    std::vector<SItem> m_items;
    LRESULT m_selection = kError;
};

} // namespace plat
