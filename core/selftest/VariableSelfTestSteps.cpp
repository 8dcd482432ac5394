/*
 * Applies the build steps for the test variable, each through GuardedStep with its own step text.
 * The type comes first: unsigned kind, size 2, range number 3 with bounds on entries 0 to 2,
 * scaling and formats. Then come the variable's own attribute, availability, unit and handling
 * settings.
 */
#include "core/selftest/VariableSelfTestSteps.h"

#include "core/model/DDVariable.h"
#include "core/selftest/SelfTestReport.h"

namespace selftest {

void BuildTestVariable(CSelfTestReport& report, CDDVariable& var1)
{
    // The type is the variable's own part, changed in place.
    const auto type = [&] { return var1.getTypeInfo(); };
    // The type is fetched anew inside each step, so every step acts on what getTypeInfo returns at
    // that moment.
    report.GuardedStep("Type->putKind(ddvTUnsigned)", [&] { type()->putKind(ddvTUnsigned); });
    report.GuardedStep("Type->putSize(2)", [&] { type()->putSize(2); });
    // The entries get uneven bounds: entry 0 only a maximum, entry 1 only a minimum, and entry 2
    // both.
    report.GuardedStep("Type->putMaxRangeNo(3)", [&] { type()->putMaxRangeNo(3); });
    report.GuardedStep("Type->putMaxValues(0, CDDCommonVariant(500))",
                       [&] { type()->putMaxValues(0, CDDCommonVariant(500)); });
    report.GuardedStep("Type->putMinValues(1, CDDCommonVariant(5))",
                       [&] { type()->putMinValues(1, CDDCommonVariant(5)); });
    // Entry 2's bounds differ by 0.0001, a narrow range at 123.4567.
    report.GuardedStep("Type->putMinValues(2, CDDCommonVariant(123.4567))",
                       [&] { type()->putMinValues(2, CDDCommonVariant(123.4567)); });
    report.GuardedStep("Type->putMaxValues(2, CDDCommonVariant(123.4568))",
                       [&] { type()->putMaxValues(2, CDDCommonVariant(123.4568)); });
    report.GuardedStep("Type->putScalingFactor(1.2)", [&] { type()->putScalingFactor(1.2); });
    report.GuardedStep(R"(Type->putDisplayFormat("%d"))", [&] { type()->putDisplayFormat("%d"); });
    report.GuardedStep(R"(Type->putEditFormat("%f"))", [&] { type()->putEditFormat("%f"); });
    report.GuardedStep("Var1.putAttributesAvailable(true)", [&] { var1.putAttributesAvailable(true); });
    report.GuardedStep("Var1.putAvailability(1)", [&] { var1.putAvailability(1); });
    report.GuardedStep("Var1.putAvailablePlain(true)", [&] { var1.putAvailablePlain(true); });
    report.GuardedStep(R"(Var1.putConstantUnit("mm"))", [&] { var1.putConstantUnit("mm"); });
    // Write is cleared and read is set, in that order.
    report.GuardedStep("Var1.putHandling(ddvhTWrite, false)", [&] { var1.putHandling(ddvhTWrite, false); });
    report.GuardedStep("Var1.putHandling(ddvhTRead, true)", [&] { var1.putHandling(ddvhTRead, true); });
}

} // namespace selftest
