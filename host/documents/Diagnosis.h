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
#include "host/documents/CompareSessionObject.h"
#include "platform/fdt/DtmEvents.h"

#include <string>
#include <string_view>

class clsDiagnosis final : public CCompareSessionObject<clsDiagnosis> {
public:
    static const plat::CDispatchTable& DispatchTable();

    // The frame's event sink and the system tag of the DTM that reports;
    // null keeps every difference silent.
    void putDtmEvents(IDtmEvents* events, std::u16string reportingSystemTag);

    // False without both menus; a failing member of the core's objects
    // answers its error.
    HRESULT Compare(VARIANT_BOOL* result) override;

private:
    bool CompareMenu(IDDContext* modelA, IDDContext* modelB, ICDDMenu* menuA, ICDDMenu* menuB);
    // The offline variable of the first item of the menu whose definition
    // equals the given one; nothing when there is none.
    plat::CComPtr<ICDDVariable> FindMenuVariable(IDDContext* model, ICDDMenu* menu, ICDDDefinition* definition);
    void Report(std::u16string_view text);

    plat::CComPtr<IDtmEvents> m_events;
    std::u16string m_reportingSystemTag;
};
