#include "core/values/DDCommonVariant.h"

#include "core/selftest/SelfTestReport.h"
#include "core/values/DDVariantOperators.h"

#include <memory>
#include <ostream>

// The value's own self-test has no header and no guarded steps: its text
// forms, three round trips through the binary form and a chain of compound
// operators whose result types follow the operator table.
bool CDDCommonVariant::TestObject(std::ostream& stream)
{
    constexpr int kLevel = 15;
    CSelfTestReport report(stream);
    const CDDCommonVariant var1(1);
    const CDDCommonVariant var2("Variable 2");
    const CDDCommonVariant var3(2.0f);
    CDDCommonVariant var4(20);
    const CDDCommonVariant var5(123.4567);
    const CDDCommonVariant var6(123.5567);
    stream << "Var1: " << var1.ToString(kLevel) << std::endl;
    stream << "Var2: " << var2.ToString(kLevel) << std::endl;
    stream << "Var3: " << var3.ToString(kLevel) << std::endl;
    stream << "Var4: " << var4.ToString(kLevel) << std::endl;
    stream << "Var5: " << var5.ToString(kLevel) << std::endl;
    stream << "Var6: " << var6.ToString(kLevel) << std::endl;

    const auto copy6 = std::make_unique<CDDCommonVariant>(var6);
    report.SerializationSection(*copy6);
    const auto copy5 = std::make_unique<CDDCommonVariant>(var5);
    report.SerializationSection(*copy5);
    const auto copy2 = std::make_unique<CDDCommonVariant>(var2);
    report.SerializationSection(*copy2);

    // Each line starts from the result of the line before.
    const auto compound = [&](const char* sign, const auto& operation) {
        stream << "Var4(" << var4.ToString(kLevel) << ") " << sign << " Var5(" << var5.ToString(kLevel) << ")";
        operation();
        stream << " = Var4(" << var4.ToString(kLevel) << ")" << std::endl;
    };
    compound("+=", [&] { var4 += var5; });
    compound("*=", [&] { var4 *= var5; });
    compound("/=", [&] { var4 /= var5; });
    compound("-=", [&] { var4 -= var5; });
    return true;
}
