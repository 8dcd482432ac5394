#pragma once
// Where message boxes and beeps go. Nothing in the process may block on a
// user who is not there, so the default service records every box and beep
// and answers at once (see CRecordingMessageBox); a program with a person in
// front of it may install another.
#include "platform/ui/WindowTypes.h"

#include <string>

namespace plat {

class IMessageBoxService {
public:
    virtual ~IMessageBoxService() = default;
    // Answers the id of the button chosen (IDOK, IDYES, …).
    virtual int Show(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) = 0;
    virtual void Beep(UINT type) = 0;
};

class CMessageBoxService {
public:
    static IMessageBoxService& Current();
    // Installs `service` (nullptr restores the process's recorder); returns the previous one.
    static IMessageBoxService* Install(IMessageBoxService* service);
};

} // namespace plat
