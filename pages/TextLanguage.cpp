/*
 * Holds the page deliverable's text language, one string per thread.
 */
#include "pages/TextLanguage.h"

namespace plotwidgets {

std::u16string& TextLanguageStore()
{
    thread_local std::u16string language;
    return language;
}

} // namespace plotwidgets
