/*
 * Records every trace sink call through CCallRecorder, with its arguments turned into text, and
 * answers S_OK, except for SetCallBack, whose answer comes from the script. CScopedTraceSinkClass
 * registers a creation function in-process for as long as it lives. The static Create reaches the
 * live class object through a file-level pointer, so only one class object may exist at a time.
 * Create makes a sink, runs the OnMake preparation on it, keeps it in m_made and then hands out
 * the asked interface. Destruction drops each made sink's callback before revoking the
 * registration.
 */
#include "testsupport/RecordingTraceSink.h"

#include "platform/com/Bstr.h"

#include <cassert>

namespace {

// Turns the BSTR into narrow text through plat::BstrToAnsi, so text arguments are recorded as
// std::string next to the number arguments.
std::string SinkTextArg(BSTR text)
{
    return plat::BstrToAnsi(text);
}

// Set by the constructor and cleared by the destructor; while it is null, Create answers E_FAIL.
CScopedTraceSinkClass* g_activeSinkClass = nullptr;

} // namespace

const plat::CDispatchTable& CRecordingTraceSink::DispatchTable()
{
    return joinery::DispatchTableOf<CRecordingTraceSink, ITraceSink>();
}

HRESULT CRecordingTraceSink::StackOpened(LONG depth, BSTR text)
{
    Record("StackOpened", {NumberArg(depth), SinkTextArg(text)});
    return S_OK;
}

HRESULT CRecordingTraceSink::StackReleased(LONG depth, BSTR text)
{
    Record("StackReleased", {NumberArg(depth), SinkTextArg(text)});
    return S_OK;
}

HRESULT CRecordingTraceSink::StackLine(LONG depth, BSTR text)
{
    Record("StackLine", {NumberArg(depth), SinkTextArg(text)});
    return S_OK;
}

HRESULT CRecordingTraceSink::LeveledText(LONG level, BSTR text)
{
    Record("LeveledText", {NumberArg(level), SinkTextArg(text)});
    return S_OK;
}

HRESULT CRecordingTraceSink::ObjectError(BSTR text)
{
    Record("ObjectError", {SinkTextArg(text)});
    return S_OK;
}

HRESULT CRecordingTraceSink::EvaluationError(BSTR text)
{
    Record("EvaluationError", {SinkTextArg(text)});
    return S_OK;
}

HRESULT CRecordingTraceSink::ResponseCodeError(BSTR text)
{
    Record("ResponseCodeError", {SinkTextArg(text)});
    return S_OK;
}

HRESULT CRecordingTraceSink::SetCallBack(ITraceSinkCallBack* callBack)
{
    Record("SetCallBack", {ObjectArg(callBack)}, {callBack});
    m_callBack = callBack;
    // NextInt takes the script's next number for "SetCallBack", or S_OK when none is queued; the
    // callback above is kept even when the scripted answer is a failure code.
    return static_cast<HRESULT>(NextInt("SetCallBack", S_OK));
}

HRESULT CRecordingTraceSink::Disconnect()
{
    Record("Disconnect", {});
    m_callBack.Reset();
    return S_OK;
}

CScopedTraceSinkClass::CScopedTraceSinkClass()
{
    // The assert only checks debug builds; a second live object would overwrite the pointer that
    // Create uses.
    assert(!g_activeSinkClass && "one recording sink class at a time");
    g_activeSinkClass = this;
    m_cookie = plat::CClassTable::RegisterInProcess({.clsid = plat::MakeGuid("5B0F6C1E-7A43-4D2B-9C61-0E8F3A2D4B17"),
                                                     .progId = kClassName,
                                                     .create = &CScopedTraceSinkClass::Create});
}

CScopedTraceSinkClass::~CScopedTraceSinkClass()
{
    // The sinks stay alive in m_made until the vector goes, but they no longer hold their
    // callbacks.
    for (const plat::CComPtr<CRecordingTraceSink>& sink : m_made)
        sink->DropCallBack();
    plat::CClassTable::RevokeInProcess(m_cookie);
    g_activeSinkClass = nullptr;
}

HRESULT CScopedTraceSinkClass::Create(REFIID iid, void** object)
{
    // *object is cleared first, so each failure path below leaves the caller with null.
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!g_activeSinkClass)
        return E_FAIL;
    plat::CComPtr<CRecordingTraceSink> sink = plat::CreateComObject<CRecordingTraceSink>();
    if (!sink)
        return E_OUTOFMEMORY;
    // The preparation runs before QueryInterface, so whoever asked for the sink only ever sees a
    // prepared one.
    if (g_activeSinkClass->m_prepare)
        g_activeSinkClass->m_prepare(*sink.Get());
    // The sink is kept before QueryInterface, so it shows in Made() even when the asked interface
    // is refused.
    g_activeSinkClass->m_made.push_back(sink);
    return sink->QueryInterface(iid, object);
}
