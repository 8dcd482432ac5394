/*
 * Answers the message-loop automation interface by delegating to the event loop current on the
 * calling thread. DispatchMessages runs one pass of it, DispatchDepth reports its nesting depth,
 * and Initialize ignores its filter and window arguments and always reports that pumping is
 * possible.
 */
#include "platform/outside/asynchronizer/MessageLoopMT.h"

#include "platform/loop/EventLoop.h"

namespace plat {

const CDispatchTable& CMessageLoopMT::DispatchTable()
{
    static const CDispatchTable table(
        IMessageLoopMT::kIid, u"IMessageLoopMT",
        {{.name = u"DispatchMessages", .dispid = 1, .resultType = VT_VARIANT,
          .invoke = Thunk<CMessageLoopMT>(
              [](CMessageLoopMT& self, CDispArgs&, VARIANT* result) { return self.DispatchMessages(result); })},
         {.name = u"DispatchDepth", .dispid = 2, .kind = EDispKind::PropertyGet, .resultType = VT_I4,
          .invoke = Thunk<CMessageLoopMT>([](CMessageLoopMT& self, CDispArgs&, VARIANT* result) {
              // The type is set before the getter fills lVal, so the answer is a VT_I4 even though
              // get_DispatchDepth only writes the number.
              result->vt = VT_I4;
              return self.get_DispatchDepth(&result->lVal);
          })},
         {.name = u"Initialize", .dispid = 3,
          .params = {{.name = u"FilterMethod", .vt = VT_I4}, {.name = u"WatchedWindow", .vt = VT_I8}},
          .resultType = VT_BOOL,
          .invoke = Thunk<CMessageLoopMT>([](CMessageLoopMT& self, CDispArgs& args, VARIANT* result) {
              result->vt = VT_BOOL;
              return self.Initialize(args[0].lVal, static_cast<LONG_PTR>(args[1].llVal), &result->boolVal);
          })}});
    return table;
}

HRESULT CMessageLoopMT::DispatchMessages(VARIANT* result)
{
    // Any value the caller passed in is cleared, so the result is always VT_EMPTY.
    if (result)
        VariantClear(result);
    // Work run during this pass sees a depth of 1; afterwards the depth is 0 again.
    CEventLoop::Current().PumpOnce();
    return S_OK;
}

HRESULT CMessageLoopMT::get_DispatchDepth(LONG* depth)
{
    if (!depth)
        return E_POINTER;
    *depth = CEventLoop::Current().Depth();
    return S_OK;
}

HRESULT CMessageLoopMT::Initialize(LONG, LONG_PTR, VARIANT_BOOL* canPump)
{
    if (!canPump)
        return E_POINTER;
    *canPump = VARIANT_TRUE;
    return S_OK;
}

} // namespace plat
