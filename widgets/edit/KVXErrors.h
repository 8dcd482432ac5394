#pragma once
// The library's own errors (module KVXErrors): their numbers and texts,
// raising one towards an automation caller, and showing one that reached
// an event handler, which must not let it escape.
//
//   if (!AmbientUserMode())
//       KVXErrors_RaiseError(kvxErrGetAtDesignTime, plat::CVariant(AsDispatch()));
//   ...
//   catch (const plat::EAutomationError& error) { KVXErrors_ShowError(error); }
#include "platform/com/AutomationError.h"
#include "platform/com/Variant.h"

#include <cstdint>
#include <optional>

// The library's error numbers.
constexpr std::int32_t kvxErrObjectNotInitialized = static_cast<std::int32_t>(0x80040001u);
constexpr std::int32_t kvxErrObjectAlreadyInitialized = static_cast<std::int32_t>(0x80040002u);
constexpr std::int32_t kvxErrObjectNotInCollection = static_cast<std::int32_t>(0x80040003u);
constexpr std::int32_t kvxErrLetAtRunTime = 382;
constexpr std::int32_t kvxErrLetAtDesignTime = 383;
constexpr std::int32_t kvxErrGetAtRunTime = 393;
constexpr std::int32_t kvxErrGetAtDesignTime = 394;

// The text of one of the seven numbers above; Empty for any other.
plat::CVariant KVXErrors_GetErrorText(std::int32_t number);

// Ends the member call with the error. A number from 0 to 65535 travels as
// 0x800A0000 + number (394 as 0x800A018A), any other unchanged. Source: an
// object names its class (its type information's name, "KVXEdit"), any
// other value its text; without one (or with a value that has no text) the
// library's name. Description: the given value's text, else the number's
// text above, else the run time's standard text of the number.
[[noreturn]] void KVXErrors_RaiseError(std::int32_t number, const std::optional<plat::CVariant>& source = std::nullopt,
                                       const std::optional<plat::CVariant>& description = std::nullopt);

// Shows the error in a modal message box titled with the library's name,
// with an OK button and the stop icon: "Error " + its number as the run
// time counts it + " from " + its source + ": " + its description.
void KVXErrors_ShowError(const plat::EAutomationError& error);
