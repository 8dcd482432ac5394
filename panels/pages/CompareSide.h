#pragma once
// CCompareSide: one side of a comparison, a core context and the menu whose
// variables it lists, and the ways the compare page and the compare
// session reach those variables in the context's offline store.
//
// An item takes part when it names a variable other than "tag"; the
// session also leaves "device_status" out. A variable is looked up as the
// offline store holds it, and read through the processing model when the
// store has it without a type yet. Every failing member of the core's
// objects raises EHostError.
#include "core/automation/WrapperInterfaces.h"
#include "core/com/ContextInterfaces.h"
#include "platform/com/ComPtr.h"

#include <string>
#include <string_view>
#include <vector>

namespace hostpanels {

enum class EComparedItems { WithDeviceStatus, WithoutDeviceStatus };

class CCompareSide {
public:
    CCompareSide(IDDContext* context, ICDDMenu* menu) : m_context(context), m_menu(menu) {}

    IDDContext* Context() const { return m_context.Get(); }
    ICDDMenu* Menu() const { return m_menu.Get(); }

    // The menu's items that take part, in menu order.
    std::vector<plat::CComPtr<ICDDMenuItem>> ComparedItems(EComparedItems which) const;
    // The offline variable of a taking part item.
    plat::CComPtr<ICDDVariable> LookUpVariable(ICDDMenuItem* item) const;
    // The variable of the first taking part item named `name` (case-sensitive); null when none is.
    plat::CComPtr<ICDDVariable> FindVariableByName(std::u16string_view name) const;
    // The offline variable of the first item whose definition equals
    // `definition`; null when none does or its object cannot be read.
    plat::CComPtr<ICDDVariable> Counterpart(ICDDDefinition* definition) const;

    static std::u16string NameOf(ICDDVariable* variable);

private:
    plat::CComPtr<ICDDVariable> ReadOfflineObject(ICDDDefinition* definition) const;

    plat::CComPtr<IDDContext> m_context;
    plat::CComPtr<ICDDMenu> m_menu;
};

} // namespace hostpanels
