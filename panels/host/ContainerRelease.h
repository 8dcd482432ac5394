#pragma once
// CContainerRelease: how the panel container lets the frame release it
// (IDtmActiveXControl::PrepareToRelease). The container refuses while
// another modal function of the device is open or an extension panel is
// not ready to go; while the context cannot be called safely it answers
// True and waits, the asynchronizer calling it again every tick, and after
// kReleaseGiveUpState such calls it tells the frame anyway; otherwise it
// closes its extension panels, tells the frame that the application closed
// and terminates.
//
// The release state: 0 no release pending; 2 to 21 waiting, counting the
// calls; kReleaseGiveUpState and above give up waiting; 1 the frame has
// been told and is never told again.
//
// The container is the release's host (IContainerReleaseHost). Failures
// are raised as plat::EAutomationError to the caller; only the release
// itself, once it has looked up the SDK manager, goes on past a failing
// step, so that the frame is told and the container ends in any case.
#include "core/com/ContextInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/fdt/DtmEvents.h"

#include <cstdint>
#include <string>
#include <vector>

// What the release asks of the container.
class IContainerReleaseHost {
public:
    // The bound context; null when the container never got one or gave it up.
    virtual IDDContext* ReleaseContext() = 0;
    virtual std::int32_t ReleaseFunctionId() = 0;
    virtual std::u16string ReleaseInvokeId() = 0;
    // The frame's event face: the release clears it once the frame is told.
    virtual plat::CComPtr<IDtmEvents>& FrameEvents() = 0;
    // The objects of the container's extension panels, in their order.
    virtual std::vector<plat::CComPtr<IUnknown>> ExtensionPanelObjects() = 0;
    // Inside a message dispatch with the GUI locked: the core is busy.
    virtual bool IsActive() const = 0;
    virtual bool IsContextReady() const = 0;
    // The label of a modal function's entry in the device's SDK configuration.
    virtual std::u16string ModalGuiLabel(std::int32_t functionId) = 0;
    // The container's end of work.
    virtual void TerminateControl() = 0;

protected:
    ~IContainerReleaseHost() = default;
};

class CContainerRelease {
public:
    static constexpr std::int32_t kReleaseGiveUpState = 22;
    // A busy extension panel is asked again this often, after a pause each time.
    static constexpr int kBusyRepeats = 5;
    static constexpr std::uint32_t kBusyPauseMs = 10;
    static constexpr char16_t kActiveModalFunctionIdName[] = u"__KVX__ACTIVEMODALFUNCTIONID";

    explicit CContainerRelease(IContainerReleaseHost& host) : m_host(host) {}
    CContainerRelease(const CContainerRelease&) = delete;
    CContainerRelease& operator=(const CContainerRelease&) = delete;

    // True when the frame may release the container, also while the
    // release waits for a safe moment; False when it refuses.
    bool PrepareToRelease();
    // Tells the frame OnApplicationClosed unless it has been told; true
    // when sent. A failing frame is reported as false.
    bool SendTerminateToFrame();

    bool IsPending() const { return m_lReleaseState != 0; }
    std::int32_t ReleaseState() const { return m_lReleaseState; }

    // Whether every extension panel agrees to go: 1 and 2 refuse; 3 (busy)
    // is asked again after a pause, kBusyRepeats times at most, and a panel
    // still busy then passes; any other answer agrees. An object without
    // the SDK module face has nothing to say.
    static bool ExtensionPanelsReady(const std::vector<plat::CComPtr<IUnknown>>& panels);

private:
    bool TellFrameWithoutContext();
    // Shows the warning and answers true when another modal function is open.
    bool AnotherModalFunctionIsOpen(IDDContext& context);
    std::int32_t ActiveModalFunctionId(IDDContext& context);
    void ShowModalWarning(IDDContext& context, std::int32_t modalFunctionId);
    void WaitForSafeMoment();
    void Release(IDDContext& context);

    IContainerReleaseHost& m_host;
    std::int32_t m_lReleaseState = 0;
};
