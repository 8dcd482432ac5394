#pragma once
// The text functions of the core: numbered texts from the message table and
// the part of a multi-language text for one language. A multi-language text
// is a default (English) text followed by segments "|<code>|<text>"; a code
// is compared by its first two characters, and the numeric codes 1, 33, 34,
// 39 and 49 stand for en, fr, es, it and de. Every result has CR LF line ends.
#include "core/values/StrPP.h"

#include <cstdint>

// The text of `id` with all its language segments; empty for an id without
// an entry.
CStrPP LoadStdString(std::uint32_t id);

// The text of an object error code: the entry `code` + 1200.
CStrPP LoadObjectErrorCode(std::int32_t code);

// The segment of `text` for `language` (its first two characters decide),
// else its "en" segment, else its default text. A text whose segments break
// off (a code without a closing bar) gives its default text. Never fails.
CStrPP FilterLanguageText(const CStrPP& text, const CStrPP& language);
