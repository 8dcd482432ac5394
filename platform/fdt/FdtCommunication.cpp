// The dispatch list of this interface, compiled once for the library.
#include "platform/fdt/FdtCommunication.h"

// Returns a new list by value, holding all eight IFdtCommunication methods.
joinery::CMemberList<IFdtCommunication> joinery::SDispatchOf<IFdtCommunication>::Members()
{
    using I = IFdtCommunication;
    // Names are spelled as the methods are; numbers run 1 to 8 without gaps, in the alphabetical
    // order the header declares them.
    return {Method<I, &I::Abort>(u"Abort", 1),
            Method<I, &I::ConnectRequest>(u"ConnectRequest", 2),
            Method<I, &I::DisconnectRequest>(u"DisconnectRequest", 3),
            Method<I, &I::GetSupportedProtocols>(u"GetSupportedProtocols", 4),
            Method<I, &I::SequenceBegin>(u"SequenceBegin", 5),
            Method<I, &I::SequenceEnd>(u"SequenceEnd", 6),
            Method<I, &I::SequenceStart>(u"SequenceStart", 7),
            Method<I, &I::TransactionRequest>(u"TransactionRequest", 8)};
}
