/*
 * Checks that an argument holding a variable definition survives assignment and copy construction
 * unchanged, then serializes the copy.
 */
#include "core/model/DDArgument.h"

#include "core/selftest/SelfTestReport.h"

bool CDDArgument::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    CDDArgument arg2;
    report.GuardedStep(R"(Arg2.putVariableDef(CDDDefinition(1, "test_var", ddoKVariableDef)))",
                       [&] { arg2.putVariableDef(CDDDefinition(1, "test_var", ddoKVariableDef)); });
    CDDArgument arg3;
    report.AssignStep("Arg3 = Arg2", arg3, arg2);
    report.CheckEqualObjects(arg2, arg3);
    const std::unique_ptr<CDDArgument> arg4 = report.CopyStep("Arg4 = new CDDArgument(Arg2)", arg2);
    report.CheckEqualObjects(arg2, *arg4);
    report.SerializationSection(*arg4);
    return true;
}
