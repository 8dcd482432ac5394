/*
 * Implements the per-instance tracer. IDDTracer calls are converted from BSTRs and handed to the
 * CCoreFace, which edits the stack entries, depth and indent held by the owning connector and
 * forwards to the sink through Send. The sink is created from the registry on Initialize, held in
 * m_sink, and cleared only by DisconnectSink or ReleaseSink. Send and DisconnectSink copy the
 * pointer first, so the sink outlives its own disconnect during a call. Error reports are built
 * only while a sink is connected, and each one appends ReportingTracer's stack.
 */
#include "core/com/TraceConnector.h"

#include "core/automation/AutomationConversions.h"
#include "core/automation/Wrappers.h"
#include "core/processing/LibraryContextInterface.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/registry/Registry.h"

#include <new>
#include <optional>
#include <string>

namespace {

// The class name is read into a buffer of this many bytes, its terminating
// zero included; a longer name is not read at all.
constexpr std::size_t kClassNameBufferBytes = 100;

// The sink's class name from the registry, opening (and so creating) the
// tracer's key; none when the key or the value cannot be read.
std::optional<std::u16string> ConfiguredTraceSinkClass()
{
    // CreateKey runs before GetValue, so after the first attempt the tracer's key exists even when
    // no class is configured.
    plat::CRegistryStore& registry = plat::CRegistry::Machine();
    if (registry.CreateKey(CTraceConnector::kRegistryKey) != plat::ERegistryResult::Ok)
        return std::nullopt;
    plat::CRegistryValue value;
    if (registry.GetValue(CTraceConnector::kRegistryKey, CTraceConnector::kClassNameValue, value)
        != plat::ERegistryResult::Ok)
        return std::nullopt;
    // Only string values are accepted; a number or binary value under ClassName leaves the tracer
    // unconnected.
    if (value.Type() != plat::ERegistryType::String && value.Type() != plat::ERegistryType::ExpandString)
        return std::nullopt;
    std::u16string name = value.Text();
    // With the limit of 100, a 99-character name passes (99 + 1 = 100) and a 100-character one is
    // refused.
    if (name.size() + 1 > kClassNameBufferBytes)
        return std::nullopt;
    return name;
}

// Runs an IDDTracer member that answers a handler result.
template <typename Body>
HRESULT AnswerHandlerResult(i_enumHandlerResult* result, Body&& body)
{
    if (!result)
        return E_POINTER;
    return dtm::Guarded([&] {
        *result = body();
        return S_OK;
    });
}

template <typename T>
HRESULT AnswerValue(LONG* result, T value)
{
    // No Guarded wrapper is used here, since storing a LONG cannot throw.
    if (!result)
        return E_POINTER;
    *result = value;
    return S_OK;
}

} // namespace

const plat::CDispatchTable& CTraceConnector::DispatchTable()
{
    return joinery::DispatchTableOf<CTraceConnector, ITraceSinkCallBack>();
}

void* CTraceConnector::FindInterface(REFIID iid)
{
    // IDDTracer is answered with the CSecondDispatch base; every other IID, ITraceSinkCallBack
    // included, goes to the first dispatch object.
    if (iid == IDDTracer::kIid)
        return static_cast<IDDTracer*>(this);
    return CObject::FindInterface(iid);
}

// m_core holds a reference to this connector and is a member of it, so the face never outlives the
// state it edits.
CTraceConnector::CTraceConnector() : m_core(*this) {}

CTraceConnector::~CTraceConnector() = default;

HRESULT CreateTraceConnector(CTraceConnector** result)
{
    if (!result)
        return E_POINTER;
    *result = new (std::nothrow) CTraceConnector;
    // A failed nothrow new leaves *result null, which becomes E_OUTOFMEMORY instead of an
    // exception.
    return *result ? S_OK : E_OUTOFMEMORY;
}

// ---- the sink ----

void CTraceConnector::ConnectConfiguredSink()
{
    // A connected sink is kept, so a second Initialize does not create another.
    if (m_sink)
        return;
    const std::optional<std::u16string> className = ConfiguredTraceSinkClass();
    if (!className)
        return;
    try {
        plat::CComPtr<ITraceSink> sink;
        if (FAILED(plat::CreateInstanceByName(*className, ITraceSink::kIid, sink.OutVoid())) || !sink)
            return;
        // m_sink is set before SetCallBack so that, if SetCallBack fails, DisconnectSink finds the
        // sink, tells it and clears it.
        m_sink = sink;
        if (FAILED(sink->SetCallBack(static_cast<ITraceSinkCallBack*>(this))))
            DisconnectSink();
    } catch (...) {
        // A throw while the sink is created or wired also ends here; DisconnectSink does nothing
        // if m_sink was never set.
        DisconnectSink();
    }
}

