#pragma once
// The run time's standard error texts for the errors that controls and
// their containers raise (plat::VbError numbers), and raising one with its
// standard text when the caller has no description of its own.
#include "platform/com/ComErrors.h"

#include <cstdint>
#include <string_view>

namespace plat {

constexpr std::uint32_t kVbSubscriptOutOfRange = 9;
constexpr std::uint32_t kVbObjectNotSet = 91;
constexpr std::uint32_t kVbObjectAlreadyLoaded = 360;
constexpr std::uint32_t kVbInvalidPropertyValue = 380;
constexpr std::uint32_t kVbInvalidPicture = 481;

class CRuntimeErrors {
public:
    // The standard text of 5, 6, 9, 13, 91, 94, 360, 380 and 481; empty for any other number.
    static std::u16string_view StandardText(std::uint32_t number);
    // Sets the thread's error (number as VbError, source, the description or
    // else the standard text) and returns the status code.
    static HRESULT Raise(std::uint32_t number, std::u16string_view source, std::u16string_view description = {});
};

} // namespace plat
