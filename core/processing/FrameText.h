#pragma once
// The transaction frame text: the bytes of a request or reply frame as two
// upper-case hexadecimal digits per byte, bytes separated by one blank
// ("0A FF 00"); the empty frame is the empty text. Communication objects and
// the simulator exchange frames with the core in this form, so this is the
// one place that writes and reads it.
#include "core/values/StrPP.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Source of the errors raised by the frame text and the frame buffer.
inline constexpr const char* kFrameErrorSource = "Tessary.DLL";
inline constexpr std::uint32_t kFrameErrorNumber = 1;

CStrPP FormatFrameText(std::span<const std::uint8_t> bytes);

// The bytes of a frame text. Bytes are separated by white space; a run of
// digits without separators holds one byte per pair of digits, and a lone
// digit is a byte of its own. Digits may be of either case. Anything else (a
// character that is not a digit or white space, an odd run of more than one
// digit) refuses the whole text with an ECommonException (kFrameErrorNumber,
// kFrameErrorSource, "Bad Frame Text: ..." saying what and where). A null or
// blank text is the empty frame.
std::vector<std::uint8_t> ParseFrameText(const char* text);

// The bytes of a frame text of UTF-16 characters, as ParseFrameText reads
// them, written from `bytes` on (room for MaxFrameTextBytes(text) bytes):
// the count written. Nothing for a text ParseFrameText would refuse and for
// one with characters outside ASCII: the caller then reads the text in the
// narrow form, whose refusal says what is wrong with it.
std::optional<std::size_t> DecodePlainFrameText(std::u16string_view text, std::uint8_t* bytes);
inline std::size_t MaxFrameTextBytes(std::u16string_view text)
{
    return (text.size() + 1) / 2;
}
