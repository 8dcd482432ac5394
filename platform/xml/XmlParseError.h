#pragma once
// Why the last load of a document failed. Lines and positions count from 1;
// a line break is CR LF, CR or LF.
#include "platform/base/HResult.h"

#include <cstdint>
#include <string>

namespace plat {

struct CXmlParseError {
    // S_OK after a successful load. Otherwise one of XmlResults.h (a missing
    // file, a missing schema, XML_E_PARSER_BASE plus the parser's message
    // number for text that is not well-formed), E_ACCESSDENIED for a needed
    // external entity, E_OUTOFMEMORY, or E_FAIL.
    HRESULT errorCode = S_OK;
    std::u16string reason;
    // The whole line of the text on which the error was found.
    std::u16string srcText;
    // The file that was loaded, or the schema name for INET_E_OBJECT_NOT_FOUND.
    std::u16string url;
    std::int32_t line = 0;
    std::int32_t linepos = 0;
    // UTF-16 units from the start of the text to the error.
    std::int32_t filepos = 0;
};

} // namespace plat
