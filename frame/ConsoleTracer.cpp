/*
 * Implements the core's tracer for the console. AddStack opens a level titled by its text,
 * TraceStack records lines under the innermost level, and ReleaseStack closes that level, so
 * StackInformation can list the open levels with their lines. Every trace and error report goes
 * through Print, which writes only in verbose mode and indents two spaces per open level.
 */
#include "frame/ConsoleTracer.h"

#include "core/model/DDObject.h"
#include "core/model/DDResponseCode.h"
#include "frame/ConsoleText.h"

#include <ostream>

namespace {

std::string NameOf(const CDDObject* object)
{
    const CDDDefinition* definition = object ? object->getcDefinition() : nullptr;
    return definition ? ConsoleText(definition->getName()) : std::string("(no object)");
}

} // namespace

void CConsoleTracer::Print(const std::string& line)
{
    if (m_verbose)
        m_out << "  [trace] " << std::string(2 * m_stack.size(), ' ') << line << "\n";
}

i_enumHandlerResult CConsoleTracer::AddStack(const CStrPP& text)
{
    // Printed before the push, so the title is indented at its parent's depth and its own lines
    // one step deeper.
    Print(ConsoleText(text));
    m_stack.push_back({ConsoleText(text), {}});
    return i_ddhrStandard;
}

i_enumHandlerResult CConsoleTracer::TraceStack(const CStrPP& text)
{
    // A line traced while no level is open is printed but kept nowhere.
    if (!m_stack.empty())
        m_stack.back().lines.push_back(ConsoleText(text));
    Print(ConsoleText(text));
    return i_ddhrStandard;
}

i_enumHandlerResult CConsoleTracer::ReleaseStack(const CStrPP&)
{
    // The text is ignored: the innermost level closes whatever it says, and a release with no open
    // level does nothing.
    if (!m_stack.empty())
        m_stack.pop_back();
    return i_ddhrStandard;
}

i_enumHandlerResult CConsoleTracer::TraceText(std::int32_t level, const CStrPP& text)
{
    // Only levels at or below the one set by PutTraceInfoLevel print; with the default 0, a
    // level-1 text is dropped.
    if (level <= m_level)
        Print(ConsoleText(text));
    return i_ddhrStandard;
}

i_enumHandlerResult CConsoleTracer::ObjectError(CDDObject* object, std::int32_t item, const CStrPP& message)
{
    Print("object error " + std::to_string(item) + " on " + NameOf(object) + ": " + ConsoleText(message));
    return i_ddhrStandard;
}

i_enumHandlerResult CConsoleTracer::ResponseCodeError(CDDTransactionDef*, CDDResponseCode* responseCode)
{
    Print("response code: " + (responseCode ? ConsoleText(responseCode->getDescription()) : std::string("(none)")));
    return i_ddhrStandard;
}

i_enumHandlerResult CConsoleTracer::EvaluationError(const CStrPP& message)
{
    Print("evaluation error: " + ConsoleText(message));
    return i_ddhrStandard;
}

i_enumHandlerResult CConsoleTracer::RuntimeError(std::int32_t number, const CStrPP& source,
                                                 const CStrPP& description)
{
    Print("run-time error " + std::to_string(number) + " in " + ConsoleText(source) + ": " +
          ConsoleText(description));
    return i_ddhrStandard;
}

CStrPP CConsoleTracer::StackInformation()
{
    CStrPP information;
    for (const SLevel& level : m_stack) {
        information << level.title.c_str() << "\n";
        for (const std::string& line : level.lines)
            information << "  " << line.c_str() << "\n";
    }
    return information;
}
