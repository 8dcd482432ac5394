/*
 * Reads the logbook's values and runs its methods through the DTM context, each looked up by name
 * in the online status. A name becomes a definition, the definition an object read from the online
 * status, the object a variable and the variable a value; any step that yields nothing throws
 * EAutomationError, which the page's operations catch. TakeEntry reads one entry's parts in a
 * fixed order and reports each to a callback as soon as it is stored, so a caller keeps the parts
 * taken before a failure.
 */
#include "panels/logbook/LogbookReader.h"

#include "host/documents/WrapperRead.h"
#include "panels/logbook/Logbook.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"

#include <limits>

namespace {

constexpr char16_t kSource[] = u"Journalpanel";
// Visual Basic's "Overflow" (6): a value that does not fit 16 bits.
constexpr HRESULT kOverflow = MakeHResult(0x800A0006u);

std::u16string Wide(const std::string& text)
{
    // Widens each byte to one char16_t, which keeps the ASCII names used here.
    return std::u16string(text.begin(), text.end());
}

std::string TimePartName(int part)
{
    // Part 3 gives "func1_LB_post_read_entry_time_3".
    return "func1_LB_post_read_entry_time_" + std::to_string(part);
}

} // namespace

plat::CComPtr<IDDStatus> CLogbookReader::OnlineStatus()
{
    // Asked afresh for each lookup, in online access mode.
    return WrapperRead(m_context, &IDDContext::get_Status, i_ddmaTOnline);
}

plat::CComPtr<ICDDDefinition> CLogbookReader::Definition(const std::string& name)
{
    const plat::CBstr ident(Wide(name));
    plat::CComPtr<ICDDDefinition> definition =
        WrapperRead(OnlineStatus().Get(), &IDDStatus::get_Definition, ident.Get());
    // A missing definition throws with its name in the message, ending the caller's read or method
    // run.
    if (!definition)
        throw plat::EAutomationError(E_FAIL, kSource, u"The device description has no " + Wide(name) + u".");
    return definition;
}

plat::CComPtr<ICDDObject> CLogbookReader::PageObject()
{
    const plat::CComPtr<ICDDDefinition> page = Definition("Page_logbook");
    return WrapperRead(OnlineStatus().Get(), &IDDStatus::ReadObject, page.Get());
}

plat::CComPtr<ICDDCommonVariant> CLogbookReader::Value(const std::string& name)
{
    const plat::CComPtr<ICDDDefinition> definition = Definition(name);
    const plat::CComPtr<ICDDObject> object =
        WrapperRead(OnlineStatus().Get(), &IDDStatus::ReadObject, definition.Get());
    const plat::CComPtr<ICDDVariable> variable = WrapperRead(object.Get(), &ICDDObject::get_CastToVariable);
    // An object that is not a variable throws here instead of giving a null value.
    if (!variable)
        throw plat::EAutomationError(E_FAIL, kSource, Wide(name) + u" is no variable.");
    return WrapperRead(variable.Get(), &ICDDVariable::get_Value);
}

SHORT CLogbookReader::Integer(const std::string& name)
{
    return Integer16(Value(name).Get());
}

SHORT CLogbookReader::Integer16(ICDDCommonVariant* value)
{
    const LONG number = WrapperRead(value, &ICDDCommonVariant::get_Int);
    // Values are read as 32-bit and must fit 16 bits: 40000 throws the overflow error, while
    // -32768 passes.
    if (number < std::numeric_limits<SHORT>::min() || number > std::numeric_limits<SHORT>::max())
        throw plat::EAutomationError(kOverflow, kSource, u"Overflow");
    return static_cast<SHORT>(number);
}

void CLogbookReader::RunMethod(const char* method)
{
    const plat::CComPtr<ICDDObject> page = PageObject();
    const plat::CComPtr<ICDDDefinition> definition = Definition(method);
    // A missing model becomes E_POINTER, which Check handles like a failed ExecuteMethod.
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(m_context, &IDDContext::get_ProcessingModel);
    i_enumDDBuiltinResponses result = i_BI_SUCCESS;
    wrapper_read::Check(
        model ? model->ExecuteMethod(i_ddmaTOnline, definition.Get(), page.Get(), VARIANT_FALSE, &result) : E_POINTER);
}

SHORT CLogbookReader::EntryCount()
{
    return Integer("func1_LB_number_of_entries");
}

std::u16string CLogbookReader::TurnNumber()
{
    return WrapperRead(Value("func1_LB_turn_number").Get(), &ICDDCommonVariant::get_String).Text();
}

void CLogbookReader::TakeEntry(SEntry& entry, const std::function<void(EPart)>& taken)
{
    const auto tell = [&taken](EPart part) {
        if (taken)
            taken(part);
    };
    // All four time parts are read before any part is reported, so a failure here reports nothing
    // for the entry.
    SHORT times[4] = {};
    for (int part = 1; part <= 4; ++part)
        times[part - 1] = Integer(TimePartName(part));
    const std::optional<std::u16string> time = ctrlLogbook::FormatEntryTime(times[0], times[1], times[2], times[3]);
    // A time that overflows throws the same error as an out-of-range value.
    if (!time)
        throw plat::EAutomationError(kOverflow, kSource, u"Overflow");
    entry.time = *time;
    tell(EPart::Time);
    const LONG state = WrapperRead(Value("func1_LB_post_read_entry_active").Get(), &ICDDCommonVariant::get_Int);
    // Any non-zero value counts as ON.
    entry.state = state == 0 ? u"OFF" : u"ON";
    tell(EPart::State);
    // One value serves as the message id text and, range-checked to 16 bits, as the message
    // number.
    const plat::CComPtr<ICDDCommonVariant> message = Value("func1_LB_post_read_entry_value");
    entry.messageId = WrapperRead(message.Get(), &ICDDCommonVariant::get_String).Text();
    tell(EPart::MessageId);
    entry.message = Integer16(message.Get());
    // Message 17 looks up "trans_alarm_bm_17_text"; a number with no such definition throws.
    const plat::CComPtr<ICDDDefinition> text = Definition("trans_alarm_bm_" + std::to_string(entry.message) + "_text");
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(m_context, &IDDContext::get_ProcessingModel);
    // The text is read through the processing model, not through the online status.
    const plat::CComPtr<ICDDCommonVariant> value =
        WrapperRead(model.Get(), &IDDProcessingModel::ReadVariableValue, i_ddmaTOnline, text.Get());
    entry.messageText = WrapperRead(value.Get(), &ICDDCommonVariant::get_String).Text();
    tell(EPart::MessageText);
}
