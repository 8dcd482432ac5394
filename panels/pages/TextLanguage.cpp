#include "panels/pages/TextLanguage.h"

namespace hostpanels {

namespace {

std::u16string& ThisThreadsLanguage()
{
    thread_local std::u16string language;
    return language;
}

} // namespace

const std::u16string& TextLanguage()
{
    return ThisThreadsLanguage();
}

void SetTextLanguage(std::u16string code)
{
    ThisThreadsLanguage() = std::move(code);
}

} // namespace hostpanels
