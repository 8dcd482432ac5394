#pragma once
// Access of a method or menu: whether it is meant for the connected device
// or for the offline data set. Stored and written as any int32, unchecked.
#include <cstdint>

enum enumDDAccessType : std::int32_t {
    ddmaTUnknown = -1,
    ddmaTOnline = 0,
    ddmaTOffline = 1,
    ddmaTMax = 1,
};

// The word of the text form: "ONLINE", "OFFLINE", or null for any other value.
inline const char* AccessWord(enumDDAccessType access)
{
    switch (access) {
    case ddmaTOnline:
        return "ONLINE";
    case ddmaTOffline:
        return "OFFLINE";
    default:
        return nullptr;
    }
}
