#pragma once
// KVXArray ("Fieldwidgets.KVXArray"): the library's empty public control
// for array values. Its read-only properties FlexGrid and TextBox answer no
// object; it does nothing on creation, resize or termination, and the row
// never makes one (an array row keeps its values in clsKVXArray).
#include "platform/com/ClassEntry.h"
#include "platform/ui/host/UserControl.h"

class CKVXArray final : public plat::CUserControl<CKVXArray> {
public:
    static constexpr char16_t kProgId[] = u"Fieldwidgets.KVXArray";

    static const plat::CDispatchTable& DispatchTable();
    static plat::SClassEntry ClassEntry();
};
