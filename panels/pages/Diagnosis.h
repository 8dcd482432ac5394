#pragma once
// hostpanels::clsDiagnosis ("Hostpanels.clsDiagnosis"): a compare session
// between the offline data sets of two DTMs, offered to outside callers
// (nothing of ours makes one). It serves the public interface _clsDiagnosis
// of the host's class of the same name and keeps what InitCompare gives it
// as that class does; its Compare is its own: the two upload menus must
// list as many items, and each side's variables must find a counterpart of
// the same type kind and value on the other side, "tag" and
// "device_status" left out. The counterpart is the first item whose
// definition equals.
#include "host/documents/CompareSessionObject.h"
#include "platform/com/ClassEntry.h"

namespace hostpanels {

class clsDiagnosis final : public CCompareSessionObject<clsDiagnosis> {
public:
    static constexpr char16_t kProgId[] = u"Hostpanels.clsDiagnosis";

    static const plat::CDispatchTable& DispatchTable();
    static const plat::SClassEntry& ClassEntry();

    // False without both menus or with different item counts; a failing
    // member of the core's objects answers its error.
    HRESULT Compare(VARIANT_BOOL* result) override;

private:
    bool CompareBothWays() const;
};

} // namespace hostpanels
