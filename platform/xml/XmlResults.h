#pragma once
// Result codes of the XML layer, with the values the Windows XML services
// give the same conditions.
#include "platform/base/HResult.h"

// A file (a document or a schema) that does not exist or cannot be read.
constexpr HRESULT INET_E_RESOURCE_NOT_FOUND = MakeHResult(0x800C0005u);
// A document names an "x-schema:" namespace whose schema is not in the
// document's schema collection; the parse error's url is the schema name.
constexpr HRESULT INET_E_OBJECT_NOT_FOUND = MakeHResult(0x800C0006u);
// A document that is not well-formed: this base plus the parser's own
// message number (below 0x1000).
constexpr HRESULT XML_E_PARSER_BASE = MakeHResult(0xC00CE000u);
