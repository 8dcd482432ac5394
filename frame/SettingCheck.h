#pragma once
// CSettingCheck: a value of the command line (--set NAME=VALUE) checked
// against its variable in the DTM's core before the DTM goes online, by
// the core's own rules: the name must be a variable of the description,
// written to the device (its write handling) and valid; the value must be
// legal for the variable's type (IsLegalValue: its ranges, enumerators or
// conversion). The value is tried on the copy of the offline variable that
// the processing model hands out; that copy is never stored, so the check
// changes nothing in the DTM.
#include "platform/com/ComPtr.h"

#include <string>

class CDtmCore;
struct ICDDVariable;

class CSettingCheck {
public:
    explicit CSettingCheck(const CDtmCore& core) : m_core(core) {}

    // Throws EParameterError naming the variable and the value when the
    // name is no variable of the description, or one that is read-only or
    // not valid.
    void CheckVariable(const std::string& name, const std::string& value) const;
    // `number`: the value is a number (the parameter holds one), given as
    // decimal text. Throws EParameterError, one line naming the variable,
    // the value and the ranges the variable allows.
    void CheckValue(const std::string& name, const std::string& value, bool number) const;

private:
    // The offline variable of that name; throws as CheckVariable.
    plat::CComPtr<ICDDVariable> Variable(const std::string& name) const;
    // "0..32", the ranges of the variable's type joined by "; "; empty for
    // a type without ranges.
    static std::string AllowedRanges(ICDDVariable& variable);

    const CDtmCore& m_core;
};
