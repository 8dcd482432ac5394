// CMenuItemWrapper: ICDDMenuItem over one entry of a menu page: its texts,
// qualification flags, definition and the object it may hold.
#include "core/automation/DescribedMembers.h"
#include "core/automation/ItemObjectMembers.h"

namespace {

class CMenuItemWrapper final
    : public CDescribedMembers<CItemObjectMembers<CPlainWrapper<CMenuItemWrapper, ICDDMenuItem>>> {
public:
    explicit CMenuItemWrapper(CDDMenuItem* item) : CDescribedMembers(item) {}

    HRESULT CompareToCDDMenuItem(ICDDMenuItem* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDMenuItem& theirs) { return *Wrapped() == theirs; });
    }

    // A flag outside the enumeration is clear.
    HRESULT get_Qualification(i_enumDDMenuItemQualificationType flag, VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] {
            return dtm::EnumeratedBit(flag, i_ddmiqTMax, [&] {
                return Wrapped()->getQualification(static_cast<enumDDMenuItemQualificationType>(flag));
            });
        });
    }

    // Only the kinds a menu item may name. The item would store a refused
    // definition before refusing it, so the kind is tested first and the
    // item stays as it was.
    HRESULT put_Definition(ICDDDefinition* value) override
    {
        return dtm::WithUnwrapped(value, [&](const CDDDefinition& definition) {
            if (!CDDMenuItem::IsItemKind(definition.getKind()))
                return E_FAIL;
            Wrapped()->putDefinition(definition);
            return S_OK;
        });
    }

    HRESULT get_QualificationObject(ICDDBitArray** result) override
    {
        return dtm::GetWrapped(result, Binding(), [&] { return Wrapped()->getQualificationObject(); });
    }
};

} // namespace

ICDDMenuItem* WrapCDDMenuItem(CDDMenuItem* object, const SWrapBinding& binding)
{
    return MakeWrapper<CMenuItemWrapper>(object, binding);
}
