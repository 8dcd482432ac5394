#pragma once
// CLateBoundDouble: a stand-in for the widget library's objects in the
// page module's tests, called by name as the page calls the real ones. It
// has every member a caller names, unless refused: a property put stores
// the value (an indexed one per index) and is journaled ("ValueType=4",
// "ValueNames(0)=\"Low\"", "Tag=<object>"); a get answers what was stored
// (Empty before). A member may instead answer through a function of its
// arguments, or fail with a code.
#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CLateBoundDouble final : public plat::CComObject<plat::CPlainRefCount, IDispatch> {
public:
    using Answer = std::function<plat::CVariant(const std::vector<plat::CVariant>& arguments)>;

    static plat::CComPtr<CLateBoundDouble> Create();

    // Stored without a journal line.
    void Set(std::u16string_view name, plat::CVariant value);
    void SetObject(std::u16string_view name, IDispatch* object);
    plat::CVariant Value(std::u16string_view name) const;
    plat::CVariant Indexed(std::u16string_view name, int index) const;
    void AnswerWith(std::u16string_view name, Answer answer);
    void Fail(std::u16string_view name, HRESULT code);
    void Refuse(std::u16string_view name);

    const std::vector<std::string>& Journal() const { return m_journal; }
    void ClearJournal() { m_journal.clear(); }
    // The journal lines that put this member.
    std::vector<std::string> PutsOf(std::u16string_view name) const;

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** typeInfo) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override;

private:
    static std::u16string Key(std::u16string_view name);
    static std::u16string IndexedKey(std::u16string_view name, const plat::CVariant& index);
    DISPID IdOf(std::u16string_view name);
    void Put(const std::u16string& name, std::vector<plat::CVariant> arguments);

    std::vector<std::u16string> m_names;
    std::map<std::u16string, plat::CVariant> m_values;
    std::map<std::u16string, Answer> m_answers;
    std::map<std::u16string, HRESULT> m_failures;
    std::vector<std::u16string> m_refused;
    std::vector<std::string> m_journal;
};

// The value as a journal shows it: 12, "text", Null, Empty, <object>, True.
std::string JournalText(const VARIANT& value);
