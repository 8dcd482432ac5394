// The dispatch lists of these interfaces, compiled once for the library.
#include "platform/outside/tracesink/TraceSink.h"

// A property's get and put share one dispatch id: SinkValue 1, StackForwardLimit 2, TraceLevel 3,
// with Disconnect following at 4.
joinery::CMemberList<ITraceSinkCallBack> joinery::SDispatchOf<ITraceSinkCallBack>::Members()
{
    using I = ITraceSinkCallBack;
    return {PropertyGet<I, &I::get_SinkValue>(u"SinkValue", 1),
            PropertyPut<I, &I::put_SinkValue>(u"SinkValue", 1),
            PropertyGet<I, &I::get_StackForwardLimit>(u"StackForwardLimit", 2),
            PropertyPut<I, &I::put_StackForwardLimit>(u"StackForwardLimit", 2),
            PropertyGet<I, &I::get_TraceLevel>(u"TraceLevel", 3),
            PropertyPut<I, &I::put_TraceLevel>(u"TraceLevel", 3),
            Method<I, &I::Disconnect>(u"Disconnect", 4)};
}

// The ids run from 1 to 9 in declaration order, so id n is the member at slot 6 + n; StackOpened
// at slot 7 has id 1.
joinery::CMemberList<ITraceSink> joinery::SDispatchOf<ITraceSink>::Members()
{
    using I = ITraceSink;
    return {Method<I, &I::StackOpened>(u"StackOpened", 1),
            Method<I, &I::StackReleased>(u"StackReleased", 2),
            Method<I, &I::StackLine>(u"StackLine", 3),
            Method<I, &I::LeveledText>(u"LeveledText", 4),
            Method<I, &I::ObjectError>(u"ObjectError", 5),
            Method<I, &I::EvaluationError>(u"EvaluationError", 6),
            Method<I, &I::ResponseCodeError>(u"ResponseCodeError", 7),
            Method<I, &I::SetCallBack>(u"SetCallBack", 8),
            Method<I, &I::Disconnect>(u"Disconnect", 9)};
}
