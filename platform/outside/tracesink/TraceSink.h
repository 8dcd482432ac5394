#pragma once
// The interfaces of the outside trace sink: ITraceSink, which the sink
// implements and the core's tracer feeds, and ITraceSinkCallBack, which the
// tracer hands the sink so that the sink can set the trace level and the
// number of forwarded stack levels, and can disconnect itself. The tracer
// creates the sink by the class name read from the registry; nothing here
// runs without one.
#include "platform/joinery/InterfaceDispatch.h"

struct ITraceSinkCallBack : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("B81E2D51-A40D-4B7E-930C-369351A86F50");
    using Base = IDispatch;

    // A value the sink sets and reads back; the tracer keeps it for the sink.
    virtual HRESULT get_SinkValue(LONG* result) = 0;
    virtual HRESULT put_SinkValue(LONG value) = 0;
    // Stack operations reach the sink only up to this depth.
    virtual HRESULT get_StackForwardLimit(LONG* result) = 0;
    virtual HRESULT put_StackForwardLimit(LONG value) = 0;
    virtual HRESULT get_TraceLevel(LONG* result) = 0;
    virtual HRESULT put_TraceLevel(LONG value) = 0;
    virtual HRESULT Disconnect() = 0;

protected:
    ~ITraceSinkCallBack() = default;
};

struct ITraceSink : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("6DBE34B6-EF4E-40AB-8E14-3817B87EE6F0");
    using Base = IDispatch;

    virtual HRESULT StackOpened(LONG depth, BSTR text) = 0;
    virtual HRESULT StackReleased(LONG depth, BSTR text) = 0;
    virtual HRESULT StackLine(LONG depth, BSTR text) = 0;
    virtual HRESULT LeveledText(LONG level, BSTR text) = 0;
    virtual HRESULT ObjectError(BSTR text) = 0;
    virtual HRESULT EvaluationError(BSTR text) = 0;
    virtual HRESULT ResponseCodeError(BSTR text) = 0;
    virtual HRESULT SetCallBack(ITraceSinkCallBack* callBack) = 0;
    virtual HRESULT Disconnect() = 0;

protected:
    ~ITraceSink() = default;
};

template <>
struct joinery::SDispatchOf<ITraceSinkCallBack> {
    static constexpr std::u16string_view kName = u"ITraceSinkCallBack";
    static CMemberList<ITraceSinkCallBack> Members();
};

template <>
struct joinery::SDispatchOf<ITraceSink> {
    static constexpr std::u16string_view kName = u"ITraceSink";
    static CMemberList<ITraceSink> Members();
};
