#pragma once
// CRecordingTraceSink: an outside trace sink for tests. It records every
// call with its arguments as text ("StackOpened(1, [A)") and holds the
// callback it is given; its script (CCallRecorder::OnCall) may throw from a
// member, as a failing sink would.
//
// CScopedTraceSinkClass registers the class in-process under a class name
// for its lifetime, so that a tracer creates the sink by that name; it keeps
// every sink the class made. When it goes, its sinks let go of their
// callbacks, so that a tracer still connected at the end of a test does not
// keep itself and its sink alive.
#include "platform/com/ClassTable.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"
#include "platform/outside/tracesink/TraceSink.h"
#include "testsupport/CallRecorder.h"

#include <string>
#include <vector>

class CRecordingTraceSink final : public plat::CDispatchObject<CRecordingTraceSink, plat::CPlainRefCount, ITraceSink>,
                                  public CCallRecorder {
public:
    static const plat::CDispatchTable& DispatchTable();

    ITraceSinkCallBack* CallBack() const { return m_callBack.Get(); }

    HRESULT StackOpened(LONG depth, BSTR text) override;
    HRESULT StackReleased(LONG depth, BSTR text) override;
    HRESULT StackLine(LONG depth, BSTR text) override;
    HRESULT LeveledText(LONG level, BSTR text) override;
    HRESULT ObjectError(BSTR text) override;
    HRESULT EvaluationError(BSTR text) override;
    HRESULT ResponseCodeError(BSTR text) override;
    // Answers the script's "SetCallBack" number as its HRESULT (S_OK at first).
    HRESULT SetCallBack(ITraceSinkCallBack* callBack) override;
    // Lets go of the callback.
    HRESULT Disconnect() override;

    // Lets go of the callback without a call, as a sink going away would.
    void DropCallBack() { m_callBack.Reset(); }

private:
    plat::CComPtr<ITraceSinkCallBack> m_callBack;
};

class CScopedTraceSinkClass {
public:
    static constexpr const char16_t* kClassName = u"Test.RecordingTraceSink";

    CScopedTraceSinkClass();
    ~CScopedTraceSinkClass();
    CScopedTraceSinkClass(const CScopedTraceSinkClass&) = delete;
    CScopedTraceSinkClass& operator=(const CScopedTraceSinkClass&) = delete;

    // The sinks made so far, oldest first.
    const std::vector<plat::CComPtr<CRecordingTraceSink>>& Made() const { return m_made; }
    // The newest sink; null when none was made.
    CRecordingTraceSink* Last() const { return m_made.empty() ? nullptr : m_made.back().Get(); }
    // Runs on every sink as it is made, before the tracer sees it.
    void OnMake(std::function<void(CRecordingTraceSink&)> prepare) { m_prepare = std::move(prepare); }

private:
    static HRESULT Create(REFIID iid, void** object);

    DWORD m_cookie = 0;
    std::vector<plat::CComPtr<CRecordingTraceSink>> m_made;
    std::function<void(CRecordingTraceSink&)> m_prepare;
};
