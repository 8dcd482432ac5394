#pragma once
// The offline variables of a core context that the DTM's channels read and
// write: the mirrored FDT DTM state that decides whether a channel answers
// the frame, and the protection variables of the slots and of the
// placeholder channel.
#include "core/com/ContextInterfaces.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What AssignInteger2DDVar did.
enum class EIntegerAssignment { NoVariable, WrongType, Written };

// True when "__KVX__FDTDTMState" is Running, Configured, Online,
// GoingOnline or CommunicationSet, and when the context, the variable or
// its definition cannot be had.
bool IsChannelStateAccepted(IDDContext* context);

// The offline value of an integer variable read through the processing
// model, narrowed to 16 bits; errors of the core (a missing variable too)
// raise EHostError.
std::int16_t ReadInteger16DDVar(IDDContext* context, std::u16string_view name);

// Writes the value as a 16-bit number into the offline variable of an
// integer, unsigned or enumerated type; a variable of another kind keeps
// its value. Errors of the core raise EHostError.
EIntegerAssignment AssignInteger2DDVar(IDDContext* context, std::u16string_view name, std::int16_t value);

// Marks the offline variable's attributes as not available, so that the
// core calculates them again, and shows the variable; false when the
// description has no such variable. Errors of the core raise EHostError.
bool SetAttributesNotAvailable(IDDContext* context, std::u16string_view name);

// The text of "protectedByChannelAssignment" of the document's
// "//FDTChannel" element; none when the document has no such element. A
// document that does not load, or an element without the attribute,
// raises EHostError.
std::optional<std::u16string> ReadChannelProtectionText(std::u16string_view document);
// The attribute's text read as a number: protected when it is 1. A text
// that is no number raises EHostError (type mismatch).
bool IsProtectionSet(std::u16string_view text);
// The document with "protectedByChannelAssignment" of its "//FDTChannel"
// element set to "1" or "0", serialised again; errors as above.
std::u16string WriteChannelProtection(std::u16string_view document, bool isProtected);
