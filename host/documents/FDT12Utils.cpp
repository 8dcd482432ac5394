#include "host/documents/FDT12Utils.h"

#include "host/documents/FileUtil.h"
#include "host/documents/HostError.h"
#include "host/documents/HostModule.h"
#include "platform/com/ComErrors.h"

#include <limits>

namespace {

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

[[noreturn]] void RaiseOverflow()
{
    throw EHostError(VbError(kVbOverflow), CHostModule::kName, u"Overflow");
}

} // namespace

std::u16string FDT12Utils_ReadTextFile(std::u16string_view fileName, std::u16string& folder)
{
    if (folder.empty())
        folder = CHostModule::TemplateFolder();
    return ReadAnsiTextFile(FileSystemPath(folder, fileName)).value_or(std::u16string());
}

std::int32_t FDT12Utils_HexToLong(std::u16string_view text)
{
    // Each digit adds its value times its place, so the sum only grows: it
    // overflows as soon as one partial sum does.
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t result = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0)
            return -1;
        if (digit == 0)
            continue;
        const std::size_t place = text.size() - 1 - i;
        if (place >= 8)
            RaiseOverflow();
        result += std::int64_t{digit} << (4 * place);
        if (result > kMax)
            RaiseOverflow();
    }
    return static_cast<std::int32_t>(result);
}
