#pragma once
// CPRXAxApartment: the SDK manager's module apartment. Some SDK modules must
// not live on the manager's thread (their configuration entry asks for an
// apartment of their own); they are created on this apartment's worker
// thread, which has a loop of its own, and the manager reaches them only
// through posting proxies (platform/joinery/PostingProxy.h): every call of
// the manager on the module runs on the worker, and every call of the
// module on what the manager hands it (the manager itself, status objects,
// identities) runs on the manager's thread. One apartment serves any
// number of creations while its worker runs and keeps the last module.
//
// The wait of every crossing call, the creation's included, is bounded by
// the "Timeout" setting of HKLM\SOFTWARE\Kavex\PB (60000 ms when missing or
// not above 0). A worker that does not end within a stop's time-out is
// left to end on its own once its current call returns; its calls into the
// manager's thread answer RPC_E_DISCONNECTED from then on.
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/joinery/PostingProxy.h"
#include "platform/loop/Apartment.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class CPRXAxApartment {
public:
    static constexpr std::uint32_t kStartTimeoutMs = 120000;
    // The stops of the destructor, when the owner did not stop the worker.
    static constexpr std::uint32_t kDestroyStopMs = 5000;
    static constexpr std::uint32_t kFinalStopMs = 3000;
    // StartApartment's answer while a worker runs.
    static constexpr HRESULT kAlreadyRunning = 1;
    // StopApartment's answers.
    static constexpr LONG kStoppedInTime = 0;
    static constexpr LONG kNotStopped = 1;
    // The count Release leaves on an object it is destroying.
    static constexpr LONG kDestroyingCount = 42;
    static constexpr char kTimeoutKey[] = "SOFTWARE\\Kavex\\PB";

    CPRXAxApartment() = default;
    CPRXAxApartment(const CPRXAxApartment&) = delete;
    CPRXAxApartment& operator=(const CPRXAxApartment&) = delete;
    // Stops a running worker (kDestroyStopMs) and, should it still run,
    // again (kFinalStopMs).
    virtual ~CPRXAxApartment();

    virtual ULONG AddRef();
    // At 0 the count is set to kDestroyingCount, the final-release hook
    // runs and the object is destroyed.
    virtual ULONG Release();
    virtual void FinalRelease() { }

    // kAlreadyRunning while a worker runs; S_OK when a new worker is ready
    // within kStartTimeoutMs; E_FAIL otherwise.
    HRESULT StartApartment();
    // E_ACCESSDENIED without a worker; E_POINTER without an output;
    // E_INVALIDARG for a null or empty ProgID, an output not null on entry,
    // or a creation still running on the worker. The module of the ProgID
    // made on the worker and handed back as a proxy (S_OK); E_FAIL when the
    // ProgID is unknown, the creation failed, the worker has gone or did
    // not answer in time (a module it makes later is released there).
    HRESULT CreateModule(BSTR progId, IUnknown** module);
    // Cuts the module kept from its clients (every proxy of it answers
    // RPC_E_DISCONNECTED from then on) and releases it; E_FAIL without a
    // module or a worker.
    HRESULT DisconnectModule();
    // Releases the module kept and ends the worker: kNotStopped without a
    // worker, or when the worker did not end within `timeoutMs`;
    // kStoppedInTime otherwise.
    LONG StopApartment(std::uint32_t timeoutMs);

    bool IsRunning() const { return m_worker.IsRunning(); }
    // The worker's loop; null without a worker.
    std::shared_ptr<plat::CEventLoop> WorkerLoop() const { return m_worker.Loop(); }

private:
    // A creation's answer, written on the worker. A module made after its
    // caller gave up waiting is let go at once.
    struct SCreation {
        std::atomic<bool> running{false};
        std::mutex mutex;
        bool abandoned = false;
        HRESULT result = E_FAIL;
        plat::CComPtr<IUnknown> module;
    };

    static std::uint32_t CallTimeoutMs();
    // The worker's start: a single-threaded apartment.
    static bool StartStaThreadFunction();
    static void EndStaThreadFunction();
    static void OnCreateModule(SCreation& creation, const std::u16string& progId, const joinery::SPostingLink& link);
    static void OnDisconnectModule(std::atomic<bool>& moduleCut);
    bool CreationRunning() const { return m_creation && m_creation->running; }

    LONG m_refCount = 0;
    plat::CApartment m_worker;
    std::shared_ptr<joinery::SPostingChannel> m_channel;
    std::shared_ptr<SCreation> m_creation;
    // The last module, as the owner's thread holds it, and its cut.
    plat::CComPtr<IUnknown> m_module;
    std::shared_ptr<std::atomic<bool>> m_moduleCut;
};
