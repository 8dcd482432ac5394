/*
 * Runs COM modules on a worker single-threaded apartment and hands them to the owner's thread as
 * posting proxies. StartApartment starts the worker and builds the channel whose time-out bounds
 * the crossing calls; CreateModule posts the creation to the worker and waits; DisconnectModule
 * and StopApartment cut the kept module. The creation record, the cut flag and the channel are
 * held by shared_ptr, so a worker outliving the caller's wait writes into live objects.
 */
#include "sdk/PRXAxApartment.h"

#include "platform/com/ClassTable.h"
#include "platform/registry/Registry.h"

#include <string>

CPRXAxApartment::~CPRXAxApartment()
{
    StopApartment(kDestroyStopMs);
    m_worker.Stop(kFinalStopMs);
}

ULONG CPRXAxApartment::AddRef()
{
    return static_cast<ULONG>(++m_refCount);
}

ULONG CPRXAxApartment::Release()
{
    const LONG count = --m_refCount;
    if (count == 0) {
        // The count is set non-zero before FinalRelease, so an AddRef and Release pair inside the
        // hook cannot reach 0 again and delete twice.
        m_refCount = kDestroyingCount;
        FinalRelease();
        delete this;
    }
    return static_cast<ULONG>(count);
}

// As the host's communication reads it.
std::uint32_t CPRXAxApartment::CallTimeoutMs()
{
    const auto value = plat::CRegistry::ReadMachineDWord(kTimeoutKey, "Timeout");
    // A missing value, or one that casts to zero or a negative int, falls back to the channel's
    // default.
    const auto timeout = static_cast<std::int32_t>(value.value_or(0));
    return timeout > 0 ? static_cast<std::uint32_t>(timeout) : joinery::SPostingChannel::kDefaultTimeoutMs;
}

bool CPRXAxApartment::StartStaThreadFunction()
{
    if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return true;
    CoUninitialize();
    return false;
}

void CPRXAxApartment::EndStaThreadFunction()
{
    CoUninitialize();
}

HRESULT CPRXAxApartment::StartApartment()
{
    if (m_worker.IsRunning())
        return kAlreadyRunning;
    switch (m_worker.Start(&StartStaThreadFunction, &EndStaThreadFunction, kStartTimeoutMs)) {
    case plat::EStartResult::Started:
        // A fresh channel per start, so a channel cut by an earlier stop is not reused.
        m_channel = std::make_shared<joinery::SPostingChannel>(CallTimeoutMs());
        return S_OK;
    case plat::EStartResult::AlreadyRunning:
        return kAlreadyRunning;
    case plat::EStartResult::Failed:
        break;
    }
    return E_FAIL;
}

HRESULT CPRXAxApartment::CreateModule(BSTR progId, IUnknown** module)
{
    if (!m_worker.IsRunning())
        return E_ACCESSDENIED;
    if (!module)
        return E_POINTER;
    if (SysStringLen(progId) == 0 || *module || CreationRunning())
        return E_INVALIDARG;
    // Each creation gets its own answer record and cut flag; the lambda holds them by shared_ptr,
    // so the worker can still write after this call gives up.
    const auto creation = std::make_shared<SCreation>();
    const auto moduleCut = std::make_shared<std::atomic<bool>>(false);
    const joinery::SPostingLink link{m_worker.Loop(), m_channel, moduleCut};
    const std::u16string name(plat::BstrView(progId));
    // Kept so that CreationRunning refuses a second creation while this one still runs on the
    // worker.
    m_creation = creation;
    const plat::ECallResult answer =
        m_worker.Call([creation, name, link] { OnCreateModule(*creation, name, link); }, m_channel->timeoutMs);
    if (answer != plat::ECallResult::Done) {
        // Under the mutex, a worker finishing now sees abandoned and keeps its module out of the
        // record, or a module it stored already is let go here.
        std::lock_guard<std::mutex> lock(creation->mutex);
        creation->abandoned = true;
        creation->module = nullptr;
        return E_FAIL;
    }
    if (FAILED(creation->result))
        return E_FAIL;
    // The proxy made on the worker is taken onto this thread; the record's reference is dropped
    // right after.
    plat::CComPtr<IUnknown> received = joinery::ReceiveOnThread(creation->module.Get(), IID_IUnknown);
    creation->module = nullptr;
    if (!received)
        return E_FAIL;
    m_module = received;
    m_moduleCut = moduleCut;
    *module = received.Detach();
    return S_OK;
}

// The worker's own reference goes with the creation; the proxy keeps the
// module alive for the caller.
void CPRXAxApartment::OnCreateModule(SCreation& creation, const std::u16string& progId,
                                     const joinery::SPostingLink& link)
{
    // Set on the worker while the creation runs, read by CreationRunning on the owner's thread.
    creation.running = true;
    CLSID clsid{};
    plat::CComPtr<IUnknown> object;
    plat::CComPtr<IUnknown> crossed;
    if (SUCCEEDED(CLSIDFromProgID(progId.c_str(), &clsid))
        && SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.OutVoid())) && object)
        crossed = joinery::WrapForThread(object.Get(), IID_IUnknown, link);
    {
        std::lock_guard<std::mutex> lock(creation.mutex);
        if (!creation.abandoned) {
            creation.result = crossed ? S_OK : E_FAIL;
            creation.module = std::move(crossed);
        }
    }
    creation.running = false;
}

void CPRXAxApartment::OnDisconnectModule(std::atomic<bool>& moduleCut)
{
    moduleCut = true;
}

HRESULT CPRXAxApartment::DisconnectModule()
{
    if (!m_module || !m_worker.IsRunning())
        return E_FAIL;
    const std::shared_ptr<std::atomic<bool>> moduleCut = m_moduleCut;
    if (m_worker.Call([moduleCut] { OnDisconnectModule(*moduleCut); }, m_channel->timeoutMs) != plat::ECallResult::Done)
        return E_FAIL;
    m_module = nullptr;
    m_moduleCut.reset();
    return S_OK;
}

// The module kept is let go first, so that the worker releases it on its
// own thread before it ends. Then every proxy across the apartment is cut:
// the module's answer RPC_E_DISCONNECTED, and so do the calls of a worker
// still running into the owner's thread.
LONG CPRXAxApartment::StopApartment(std::uint32_t timeoutMs)
{
    m_module = nullptr;
    m_moduleCut.reset();
    const plat::EStopResult result = m_worker.Stop(timeoutMs);
    if (result == plat::EStopResult::NotRunning)
        return kNotStopped;
    if (m_channel)
        m_channel->cut = true;
    return result == plat::EStopResult::Stopped ? kStoppedInTime : kNotStopped;
}
