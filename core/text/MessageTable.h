#pragma once
// The core's message table: its numbered user-visible texts. Most of them are
// multi-language texts (the English text, then "|<language>|<text>" for each
// further language); a few hold placeholders that their users replace. The
// texts are Windows-1252 bytes exactly as stored, some with single LF line
// breaks; the text functions (MessageText.h) hand them out with CR LF.
#include <cstdint>

struct SMessageEntry {
    std::uint16_t id;
    const char* text;
};

class CMessageTable {
public:
    // The stored text of `id`, or null when the table has no entry for it.
    static const char* Find(std::uint32_t id);
};
