#pragma once
// CDeliverableLanguage<Store>: the text language of a deliverable that
// shows the host's texts (modStdResources) in a language of its own, kept
// apart from the host's and every other deliverable's. The deliverable
// keeps the value: `Store` answers its own per-thread language, empty
// (which selects English) until it is set.
#include "host/documents/StdResources.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

template <std::u16string& (*Store)()>
class CDeliverableLanguage {
public:
    static const std::u16string& Get() { return Store(); }
    static void Set(std::u16string code) { Store() = std::move(code); }

    // The core's standard text of an id in the language.
    static std::u16string StdText(std::uint32_t id) { return modStdResources_GetStdText(id, Store()); }
    // The part of a multi-language text ("Time|de|Zeit") for the language.
    static std::u16string TranslatedText(std::u16string_view text)
    {
        return modStdResources_TranslateText(text, Store());
    }
};
