#pragma once
// PBDeviceStatus: the device's state of health as FDT status entries, read
// through the core of one device instance. The device's two diagnosis
// variables are those that the physical block's block-addressed commands
// of index 13 and 14 read (the first data item of the reply of transaction
// 0); the second is read only when the first has its highest bit set.
//
// Each set bit of a diagnosis variable is graded by the status classes its
// description gives it: an error class (tested first) writes an entry and
// grades "error", a warning class writes no entry and grades at least
// "warning", any other bit writes an entry and leaves the grade. The flag is
// "ok", "warning" or "error"; a diagnosis variable that reports an error
// code, and an online state of no device or wrong device, make it "error".
//
// Nothing here fails towards its caller: a failure ends the reading with
// the entries and flag built so far. It traces its steps through the core's
// tracer, each line starting "PBDeviceStatus: ".
#include "core/com/ContextInterfaces.h"
#include "host/documents/XmlConverter.h"
#include "platform/com/ComPtr.h"

#include <cstdint>
#include <string>
#include <string_view>

class PBDeviceStatus {
public:
    static constexpr std::int32_t kFirstDiagnosisIndex = 13;
    static constexpr std::int32_t kSecondDiagnosisIndex = 14;
    static constexpr char16_t kOk[] = u"ok";
    static constexpr char16_t kWarning[] = u"warning";
    static constexpr char16_t kError[] = u"error";

    // The fdt:EnumeratorEntry elements of the device's diagnosis, one after
    // the other (possibly none); `statusFlag` receives the flag.
    std::u16string GetCurrentDeviceStatus(IDDContext* mContext, std::u16string& statusFlag);

    // The entries of one diagnosis variable, `statusFlag` set from its bits;
    // a variable that is no bit enumeration gives none and leaves the flag.
    // Failures of the variable's objects raise EHostError.
    std::u16string ExamineVariable(ICDDVariable* variable, std::u16string& statusFlag) const;

private:
    std::int32_t GetOnlineState(IDDContext* context) const;
    plat::CComPtr<ICDDVariable> ReadStatusVariable(IDDContext* context, std::int32_t index) const;
    plat::CComPtr<ICDDDefinition> FindStatusVariableDefinition(IDDContext* context, std::int32_t index) const;
    void AppendEnumeratorEntry(std::u16string& entries, ICDDBitEnumerator* bit) const;
    void WriteTrace(IDDContext* context, std::u16string_view text) const;

    clsXmlConverter m_converter;
};
