#pragma once
// CCyclicRefresh: the panel container's cyclic read of the values its pages
// show. Two timers drive it: the refresh trigger (every 2000 ms) collects a
// new set of definitions from the pages once the previous cycle is done and
// watches over the read in progress; the asynchronizer (every 500 ms)
// starts at most one asynchronous online read, of the waiting variable
// whose value is oldest. The end of a read comes back through the
// container's GUI sink (OnObjectShown, OnReadFinished), which frees the
// asynchronizer for the next read; a read whose end never comes is given up
// after kReadWatchdogTicks trigger ticks.
//
// The container is the refresh's host (ICyclicRefreshHost): its context,
// lock, bar, pages and pending release. The tick handlers raise their
// failures (plat::EAutomationError); the host's timer events swallow them.
#include "core/com/ContextInterfaces.h"
#include "host/jobs/GuiContainer.h"
#include "platform/com/ComPtr.h"

#include <cstdint>
#include <optional>

// What the cyclic refresh asks of the container that runs it.
class ICyclicRefreshHost {
public:
    // The bound context; null while unbound.
    virtual IDDContext* RefreshContext() = 0;
    // Bound, with a processing model to reach.
    virtual bool IsContextReady() const = 0;
    virtual bool IsGUILocked() = 0;
    virtual i_enumBottomBarStyle RefreshBarStyle() = 0;
    // The bottom bar's life-signal indicator.
    virtual void LifeSignal(std::int32_t color, bool dontAdvance) = 0;
    virtual void ShowOnlineState() = 0;
    // Every page's definitions to read into `definitions`, in page order;
    // a page's failure is its own.
    virtual void CollectRefreshData(ICDDDefinitionSet& definitions) = 0;
    // The container's own finished signal (CommunicationSignal 4 without a
    // transaction), which also reaches its pages.
    virtual void SignalReadFinished() = 0;
    // A release of the container waits for the asynchronizer.
    virtual bool IsReleasePending() = 0;
    virtual void PrepareToReleaseAgain() = 0;

protected:
    ~ICyclicRefreshHost() = default;
};

// How current a variable's or array's value is.
struct SReadState {
    bool available = false;
    std::int32_t lastSetTime = 0;
};

// The state of an object that can be read online; nothing for an object
// that is neither a variable nor an array. A failed query is raised.
std::optional<SReadState> ReadStateOf(ICDDObject& object);

// Whether the context's communication is online; a failed query is raised.
bool IsContextOnline(IDDContext& context);

class CCyclicRefresh {
public:
    // Trigger ticks that an outstanding read may take before it is given up.
    static constexpr std::int32_t kReadWatchdogTicks = 20;
    static constexpr std::uint32_t kTriggerIntervalMs = 2000;
    static constexpr std::uint32_t kAsynchronizerIntervalMs = 500;

    explicit CCyclicRefresh(ICyclicRefreshHost& host) : m_host(host) {}
    CCyclicRefresh(const CCyclicRefresh&) = delete;
    CCyclicRefresh& operator=(const CCyclicRefresh&) = delete;

    // A new, empty set from the context's types factory and no read
    // outstanding; the first cycle is collected on the next trigger tick.
    void Start(IDDContext& context);
    // Drops the set and the outstanding read.
    void Stop();

    // The refresh trigger's tick.
    void OnTriggerTick();
    // The asynchronizer's tick: a pending release, a locked GUI, or the
    // next read.
    void OnAsynchronizerTick();

    // The GUI sink shows an object: an available one, or one without a
    // value of its own, leaves the set.
    void OnObjectShown(ICDDObject& object);
    // The GUI sink's finished signal: the outstanding read ends when its
    // value has come, and the next read may start.
    void OnReadFinished();

    // The definition read next, oldest value first (the earlier in set
    // order of equal times); the available ones leave the set on the way,
    // definitions of objects that are neither variables nor arrays stay.
    // Null when none is waiting.
    plat::CComPtr<ICDDDefinition> ChooseNextRead();

    bool HasWaitingDefinitions() const;
    ICDDDefinitionSet* RefreshSet() const { return m_oRefreshSet.Get(); }
    ICDDDefinition* PendingRead() const { return m_oPendingRead.Get(); }
    std::int32_t ReadWatchdog() const { return m_lReadWatchdog; }
    bool ReadIdle() const { return m_bReadIdle; }

private:
    void CollectCycle();
    void StartNextRead();
    void EndCycle();
    // Starts the online read of `definition`; true when it runs.
    bool StartRead(ICDDDefinition& definition);
    bool IsOnline() const;
    plat::CComPtr<IDDStatus> OnlineStatus() const;
    // The definition of that ID in the refresh set.
    plat::CComPtr<ICDDDefinition> SetMember(std::int32_t id) const;
    plat::CComPtr<ICDDDefinitionSet> NewDefinitionSet() const;
    IDDContext& Context() const;

    ICyclicRefreshHost& m_host;
    plat::CComPtr<ICDDDefinitionSet> m_oRefreshSet;
    plat::CComPtr<ICDDDefinition> m_oPendingRead;
    std::int32_t m_lReadWatchdog = 0;
    bool m_bReadIdle = false;
};
