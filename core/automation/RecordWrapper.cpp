// CRecordWrapper: ICDDRecord over a RECORD: its texts, its members in order
// and its response codes.
#include "core/automation/ObjectMembers.h"

namespace {

// Only ICDDRecord's own members are written here; the ICDDObject members come from CObjectMembers,
// which receives the CDDRecord that Wrapped() later returns.
class CRecordWrapper final : public CObjectMembers<CRecordWrapper, ICDDRecord> {
public:
    explicit CRecordWrapper(CDDRecord* record) : CObjectMembers(record) {}

    HRESULT CompareToCDDRecord(ICDDRecord* other, VARIANT_BOOL* result) override
    {
        // Two records are equal when CDDRecord's operator== says so; the lambda gets the record
        // behind `other`, and dtm::CompareWrapped stores the answer in `result`.
        return dtm::CompareWrapped(other, result, [&](const CDDRecord& theirs) { return *Wrapped() == theirs; });
    }

    HRESULT get_Label(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getLabel(); });
    }

    HRESULT get_Help(BSTR* result) override
    {
        return dtm::GetText(result, [&] { return Wrapped()->getHelp(); });
    }

    HRESULT get_Members(ICDDMemberList** result) override
    {
        // The member list is wrapped with this wrapper's Binding(), so it is made under the same
        // registry and owner as the record's wrapper.
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getMembers(); });
    }

    HRESULT get_ResponseCodes(ICDDResponseCodeSpecifier** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getResponseCodes(); });
    }
};

} // namespace

ICDDRecord* WrapCDDRecord(CDDRecord* object, const SWrapBinding& binding)
{
    return MakeWrapper<CRecordWrapper>(object, binding);
}
