#pragma once
// An owner's end of a KVXAsynchronizer timer and signal object: creates the
// object by class id, connects the owner's handlers to its events, and at
// its own end stops the timer and disconnects, so that no event reaches an
// owner that is gone. Header-only: the sink is an object of the owner's
// module.
//
//   plat::CAsynchronizerClient m_async;
//   m_async.Create([this](const VARIANT&) { OnSignal(); }, [this] { OnTimer(); });
//   m_async->StartTimer(1000);
#include "platform/com/ClassTable.h"
#include "platform/com/ComObject.h"
#include "platform/outside/asynchronizer/Asynchronizer.h"

#include <functional>
#include <utility>

namespace plat {

class CAsynchronizerClient {
public:
    using SignalHandler = std::function<void(const VARIANT& data)>;
    using TimerHandler = std::function<void()>;

    CAsynchronizerClient() = default;
    ~CAsynchronizerClient() { Release(); }
    CAsynchronizerClient(const CAsynchronizerClient&) = delete;
    CAsynchronizerClient& operator=(const CAsynchronizerClient&) = delete;

    // REGDB_E_CLASSNOTREG when the component is not registered; any object
    // held before is released first.
    HRESULT Create(SignalHandler onSignal, TimerHandler onTimer)
    {
        Release();
        CComPtr<IKVXAsynchronizer> object;
        HRESULT hr = CoCreateInstance(CLSID_KVXAsynchronizer, nullptr, CLSCTX_INPROC_SERVER, IKVXAsynchronizer::kIid,
                                      object.OutVoid());
        if (FAILED(hr))
            return hr;
        CComPtr<IKVXAsynchronizerEventSource> source;
        hr = object->QueryInterface(IKVXAsynchronizerEventSource::kIid, source.OutVoid());
        if (FAILED(hr))
            return hr;
        CComPtr<CSink> sink = CreateComObject<CSink>(std::move(onSignal), std::move(onTimer));
        if (!sink)
            return E_OUTOFMEMORY;
        hr = source->Advise(sink.Get());
        if (FAILED(hr))
            return hr;
        m_object = std::move(object);
        m_source = std::move(source);
        m_sink = std::move(sink);
        return S_OK;
    }

    // Stops the timer, disconnects the handlers and drops the object.
    void Release()
    {
        if (m_sink)
            m_sink->Disconnect();
        if (m_object)
            m_object->StopTimer();
        if (m_source)
            m_source->Unadvise();
        m_source.Reset();
        m_object.Reset();
        m_sink.Reset();
    }

    explicit operator bool() const { return static_cast<bool>(m_object); }
    IKVXAsynchronizer* operator->() const { return m_object.Get(); }
    IKVXAsynchronizer* Get() const { return m_object.Get(); }

private:
    class CSink final : public CComObject<CPlainRefCount, IKVXAsynchronizerEvents> {
    public:
        CSink(SignalHandler onSignal, TimerHandler onTimer)
            : m_onSignal(std::move(onSignal)), m_onTimer(std::move(onTimer)) {}

        HRESULT SignalEvent(VARIANT* data) override
        {
            // The handler may release the client, and with it this sink's handlers.
            CComPtr<CSink> keep(this);
            const SignalHandler handler = m_onSignal;
            if (handler && data)
                handler(*data);
            return S_OK;
        }
        HRESULT TimerEvent() override
        {
            CComPtr<CSink> keep(this);
            const TimerHandler handler = m_onTimer;
            if (handler)
                handler();
            return S_OK;
        }
        void Disconnect()
        {
            m_onSignal = nullptr;
            m_onTimer = nullptr;
        }

    private:
        SignalHandler m_onSignal;
        TimerHandler m_onTimer;
    };

    CComPtr<IKVXAsynchronizer> m_object;
    CComPtr<IKVXAsynchronizerEventSource> m_source;
    CComPtr<CSink> m_sink;
};

} // namespace plat
