#pragma once
// The stand-in's message-loop object: one pass of the calling thread's loop
// (plat::CEventLoop::PumpOnce) per dispatch.
#include "platform/outside/asynchronizer/Asynchronizer.h"

namespace plat {

class CMessageLoopMT final : public CDispatchObject<CMessageLoopMT, CAtomicRefCount, IMessageLoopMT> {
public:
    static const CDispatchTable& DispatchTable();

    HRESULT DispatchMessages(VARIANT* result) override;
    HRESULT get_DispatchDepth(LONG* depth) override;
    HRESULT Initialize(LONG filterMethod, LONG_PTR watchedWindow, VARIANT_BOOL* canPump) override;
};

} // namespace plat