void CTraceConnector::DisconnectSink()
{
    if (m_disconnecting || !m_sink)
        return;
    // The flag stops re-entry: if the sink's Disconnect calls back this connector's Disconnect,
    // the inner DisconnectSink returns at once and the outer call finishes the reset.
    m_disconnecting = true;
    // The local copy keeps the sink alive even if its Disconnect leads to ReleaseSink clearing
    // m_sink.
    const plat::CComPtr<ITraceSink> sink = m_sink;
    try {
        // A throw from the sink is swallowed, so m_sink is still reset and the flag cleared.
        sink->Disconnect();
    } catch (...) {
    }
    m_sink.Reset();
    m_disconnecting = false;
}

template <typename Call>
void CTraceConnector::Send(Call&& call)
{
    // The sink may disconnect itself during the call: it must outlive it.
    const plat::CComPtr<ITraceSink> sink = m_sink;
    if (!sink)
        return;
    try {
        call(*sink.Get());
    } catch (...) {
        DisconnectSink();
    }
}

namespace {

// A sink member that takes a number and a text.
template <HRESULT (ITraceSink::*Member)(LONG, BSTR)>
auto SendNumberAndText(std::int32_t number, const CStrPP& text)
{
    // text is captured by reference, which holds because Send runs the lambda before the statement
    // that built it ends.
    return [number, &text](ITraceSink& sink) {
        // The converted BSTR is held in a CBstr for the length of the sink call.
        const plat::CBstr wide = plat::CBstr::Adopt(TextToBSTR(text));
        (sink.*Member)(number, wide.Get());
    };
}

template <HRESULT (ITraceSink::*Member)(BSTR)>
auto SendText(const CStrPP& text)
{
    return [&text](ITraceSink& sink) {
        const plat::CBstr wide = plat::CBstr::Adopt(TextToBSTR(text));
        (sink.*Member)(wide.Get());
    };
}

} // namespace

ICoreTracer& CTraceConnector::ReportingTracer()
{
    // Falls back to this connector's own core face when there is no library context or it gives no
    // tracer.
    ICoreTracer* tracer = m_libraryContext ? m_libraryContext->getTracer() : nullptr;
    return tracer ? *tracer : m_core;
}

void CTraceConnector::SetLevelEverywhere(std::int32_t level)
{
    // The own level is stored first, so it holds even without a library context; if the context's
    // tracer is m_core, the second store writes the same value.
    m_traceLevel = level;
    if (!m_libraryContext)
        return;
    if (ICoreTracer* tracer = m_libraryContext->getTracer())
        tracer->PutTraceInfoLevel(level);
}

CStrPP CTraceConnector::ObjectText(const CDDPersistent* object) const
{
    // A null object gives the empty text; otherwise the object's ToString is asked at the current
    // trace level.
    return object ? object->ToString(m_traceLevel) : CStrPP();
}

// ---- ICoreTracer ----

void CTraceConnector::CCoreFace::Initialize(ILibraryContext* core)
{
    m_owner.m_libraryContext = core;
    m_owner.ConnectConfiguredSink();
}

void CTraceConnector::CCoreFace::Disconnect()
{
    // The sink is told and dropped before the context is cleared; the stack entries and depth are
    // kept.
    m_owner.DisconnectSink();
    m_owner.m_libraryContext = nullptr;
}

i_enumHandlerResult CTraceConnector::CCoreFace::AddStack(const CStrPP& text)
{
    CTraceConnector& o = m_owner;
    // Worked example from an empty stack: AddStack("A") stores entry "[A\n" with the empty indent
    // and gives depth 1 and indent "."; then AddStack("B") stores ".[B\n" and gives depth 2 and
    // indent "..".
    CStrPP entry = o.m_indent;
    entry << "[" << text << "\n";
    o.m_stackEntries.push_back(std::move(entry));
    ++o.m_depth;
    o.m_indent << ".";
    // Depth is raised before the forward test, so with the default limit of 2 the opening of a
    // third level is not forwarded. The sink gets "[" plus the title, with no indent and no LF.
    if (o.Forwards())
        o.Send(SendNumberAndText<&ITraceSink::StackOpened>(o.m_depth, CStrPP("[") << text));
    return i_ddhrStandard;
}

i_enumHandlerResult CTraceConnector::CCoreFace::TraceStack(const CStrPP& text)
{
    CTraceConnector& o = m_owner;
    // A line traced with no open level is stored nowhere but can still reach the sink. Inside
    // level 2 it is appended to the last entry as "..x\n".
    if (o.m_depth > 0)
        o.m_stackEntries.back() << o.m_indent << text << "\n";
    if (o.Forwards())
        o.Send(SendNumberAndText<&ITraceSink::StackLine>(o.m_depth, text));
    return i_ddhrStandard;
}

