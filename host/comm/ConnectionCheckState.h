#pragma once
// The state of the device check that the communication wrapper runs after a
// connection, and the face through which the communication proxy reads it:
// the proxy finds the wrapper as the client that connected through it, and
// lets the state decide which queued job may go to the channel.
#include "platform/com/Unknown.h"
#include "platform/com/WinTypes.h"

enum CheckConnectionState : LONG {
    ccsInitial = -1,
    ccsNotActive = 0,
    ccsConnecting = 1,
    ccsCheckRequest = 2,
    ccsCheckInProgress = 3,
    ccsChecked = 4,
    ccsWrongDevice = 5,
    ccsNoDevice = 6,
};

struct IConnectionCheckState : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("651371E0-0374-4D20-8A52-021EEE405EB5");
    using Base = IUnknown;

    virtual HRESULT get_CheckConnectionState(CheckConnectionState* state) = 0;

protected:
    ~IConnectionCheckState() = default;
};
