/*
 * Builds a CDDArgumentList from variable and value arguments, puts it into a CDDProgram and checks
 * a guarded copy against it. The copy's text form is written before that check. The copy, not
 * Program1, is round-tripped and filed.
 */
#include "core/model/DDProgram.h"

#include "core/model/DDArgumentList.h"
#include "core/selftest/SelfTestReport.h"

namespace {

// Returns an argument holding only a variable definition with the given number and name.
CDDArgument ProgramVariableArgument(std::int32_t id, const char* name)
{
    CDDArgument argument;
    argument.putVariableDef(CDDDefinition(id, name, ddoKVariableDef));
    return argument;
}

// Returns an argument holding only a value, wrapped in CDDCommonVariant.
CDDArgument ProgramValueArgument(int value)
{
    CDDArgument argument;
    argument.putValue(CDDCommonVariant(value));
    return argument;
}

} // namespace

bool CDDProgram::TestObject(std::ostream& stream)
{
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H62, "Testing CDDProgram ...");
    CDDProgram program1(CDDDefinition(1, "Test1", ddoKProgramDef));
    CDDArgumentList list;
    list.Add(ProgramVariableArgument(1, "Var1"));
    list.Add(ProgramValueArgument(100));
    list.Add(ProgramVariableArgument(2, "Var3"));
    // After the three Adds, this sets index 1 of the list to a value argument of 400.
    list.putItem(1, ProgramValueArgument(400));
    report.GuardedStep("Program1.putArguments(List)", [&] { program1.putArguments(list); });

    std::unique_ptr<CDDProgram> program2 = report.CopyStep("Program2 = new CDDProgram(Program1)", program1);
    report.WriteTextForm("Program2", *program2);
    report.CheckEqualObjects(program1, *program2);
    report.SerializationSection(*program2);
    WriteTestXml(*program2, "program_test_xml.xml");
    report.ReleaseStep("Program2", program2);
    return true;
}
