#pragma once
// BSTR: a counted UTF-16 string. The byte length sits in the four bytes
// before the first character and a zero character follows the text. A null
// BSTR reads as the empty text everywhere, yet stays distinguishable from an
// allocated empty one. Live BSTRs are counted for the tests.
#include "platform/com/WinTypes.h"

#include <string>
#include <string_view>

BSTR SysAllocString(const OLECHAR* text);
// `length` characters from `text`; a null `text` leaves them uninitialised.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// `length` bytes; an odd byte count is kept exactly.
BSTR SysAllocStringByteLen(const char* bytes, UINT length);
// Replace *target with a copy; FALSE when memory runs out (*target kept).
BOOL SysReAllocString(BSTR* target, const OLECHAR* text);
BOOL SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

namespace plat {

long LiveBstrs();

// The characters of a BSTR; empty for null.
inline std::u16string_view BstrView(BSTR text)
{
    return text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view();
}

BSTR AllocBstr(std::u16string_view text);
// Through the system's ANSI code page (Windows-1252).
BSTR AllocBstrFromAnsi(std::string_view text);
std::string BstrToAnsi(BSTR text);

// Owns one BSTR (which may be null).
class CBstr {
public:
    CBstr() = default;
    explicit CBstr(std::u16string_view text) : m_text(AllocBstr(text)) {}
    explicit CBstr(const char16_t* text) : m_text(SysAllocString(text)) {}
    CBstr(const CBstr& other) : m_text(other.m_text ? AllocBstr(other.View()) : nullptr) {}
    CBstr(CBstr&& other) noexcept : m_text(other.Detach()) {}
    ~CBstr() { SysFreeString(m_text); }
    CBstr& operator=(CBstr other) noexcept
    {
        std::swap(m_text, other.m_text);
        return *this;
    }

    static CBstr Adopt(BSTR text)
    {
        CBstr result;
        result.m_text = text;
        return result;
    }
    static CBstr FromAnsi(std::string_view text) { return Adopt(AllocBstrFromAnsi(text)); }

    BSTR Get() const { return m_text; }
    // Frees what is held and gives the slot for an out argument.
    BSTR* Out()
    {
        SysFreeString(m_text);
        m_text = nullptr;
        return &m_text;
    }
    [[nodiscard]] BSTR Detach()
    {
        BSTR text = m_text;
        m_text = nullptr;
        return text;
    }
    // A new copy for the caller's out argument.
    BSTR Copy() const { return m_text ? AllocBstr(View()) : nullptr; }

    bool IsNull() const { return m_text == nullptr; }
    std::u16string_view View() const { return BstrView(m_text); }
    std::u16string Text() const { return std::u16string(View()); }
    std::string Ansi() const { return BstrToAnsi(m_text); }

private:
    BSTR m_text = nullptr;
};

} // namespace plat
