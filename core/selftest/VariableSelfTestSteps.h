#pragma once
// The sixteen reported build steps of the variable that the variable and the
// variable-item self-tests share: its type (unsigned, two bytes, four range
// entries, scaling, formats), availability, unit and handling.
class CDDVariable;
class CSelfTestReport;

namespace selftest {

void BuildTestVariable(CSelfTestReport& report, CDDVariable& var1);

} // namespace selftest
