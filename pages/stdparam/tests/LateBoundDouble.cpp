/*
 * Implements the late-bound test double: an IDispatch that hands out a DISPID for any name on
 * demand and routes Invoke to a preset failure, a stored value or an answer function. Names match
 * case-insensitively through Key, and an indexed property lives under "name(n)" once its index is
 * coerced to a 32-bit integer. Puts through Invoke both store and journal the value, while Set
 * only stores, so the journal lists only what the code under test wrote.
 */
#include "pages/stdparam/tests/LateBoundDouble.h"

#include "platform/base/CodePage.h"
#include "platform/com/ComErrors.h"
#include "platform/com/VbConvert.h"

#include <algorithm>

namespace {

std::string Utf8(std::u16string_view text)
{
    return plat::Utf16ToUtf8(text);
}

} // namespace

// Strings are quoted so that "12" as text differs from 12 as a number; other scalar types go
// through VbCStr and show "?" when that fails.
std::string JournalText(const VARIANT& value)
{
    switch (value.vt) {
    case VT_EMPTY:
        return "Empty";
    case VT_NULL:
        return "Null";
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return "<object>";
    case VT_BSTR:
        return "\"" + Utf8(plat::BstrView(value.bstrVal)) + "\"";
    default: {
        std::u16string text;
        return SUCCEEDED(plat::VbCStr(value, text)) ? Utf8(text) : "?";
    }
    }
}

plat::CComPtr<CLateBoundDouble> CLateBoundDouble::Create()
{
    return plat::CreateComObject<CLateBoundDouble>();
}

// Only ASCII capitals fold, so "ValueText" and "valuetext" share an entry while other letters
// compare exactly.
std::u16string CLateBoundDouble::Key(std::u16string_view name)
{
    std::u16string key(name);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; });
    return key;
}

std::u16string CLateBoundDouble::IndexedKey(std::u16string_view name, const plat::CVariant& index)
{
    plat::CVariant number(index);
    number.ChangeType(VT_I4);
    return Key(name) + u"(" + plat::Utf8ToUtf16(std::to_string(number.lVal)) + u")";
}

void CLateBoundDouble::Set(std::u16string_view name, plat::CVariant value)
{
    m_values[Key(name)] = std::move(value);
}

void CLateBoundDouble::SetObject(std::u16string_view name, IDispatch* object)
{
    Set(name, plat::CVariant(object));
}

plat::CVariant CLateBoundDouble::Value(std::u16string_view name) const
{
    const auto found = m_values.find(Key(name));
    return found == m_values.end() ? plat::CVariant() : found->second;
}

plat::CVariant CLateBoundDouble::Indexed(std::u16string_view name, int index) const
{
    const auto found = m_values.find(IndexedKey(name, plat::CVariant(index)));
    return found == m_values.end() ? plat::CVariant() : found->second;
}

void CLateBoundDouble::AnswerWith(std::u16string_view name, Answer answer)
{
    m_answers[Key(name)] = std::move(answer);
}

void CLateBoundDouble::Fail(std::u16string_view name, HRESULT code)
{
    m_failures[Key(name)] = code;
}

// Refused names are checked only in GetIDsOfNames, so an ID handed out earlier still invokes.
void CLateBoundDouble::Refuse(std::u16string_view name)
{
    m_refused.push_back(Key(name));
}

std::vector<std::string> CLateBoundDouble::PutsOf(std::u16string_view name) const
{
    // Journal lines use the spelling under which the name first got its ID, so this prefix match,
    // unlike the other lookups, is case-sensitive.
    const std::string prefix = Utf8(name);
    std::vector<std::string> puts;
    for (const std::string& line : m_journal)
        if (line.starts_with(prefix + "=") || line.starts_with(prefix + "("))
            puts.push_back(line);
    return puts;
}

HRESULT CLateBoundDouble::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CLateBoundDouble::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

// IDs are 1-based positions in m_names; a name seen before in any case keeps its ID and a new one
// is appended, so IDs never change.
DISPID CLateBoundDouble::IdOf(std::u16string_view name)
{
    const std::u16string key = Key(name);
    const auto found =
        std::find_if(m_names.begin(), m_names.end(), [&](const std::u16string& known) { return Key(known) == key; });
    if (found != m_names.end())
        return static_cast<DISPID>(found - m_names.begin()) + 1;
    m_names.emplace_back(name);
    return static_cast<DISPID>(m_names.size());
}

HRESULT CLateBoundDouble::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (!names || !ids || count != 1)
        return E_INVALIDARG;
    const std::u16string key = Key(names[0]);
    if (std::find(m_refused.begin(), m_refused.end(), key) != m_refused.end()) {
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    ids[0] = IdOf(names[0]);
    return S_OK;
}

// The last argument is the value and the first of any others is the index, so a put of ValueNames
// with 0 and "Low" stores under "valuenames(0)" and journals ValueNames(0)="Low".
void CLateBoundDouble::Put(const std::u16string& name, std::vector<plat::CVariant> arguments)
{
    plat::CVariant value = std::move(arguments.back());
    arguments.pop_back();
    std::string line = Utf8(name);
    std::u16string key = Key(name);
    if (!arguments.empty()) {
        key = IndexedKey(name, arguments.front());
        line += "(" + JournalText(arguments.front()) + ")";
    }
    m_journal.push_back(line + "=" + JournalText(value));
    m_values[key] = std::move(value);
}

HRESULT CLateBoundDouble::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                 UINT*)
{
    // A failure set for the name is returned before anything is stored or answered, for gets and
    // puts alike.
    if (id < 1 || static_cast<std::size_t>(id) > m_names.size() || !params)
        return DISP_E_MEMBERNOTFOUND;
    const std::u16string& name = m_names[static_cast<std::size_t>(id) - 1];
    const std::u16string key = Key(name);
    if (const auto failure = m_failures.find(key); failure != m_failures.end())
        return failure->second;
    // The arguments in declared order.
    std::vector<plat::CVariant> arguments;
    // rgvarg holds the arguments last first, hence the walk from the end.
    for (UINT i = params->cArgs; i > 0; --i)
        arguments.emplace_back(params->rgvarg[i - 1]);
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        if (arguments.empty())
            return DISP_E_BADPARAMCOUNT;
        Put(name, std::move(arguments));
        return S_OK;
    }
    plat::CVariant answer;
    // An answer function wins over stored values; without one, an argument selects the indexed
    // entry, so Item with 3 reads "item(3)".
    if (const auto function = m_answers.find(key); function != m_answers.end())
        answer = function->second(arguments);
    else if (arguments.empty())
        answer = Value(key);
    else
        answer = Value(IndexedKey(key, arguments.front()));
    // With no result pointer, the answer is dropped.
    if (result)
        answer.Detach(result);
    return S_OK;
}
