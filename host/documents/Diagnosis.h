#pragma once
// clsDiagnosis: one open comparison of two DTMs' offline data sets, the
// host's public class behind IDtmDiagnosis::Compare. It keeps the two core
// contexts and the menu of each whose variables are compared, and the other
// DTM's system tag. Compare walks the first menu against the second, then
// the second against the first, and stops at the first difference: a
// variable without an offline object, two valid values that differ, or a
// value valid on one side only. Variables that only one menu holds are
// passed over; two invalid values count as equal.
//
// With an event sink set (the business object sets one when the per-DTM
// setting "CompareShowWrongVariables" is on), the difference is reported
// to the frame as the text of a message; without one nothing is reported.
#include "core/com/ContextInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/fdt/DtmEvents.h"
#include "platform/joinery/InterfaceDeclaration.h"

#include <string>
#include <string_view>

// The public interface, shared with the panels' compare session of the
// same name; index 0 of ComponentModel and UploadMenu gives the first
// member, 1 the second, any other nothing.
#define clsDiagnosis_MEMBERS(X) \
    X(GET, SystemTag, 0x68030002, (BSTR* result)) \
    X(CALL, Compare, 0x60030005, (VARIANT_BOOL* result)) \
    X(CALL, InitCompare, 0x60030006, (BSTR SystemTag, IDDContext* ComponentModel1, IDDContext* ComponentModel2, \
                                      ICDDMenu* UploadVariableMenu1, ICDDMenu* UploadVariableMenu2)) \
    X(CALL, ReleaseCompare, 0x60030007, ()) \
    X(GET, ComponentModel, 0x68030001, (LONG index, IDDContext** result)) \
    X(GET, UploadMenu, 0x68030000, (LONG index, ICDDMenu** result))

// Not fixed by a document of ours: the public interface's identifier.
DTM_DECLARE_INTERFACE(_clsDiagnosis, IDispatch, "6B0E53D2-4C7A-4F0B-9E2D-51A7C3E8D914", clsDiagnosis_MEMBERS)
DTM_DECLARE_DISPATCH(_clsDiagnosis, IDispatch, clsDiagnosis_MEMBERS)

class clsDiagnosis final : public plat::CDispatchObject<clsDiagnosis, plat::CPlainRefCount, _clsDiagnosis> {
public:
    static const plat::CDispatchTable& DispatchTable();

    // The frame's event sink and the system tag of the DTM that reports;
    // null keeps every difference silent.
    void putDtmEvents(IDtmEvents* events, std::u16string reportingSystemTag);

    HRESULT get_SystemTag(BSTR* result) override;
    // False without both menus; a failing member of the core's objects
    // answers its error.
    HRESULT Compare(VARIANT_BOOL* result) override;
    HRESULT InitCompare(BSTR systemTag, IDDContext* componentModel1, IDDContext* componentModel2,
                        ICDDMenu* uploadVariableMenu1, ICDDMenu* uploadVariableMenu2) override;
    HRESULT ReleaseCompare() override;
    HRESULT get_ComponentModel(LONG index, IDDContext** result) override;
    HRESULT get_UploadMenu(LONG index, ICDDMenu** result) override;

private:
    bool CompareMenu(IDDContext* modelA, IDDContext* modelB, ICDDMenu* menuA, ICDDMenu* menuB);
    // The offline variable of the first item of the menu whose definition
    // equals the given one; nothing when there is none.
    plat::CComPtr<ICDDVariable> FindMenuVariable(IDDContext* model, ICDDMenu* menu, ICDDDefinition* definition);
    void Report(std::u16string_view text);

    plat::CComPtr<ICDDMenu> m_uploadMenu1;
    plat::CComPtr<ICDDMenu> m_uploadMenu2;
    plat::CComPtr<IDDContext> m_componentModel1;
    plat::CComPtr<IDDContext> m_componentModel2;
    std::u16string m_systemTag;
    plat::CComPtr<IDtmEvents> m_events;
    std::u16string m_reportingSystemTag;
};
