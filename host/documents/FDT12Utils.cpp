/*
 * Helpers for host template files, hexadecimal text and block-qualified variable labels. Both file
 * readers turn an empty folder into the template folder and write it back to the caller. The hex
 * parser sums in 64 bits and raises the VB overflow error past the signed 32-bit range. The label
 * builder walks from the variable to its definition, the online read command and its block through
 * WrapperRead, and appends the block only for block-addressed commands.
 */
#include "host/documents/FDT12Utils.h"

#include "core/com/ContextInterfaces.h"
#include "host/documents/FileUtil.h"
#include "host/documents/HostError.h"
#include "host/documents/HostModule.h"
#include "host/documents/StdResources.h"
#include "host/documents/WrapperRead.h"
#include "platform/base/CodePage.h"
#include "platform/com/ComErrors.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlSchemaCollection.h"

#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

namespace {

// Value of one hexadecimal digit; lower-case letters and every other character give -1, which
// HexToLong returns as its result.
int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// "(Physical Block 1" and the like; "(" alone is not opened for another type.
std::u16string BlockOpening(LONG type, LONG number)
{
    const char16_t* kind = nullptr;
    switch (type) {
    case i_ddbTPhysical:
        kind = u"(Physical Block ";
        break;
    case i_ddbTTransducer:
        kind = u"(Transducer Block ";
        break;
    case i_ddbTFunction:
        kind = u"(Function Block ";
        break;
    default:
        return {};
    }
    const std::string digits = std::to_string(number);
    // The decimal digits are ASCII, so widening each byte to char16_t is exact: number 12 gives
    // u"12".
    return kind + std::u16string(digits.begin(), digits.end());
}

[[noreturn]] void RaiseOverflow()
{
    throw EHostError(VbError(kVbOverflow), CHostModule::kName, u"Overflow");
}

} // namespace

std::u16string FDT12Utils_ReadTextFile(std::u16string_view fileName, std::u16string& folder)
{
    // The caller's folder is overwritten, so a later call with the same variable skips the lookup.
    if (folder.empty())
        folder = CHostModule::TemplateFolder();
    // A file that cannot be opened or read yields "" rather than an error.
    return ReadAnsiTextFile(FileSystemPath(folder, fileName)).value_or(std::u16string());
}

bool FDT12Utils_LoadXmlFile(std::u16string_view fileName, std::u16string& folder, plat::CXmlDocument& document)
{
    if (folder.empty())
        folder = CHostModule::TemplateFolder();
    const std::filesystem::path file(FileSystemPath(folder, fileName));
    std::error_code error;
    // A missing path, a folder or a failing status check all return false before the document is
    // touched.
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    // The schemas are attached before Load, so the load runs with the thread's collection in
    // place.
    document.SetSchemas(plat::CXmlSchemaCollection::ForThisThread());
    return document.Load(file);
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
        // A zero digit adds nothing, so leading zeros of any count never reach the place check:
        // "000000001" gives 1.
        if (digit == 0)
            continue;
        const std::size_t place = text.size() - 1 - i;
        // A non-zero digit at place 8 or beyond is worth at least 16 to the 8th, already past the
        // 32-bit range.
        if (place >= 8)
            RaiseOverflow();
        // Example: "7FFFFFFF" sums to 2147483647 and passes; "80000000" adds 2147483648 at its
        // first digit and raises.
        result += std::int64_t{digit} << (4 * place);
        if (result > kMax)
            RaiseOverflow();
    }
    return static_cast<std::int32_t>(result);
}

std::u16string FDT12Utils_GetVariableLabelWithBlock(IDDContext* context, ICDDVariable* variable)
{
    std::u16string label = modStdResources_TranslateText(WrapperRead(variable, &ICDDVariable::get_Label).Text());
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(context, &IDDContext::get_ProcessingModel);
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(variable, &ICDDVariable::get_Definition);
    plat::CComPtr<ICDDTransactionDef> transaction;
    // A null processing model is reported as E_POINTER, so it fails through Check as any other
    // core error does.
    wrapper_read::Check(model ? model->FindReadCommand(i_ddmaTOnline, definition.Get(), nullptr, transaction.Out())
                              : E_POINTER);
    // Without an online read command the plain translated label is the result.
    if (!transaction)
        return label;
    const plat::CComPtr<ICDDCommand> command = WrapperRead(transaction.Get(), &ICDDTransactionDef::get_Command);
    // Only a block-addressed command gets the block suffix; a null command also keeps the plain
    // label.
    if (!command || WrapperRead(command.Get(), &ICDDCommand::get_AddressKind) != i_ddcTBlock)
        return label;
    const plat::CComPtr<ICDDBlock> block = WrapperRead(command.Get(), &ICDDCommand::get_Block);
    label += BlockOpening(WrapperRead(block.Get(), &ICDDBlock::get_Type), WrapperRead(block.Get(), &ICDDBlock::get_Number));
    const std::u16string blockLabel = modStdResources_TranslateText(WrapperRead(block.Get(), &ICDDBlock::get_Label).Text());
    // An empty translated block label drops the " - " separator, leaving for example
    // "Label(Physical Block 2)".
    if (!blockLabel.empty())
        label += u" - " + blockLabel;
    return label + u")";
}
