#pragma once
// Runs a call of the DOM library and turns its exceptions into CXmlException.
#include "platform/base/CodePage.h"
#include "platform/base/HResult.h"
#include "platform/xml/XmlException.h"

#include <xercesc/dom/DOMException.hpp>

#include <string>
#include <utility>

namespace plat {

template <typename Fn>
auto GuardDom(Fn&& call) -> decltype(call())
{
    try {
        return std::forward<Fn>(call)();
    } catch (const xercesc::DOMException& e) {
        const char16_t* message = e.getMessage();
        throw CXmlException(E_FAIL, "DOM error " + std::to_string(e.code) + ": " +
                                        Utf16ToUtf8(message ? message : u""));
    }
}

} // namespace plat