i_enumHandlerResult CTraceConnector::CCoreFace::ReleaseStack(const CStrPP& text)
{
    CTraceConnector& o = m_owner;
    // The entry is dropped before the sink call, but the sink still gets the depth of the level
    // being closed, the same number StackOpened sent for it.
    if (o.m_depth > 0)
        o.m_stackEntries.pop_back();
    if (o.Forwards())
        o.Send(SendNumberAndText<&ITraceSink::StackReleased>(o.m_depth, CStrPP("]") << text));
    if (o.m_depth > 0)
        --o.m_depth;
    // The indent is cut back to one "." per remaining level: ".." becomes "." when depth goes from
    // 2 to 1. A release at depth 0 leaves depth 0 and an empty indent.
    o.m_indent = o.m_depth < 1 ? CStrPP() : o.m_indent.Left(o.m_depth);
    return i_ddhrStandard;
}

i_enumHandlerResult CTraceConnector::CCoreFace::TraceText(std::int32_t level, const CStrPP& text)
{
    // Leveled text ignores the forward limit. It is sent whenever a sink exists and the level is
    // at or below m_traceLevel, so with the default of 1, levels 0 and 1 pass and level 2 is
    // dropped.
    if (m_owner.m_sink && level <= m_owner.m_traceLevel)
        m_owner.Send(SendNumberAndText<&ITraceSink::LeveledText>(level, text));
    return i_ddhrStandard;
}

i_enumHandlerResult CTraceConnector::CCoreFace::ObjectError(CDDObject* object, std::int32_t, const CStrPP& message)
{
    CTraceConnector& o = m_owner;
    if (!o.m_sink)
        return i_ddhrStandard;
    // Nothing is built without a sink. The stack shown is ReportingTracer's, which is this one's
    // unless the library context holds another tracer.
    CStrPP text("Object Error: \n");
    text << message << "\n for Object \n" << o.ObjectText(object) << "\n Stack Information \n"
         << o.ReportingTracer().StackInformation();
    o.Send(SendText<&ITraceSink::ObjectError>(text));
    return i_ddhrStandard;
}

i_enumHandlerResult CTraceConnector::CCoreFace::ResponseCodeError(CDDTransactionDef* transaction,
                                                                  CDDResponseCode* responseCode)
{
    CTraceConnector& o = m_owner;
    if (!o.m_sink)
        return i_ddhrStandard;
    CStrPP text("Response Code Error: \n");
    text << o.ObjectText(responseCode) << "\n in \n" << o.ObjectText(transaction) << "\n Stack Information \n"
         << o.ReportingTracer().StackInformation();
    o.Send(SendText<&ITraceSink::ResponseCodeError>(text));
    return i_ddhrStandard;
}

i_enumHandlerResult CTraceConnector::CCoreFace::EvaluationError(const CStrPP& message)
{
    CTraceConnector& o = m_owner;
    if (!o.m_sink)
        return i_ddhrStandard;
    CStrPP text("Evaluation Error: ");
    text << message << "\n Stack Information \n" << o.ReportingTracer().StackInformation();
    o.Send(SendText<&ITraceSink::EvaluationError>(text));
    return i_ddhrStandard;
}

i_enumHandlerResult CTraceConnector::CCoreFace::RuntimeError(std::int32_t number, const CStrPP& source,
                                                             const CStrPP& description)
{
    CTraceConnector& o = m_owner;
    if (!o.m_sink)
        return i_ddhrStandard;
    CStrPP text("Runtime Error #");
    text << CStrPP(static_cast<unsigned int>(number)) << " in " << source << ":\n" << description
         << "\n Stack Information \n" << o.ReportingTracer().StackInformation();
    // Runtime errors go out as leveled text at level -1 through Send directly, so TraceText's
    // m_traceLevel filter does not apply to them.
    o.Send(SendNumberAndText<&ITraceSink::LeveledText>(-1, text));
    return i_ddhrStandard;
}

CStrPP CTraceConnector::CCoreFace::StackInformation()
{
    CStrPP information;
    // Entries are joined in open order, outermost first, and each one already ends in LF.
    for (const CStrPP& entry : m_owner.m_stackEntries)
        information << entry;
    return information;
}

// ---- IDDTracer ----

HRESULT CTraceConnector::AddStack(BSTR text, i_enumHandlerResult* result)
{
    return AnswerHandlerResult(result, [&] { return m_core.AddStack(BSTRToText(text)); });
}

