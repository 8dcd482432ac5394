#pragma once
// hostpanels::clsDiagnosis ("Hostpanels.clsDiagnosis"): a compare session
// between the offline data sets of two DTMs, offered to outside callers
// (nothing of ours makes one). It serves the host's public interface
// _clsDiagnosis and keeps what InitCompare gives it as the host's class
// does; its Compare is its own: the two upload menus must list as many
// items, and each side's variables must find a counterpart of the same
// type kind and value on the other side, "tag" and "device_status" left
// out. The counterpart is the first item whose definition equals.
#include "host/documents/Diagnosis.h"
#include "platform/com/ClassEntry.h"

#include <string>

namespace hostpanels {

class clsDiagnosis final : public plat::CDispatchObject<clsDiagnosis, plat::CPlainRefCount, _clsDiagnosis> {
public:
    static constexpr char16_t kProgId[] = u"Hostpanels.clsDiagnosis";

    static const plat::CDispatchTable& DispatchTable();
    static const plat::SClassEntry& ClassEntry();

    HRESULT get_SystemTag(BSTR* result) override;
    // False without both menus or with different item counts; a failing
    // member of the core's objects answers its error.
    HRESULT Compare(VARIANT_BOOL* result) override;
    HRESULT InitCompare(BSTR systemTag, IDDContext* componentModel1, IDDContext* componentModel2,
                        ICDDMenu* uploadVariableMenu1, ICDDMenu* uploadVariableMenu2) override;
    HRESULT ReleaseCompare() override;
    HRESULT get_ComponentModel(LONG index, IDDContext** result) override;
    HRESULT get_UploadMenu(LONG index, ICDDMenu** result) override;

private:
    bool CompareBothWays() const;

    std::u16string m_systemTag;
    plat::CComPtr<ICDDMenu> m_uploadMenu1;
    plat::CComPtr<ICDDMenu> m_uploadMenu2;
    plat::CComPtr<IDDContext> m_componentModel1;
    plat::CComPtr<IDDContext> m_componentModel2;
};

} // namespace hostpanels
