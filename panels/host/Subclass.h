#pragma once
// ISubclass: what a window's subclassing module (MSubclass.h) calls for a
// message that the object registered for. Its answer is the window's
// answer; the window's own procedure does not see the message.
#include "platform/ui/WindowTypes.h"

class ISubclass {
public:
    virtual LRESULT WindowProc(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~ISubclass() = default;
};