HRESULT CTraceConnector::TraceStack(BSTR text, i_enumHandlerResult* result)
{
    return AnswerHandlerResult(result, [&] { return m_core.TraceStack(BSTRToText(text)); });
}

HRESULT CTraceConnector::ReleaseStack(BSTR text, i_enumHandlerResult* result)
{
    return AnswerHandlerResult(result, [&] { return m_core.ReleaseStack(BSTRToText(text)); });
}

HRESULT CTraceConnector::TraceText(LONG traceLevel, BSTR text, i_enumHandlerResult* result)
{
    return AnswerHandlerResult(result, [&] { return m_core.TraceText(traceLevel, BSTRToText(text)); });
}

HRESULT CTraceConnector::get_TraceInfoLevel(LONG* result)
{
    return AnswerValue(result, m_traceLevel);
}

HRESULT CTraceConnector::put_TraceInfoLevel(LONG value)
{
    return dtm::Guarded([&] {
        SetLevelEverywhere(value);
        return S_OK;
    });
}

HRESULT CTraceConnector::ObjectError(ICDDObject* object, LONG itemIndex, BSTR errorMessage,
                                     i_enumHandlerResult* result)
{
    if (!result)
        return E_POINTER;
    return dtm::Guarded([&] {
        // E_FAIL, with *result untouched, when Unwrap gives no core object for the passed
        // interface.
        CDDObject* wrapped = Unwrap(object);
        if (!wrapped)
            return E_FAIL;
        *result = m_core.ObjectError(wrapped, itemIndex, BSTRToText(errorMessage));
        return S_OK;
    });
}

HRESULT CTraceConnector::ResponseCodeError(ICDDTransactionDef* transaction, ICDDResponseCode* responseCode,
                                           i_enumHandlerResult* result)
{
    if (!result)
        return E_POINTER;
    return dtm::Guarded([&] {
        CDDTransactionDef* wrappedTransaction = Unwrap(transaction);
        CDDResponseCode* wrappedResponseCode = Unwrap(responseCode);
        // Both must unwrap; if either fails the answer is E_FAIL and nothing is reported.
        if (!wrappedTransaction || !wrappedResponseCode)
            return E_FAIL;
        *result = m_core.ResponseCodeError(wrappedTransaction, wrappedResponseCode);
        return S_OK;
    });
}

HRESULT CTraceConnector::EvaluationError(BSTR errorMessage, i_enumHandlerResult* result)
{
    return AnswerHandlerResult(result, [&] { return m_core.EvaluationError(BSTRToText(errorMessage)); });
}

HRESULT CTraceConnector::RuntimeError(LONG number, BSTR source, BSTR description, i_enumHandlerResult* result)
{
    return AnswerHandlerResult(
        result, [&] { return m_core.RuntimeError(number, BSTRToText(source), BSTRToText(description)); });
}

HRESULT CTraceConnector::get_StackInformation(BSTR* result)
{
    if (!result)
        return E_POINTER;
    return dtm::Guarded([&] { return StoreText(result, m_core.StackInformation()); });
}

// ---- ITraceSinkCallBack ----

HRESULT CTraceConnector::get_SinkValue(LONG* result)
{
    return AnswerValue(result, m_sinkValue);
}

HRESULT CTraceConnector::put_SinkValue(LONG value)
{
    // The value is only stored for the sink to read back; nothing else in the connector reads it.
    m_sinkValue = value;
    return S_OK;
}

HRESULT CTraceConnector::get_StackForwardLimit(LONG* result)
{
    return AnswerValue(result, m_stackForwardLimit);
}

HRESULT CTraceConnector::put_StackForwardLimit(LONG value)
{
    // The new limit takes effect at the next stack call through Forwards.
    m_stackForwardLimit = value;
    return S_OK;
}

HRESULT CTraceConnector::get_TraceLevel(LONG* result)
{
    return AnswerValue(result, m_traceLevel);
}

HRESULT CTraceConnector::put_TraceLevel(LONG value)
{
    // Setting the level through the callback acts as the IDDTracer setter does, so the library
    // context's tracer follows too.
    return put_TraceInfoLevel(value);
}

HRESULT CTraceConnector::Disconnect()
{
    // The sink's own request still gets a Disconnect call back, unless it arrives while
    // DisconnectSink is already running.
    DisconnectSink();
    return S_OK;
}

HRESULT CTraceConnector::InterfaceSupportsErrorInfo(REFIID iid)
{
    return iid == ITraceSinkCallBack::kIid || iid == IDDTracer::kIid ? S_OK : S_FALSE;
}
