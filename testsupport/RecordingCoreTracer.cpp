/*
 * Test double for the tracer. Plain calls are recorded directly. The stack, trace and error
 * reports all go through Report, which records them and answers with a scripted handler result
 * under the report's own name. PutTraceInfoLevel remembers the level as GetTraceInfoLevel's
 * fallback.
 */
#include "testsupport/RecordingCoreTracer.h"

#include <utility>

// Arguments and objects are taken by value and moved into the record; objects defaults to empty
// for reports that carry no pointer.
i_enumHandlerResult CRecordingCoreTracer::Report(const char* name, std::vector<std::string> arguments,
                                                 std::vector<void*> objects)
{
    Record(name, std::move(arguments), std::move(objects));
    // The same name keys both the record and the scripted answer, which is read as an integer and
    // cast, with i_ddhrStandard as the fallback.
    return static_cast<i_enumHandlerResult>(NextInt(name, i_ddhrStandard));
}

void CRecordingCoreTracer::Initialize(ILibraryContext* core)
{
    Record("Initialize", {ObjectArg(core)}, {core});
}

bool CRecordingCoreTracer::QueryDisconnect()
{
    Record("QueryDisconnect", {});
    return NextBool("QueryDisconnect", true);
}

void CRecordingCoreTracer::Disconnect()
{
    Record("Disconnect", {});
}

std::int32_t CRecordingCoreTracer::GetTraceInfoLevel()
{
    Record("GetTraceInfoLevel", {});
    // Falls back to the level last put, 1 until PutTraceInfoLevel is called.
    return NextInt("GetTraceInfoLevel", m_level);
}

void CRecordingCoreTracer::PutTraceInfoLevel(std::int32_t level)
{
    Record("PutTraceInfoLevel", {NumberArg(level)});
    m_level = level;
}

i_enumHandlerResult CRecordingCoreTracer::AddStack(const CStrPP& text)
{
    return Report("AddStack", {TextArg(text)});
}

i_enumHandlerResult CRecordingCoreTracer::TraceStack(const CStrPP& text)
{
    return Report("TraceStack", {TextArg(text)});
}

i_enumHandlerResult CRecordingCoreTracer::ReleaseStack(const CStrPP& text)
{
    return Report("ReleaseStack", {TextArg(text)});
}

i_enumHandlerResult CRecordingCoreTracer::TraceText(std::int32_t level, const CStrPP& text)
{
    return Report("TraceText", {NumberArg(level), TextArg(text)});
}

i_enumHandlerResult CRecordingCoreTracer::ObjectError(CDDObject* object, std::int32_t item, const CStrPP& message)
{
    return Report("ObjectError", {ObjectArg(object), NumberArg(item), TextArg(message)}, {object});
}

i_enumHandlerResult CRecordingCoreTracer::ResponseCodeError(CDDTransactionDef* transaction,
                                                            CDDResponseCode* responseCode)
{
    // Both pointers are kept as objects, transaction first.
    return Report("ResponseCodeError", {ObjectArg(transaction), ObjectArg(responseCode)},
                  {transaction, responseCode});
}

i_enumHandlerResult CRecordingCoreTracer::EvaluationError(const CStrPP& message)
{
    return Report("EvaluationError", {TextArg(message)});
}

i_enumHandlerResult CRecordingCoreTracer::RuntimeError(std::int32_t number, const CStrPP& source,
                                                       const CStrPP& description)
{
    return Report("RuntimeError", {NumberArg(number), TextArg(source), TextArg(description)});
}

CStrPP CRecordingCoreTracer::StackInformation()
{
    Record("StackInformation", {});
    // Falls back to an empty string; the scripted text reaches CStrPP as a zero-terminated char
    // pointer.
    return CStrPP(NextText("StackInformation", std::string()).c_str());
}

bool CRecordingCoreTracer::IsConnected()
{
    Record("IsConnected", {});
    // Falls back to false, so the tracer reads as not connected unless the script says otherwise.
    return NextBool("IsConnected", false);
}
