#pragma once
// CTraceConnector: the tracer of one device instance. It keeps the trace
// stack (one entry per open level: "[" + title, then the lines traced at
// that level, each indented by one "." per open level and ended by LF) and
// passes stack operations, leveled texts and error reports on to an outside
// trace sink (ITraceSink), created by the class name that the registry
// value "ClassName" under SOFTWARE\Kavex\EDD\Tracer names. Without a sink
// the stack is kept and nothing leaves the process.
//
// Three faces: ICoreTracer (Core()) for the library context, the method
// trace and the error handler; IDDTracer for the host and the panels;
// ITraceSinkCallBack, handed to the sink so that it can set the trace level
// and the stack forward limit and disconnect itself. ICoreTracer is a face
// of its own because its Disconnect and the callback's share a signature.
//
// A sink that throws is dropped; the caller never sees the failure.
#include "platform/joinery/SecondDispatch.h"
#include "core/com/TracerInterfaces.h"
#include "core/processing/CoreTracer.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/RefCount.h"

#include <cstdint>
#include <vector>

class CTraceConnector final
    : public plat::CDispatchObject<CTraceConnector, plat::CPlainRefCount, ITraceSinkCallBack, ISupportErrorInfo>,
      public joinery::CSecondDispatch<CTraceConnector, IDDTracer> {
    using CObject = plat::CDispatchObject<CTraceConnector, plat::CPlainRefCount, ITraceSinkCallBack, ISupportErrorInfo>;

public:
    static constexpr const char16_t* kRegistryKey = u"SOFTWARE\\Kavex\\EDD\\Tracer";
    static constexpr const char16_t* kClassNameValue = u"ClassName";

    // Out of line, so that the module lock counted is always the core's.
    CTraceConnector();
    ~CTraceConnector() override;

    static const plat::CDispatchTable& DispatchTable();

    ICoreTracer& Core() { return m_core; }
    // Lets go of the sink without telling it (the tracer's owner is going).
    void ReleaseSink() { m_sink.Reset(); }

    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    // IDDTracer
    HRESULT AddStack(BSTR text, i_enumHandlerResult* result) override;
    HRESULT TraceStack(BSTR text, i_enumHandlerResult* result) override;
    HRESULT ReleaseStack(BSTR text, i_enumHandlerResult* result) override;
    HRESULT TraceText(LONG traceLevel, BSTR text, i_enumHandlerResult* result) override;
    HRESULT get_TraceInfoLevel(LONG* result) override;
    HRESULT put_TraceInfoLevel(LONG value) override;
    HRESULT ObjectError(ICDDObject* object, LONG itemIndex, BSTR errorMessage, i_enumHandlerResult* result) override;
    HRESULT ResponseCodeError(ICDDTransactionDef* transaction, ICDDResponseCode* responseCode,
                              i_enumHandlerResult* result) override;
    HRESULT EvaluationError(BSTR errorMessage, i_enumHandlerResult* result) override;
    HRESULT RuntimeError(LONG number, BSTR source, BSTR description, i_enumHandlerResult* result) override;
    HRESULT get_StackInformation(BSTR* result) override;

    // ITraceSinkCallBack
    HRESULT get_SinkValue(LONG* result) override;
    HRESULT put_SinkValue(LONG value) override;
    HRESULT get_StackForwardLimit(LONG* result) override;
    HRESULT put_StackForwardLimit(LONG value) override;
    HRESULT get_TraceLevel(LONG* result) override;
    HRESULT put_TraceLevel(LONG value) override;
    HRESULT Disconnect() override;

    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

private:
    void* FindInterface(REFIID iid) override;

    // The tracer proper, as the core sees it.
    class CCoreFace final : public ICoreTracer {
    public:
        explicit CCoreFace(CTraceConnector& owner) : m_owner(owner) {}

        void Initialize(ILibraryContext* core) override;
        bool QueryDisconnect() override { return true; }
        void Disconnect() override;
        std::int32_t GetTraceInfoLevel() override { return m_owner.m_traceLevel; }
        void PutTraceInfoLevel(std::int32_t level) override { m_owner.m_traceLevel = level; }
        i_enumHandlerResult AddStack(const CStrPP& text) override;
        i_enumHandlerResult TraceStack(const CStrPP& text) override;
        i_enumHandlerResult ReleaseStack(const CStrPP& text) override;
        i_enumHandlerResult TraceText(std::int32_t level, const CStrPP& text) override;
        i_enumHandlerResult ObjectError(CDDObject* object, std::int32_t item, const CStrPP& message) override;
        i_enumHandlerResult ResponseCodeError(CDDTransactionDef* transaction, CDDResponseCode* responseCode) override;
        i_enumHandlerResult EvaluationError(const CStrPP& message) override;
        i_enumHandlerResult RuntimeError(std::int32_t number, const CStrPP& source,
                                         const CStrPP& description) override;
        CStrPP StackInformation() override;
        bool IsConnected() override { return m_owner.m_sink.Get() != nullptr; }

    private:
        CTraceConnector& m_owner;
    };

    void ConnectConfiguredSink();
    // Tells the sink and lets go of it; a disconnect that re-enters from
    // the sink does nothing.
    void DisconnectSink();
    // Runs one call to the sink while connected; a sink that throws is
    // disconnected.
    template <typename Call>
    void Send(Call&& call);
    bool Forwards() const { return m_sink.Get() && m_depth <= m_stackForwardLimit; }
    // The library context's tracer (normally this one), whose stack the
    // error reports show.
    ICoreTracer& ReportingTracer();
    // Passes a level set by a client on to the library context's tracer.
    void SetLevelEverywhere(std::int32_t level);
    // What a debug text shows of an object, at the trace level.
    CStrPP ObjectText(const CDDPersistent* object) const;

    std::int32_t m_traceLevel = 1;
    std::int32_t m_sinkValue = 1;
    std::int32_t m_stackForwardLimit = 2;
    std::int32_t m_depth = 0;
    ILibraryContext* m_libraryContext = nullptr;
    plat::CComPtr<ITraceSink> m_sink;
    bool m_disconnecting = false;
    CStrPP m_indent;
    // The entry of level n at index n - 1.
    std::vector<CStrPP> m_stackEntries;
    CCoreFace m_core;
};

// A new tracer with no reference taken (the Context adds its own);
// E_OUTOFMEMORY when it cannot be made.
HRESULT CreateTraceConnector(CTraceConnector** result);
