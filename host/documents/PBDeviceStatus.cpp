/*
 * Reads the device's diagnosis state online and turns it into XML status entries plus an OK,
 * warning or error flag. GetCurrentDeviceStatus finds the status variable through the
 * physical-block command that carries the first diagnosis index, reads it from the device and lets
 * ExamineVariable grade its set bits. When the first value is negative, it does the same with the
 * second index and keeps the worse flag. The device's online state variable can then still force
 * an error. Failures while reading are swallowed, leaving the entries gathered so far.
 */
#include "host/documents/PBDeviceStatus.h"

#include "host/documents/WrapperRead.h"
#include "platform/base/RuntimeText.h"

#include <algorithm>
#include <exception>
#include <string>

namespace {

// GetOnlineState looks up this variable in the online status; its value is compared with the two
// constants below.
constexpr char16_t kOnlineStateName[] = u"__KVX__DTMOnlineState";
// Of "__KVX__DTMOnlineState": the device did not answer, or is another one.
constexpr std::int32_t kOnlineStateNoDevice = 2;
constexpr std::int32_t kOnlineStateWrongDevice = 3;

// Set bits whose status class has any of these types are errors and are listed; the warning types
// below raise the flag only and add no entry.
constexpr i_enumDDStatusOtherType kErrorClasses[] = {i_ddsoTCommError, i_ddsoTData,     i_ddsoTHardware,
                                                     i_ddsoTProcess,   i_ddsoTSoftware, i_ddsoTUncorrectable};
constexpr i_enumDDStatusOtherType kWarningClasses[] = {i_ddsoTCorrectable, i_ddsoTEvent,          i_ddsoTIgnoreInHandheld,
                                                       i_ddsoTMisc,        i_ddsoTMode,           i_ddsoTSelfCorrecting,
                                                       i_ddsoTState,       i_ddsoTSummary};

// Declared in rising severity, so std::max of two grades keeps the worse one.
enum class EGrade { Ok, Warning, Error };

const char16_t* FlagOf(EGrade grade)
{
    switch (grade) {
    case EGrade::Warning:
        return PBDeviceStatus::kWarning;
    case EGrade::Error:
        return PBDeviceStatus::kError;
    default:
        return PBDeviceStatus::kOk;
    }
}

EGrade GradeOf(std::u16string_view flag)
{
    // Any flag text other than the error and warning flags counts as OK.
    if (flag == PBDeviceStatus::kError)
        return EGrade::Error;
    return flag == PBDeviceStatus::kWarning ? EGrade::Warning : EGrade::Ok;
}

template <std::size_t N>
bool HasAnyOf(ICDDStatusClass* statusClass, const i_enumDDStatusOtherType (&classes)[N])
{
    // A bit without a status class is in no class, so ExamineVariable lists it without changing
    // the grade.
    if (!statusClass)
        return false;
    for (const i_enumDDStatusOtherType type : classes) {
        if (WrapperRead(statusClass, &ICDDStatusClass::get_other, type) != 0)
            return true;
    }
    return false;
}

plat::CComPtr<IDDProcessingModel> ModelOf(IDDContext* context)
{
    return WrapperRead(context, &IDDContext::get_ProcessingModel);
}

plat::CComPtr<ICDDVariable> ReadOnline(IDDContext* context, ICDDDefinition* definition)
{
    return WrapperRead(ModelOf(context).Get(), &IDDProcessingModel::ReadVariable, i_ddmaTOnline, definition);
}

LONG LongValueOf(ICDDVariable* variable)
{
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable, &ICDDVariable::get_Value);
    return WrapperRead(value.Get(), &ICDDCommonVariant::get_Long);
}

// A command of the physical block addressed by block, with that index.
bool ReadsPhysicalBlockIndex(ICDDCommand* command, std::int32_t index)
{
    // Only block-addressed commands qualify; the block must be the physical block and its index
    // number must equal the requested index.
    if (WrapperRead(command, &ICDDCommand::get_AddressKind) != i_kvxTBlock)
        return false;
    const plat::CComPtr<ICDDBlock> block = WrapperRead(command, &ICDDCommand::get_Block);
    const plat::CComPtr<ICDDIndex> number = WrapperRead(command, &ICDDCommand::get_Index);
    return block && number && WrapperRead(block.Get(), &ICDDBlock::get_Type) == i_ddbTPhysical
           && WrapperRead(number.Get(), &ICDDIndex::get_Number) == index;
}

// The variable of the first reply item of the command's transaction 0.
plat::CComPtr<ICDDDefinition> FirstReplyVariable(ICDDCommand* command)
{
    // Follows transaction 0, item 0 of its reply list and that item's reference to the definition
    // it names.
    const plat::CComPtr<ICDDTransactionSet> transactions = WrapperRead(command, &ICDDCommand::get_TransactionSet);
    const plat::CComPtr<ICDDTransaction> first = WrapperRead(transactions.Get(), &ICDDTransactionSet::get_Item, 0);
    const plat::CComPtr<ICDDDataItemList> reply = WrapperRead(first.Get(), &ICDDTransaction::get_Reply);
    const plat::CComPtr<ICDDDataItem> item = WrapperRead(reply.Get(), &ICDDDataItemList::get_Item, 0);
    const plat::CComPtr<ICDDReference> reference = WrapperRead(item.Get(), &ICDDDataItem::get_Reference);
    return WrapperRead(reference.Get(), &ICDDReference::get_Definition);
}

} // namespace

std::u16string PBDeviceStatus::GetCurrentDeviceStatus(IDDContext* mContext, std::u16string& statusFlag)
{
    // Starts at OK so that an early failure still leaves a defined flag.
    statusFlag = kOk;
    std::u16string entries;
    try {
        WriteTrace(mContext, u"GetCurrentDeviceStatus");
        if (const plat::CComPtr<ICDDVariable> first = ReadStatusVariable(mContext, kFirstDiagnosisIndex)) {
            const LONG value = LongValueOf(first.Get());
            const plat::CComPtr<ICDDDefinition> definition = WrapperRead(first.Get(), &ICDDVariable::get_Definition);
            WriteTrace(mContext, u"    GetCurrentDeviceStatus: var="
                                     + WrapperRead(definition.Get(), &ICDDDefinition::get_Name).Text()
                                     + u" val=" + plat::DecimalText(value));
            entries = ExamineVariable(first.Get(), statusFlag);
            plat::CComPtr<ICDDVariable> last = first;
            // The highest bit says that the second variable has more to tell.
            if (value < 0) {
                if (plat::CComPtr<ICDDVariable> second = ReadStatusVariable(mContext, kSecondDiagnosisIndex)) {
                    // Seeded with the first flag because ExamineVariable leaves the flag untouched
                    // when the second variable is not a bit enumerator; otherwise it overwrites
                    // it, and the max keeps the worse of the two, so warning plus OK gives
                    // warning.
                    std::u16string secondFlag = statusFlag;
                    entries += ExamineVariable(second.Get(), secondFlag);
                    statusFlag = FlagOf(std::max(GradeOf(statusFlag), GradeOf(secondFlag)));
                    last = std::move(second);
                }
            }
            // Only the last variable read is checked: the second one when it was read, otherwise
            // the first.
            if (WrapperRead(last.Get(), &ICDDVariable::get_ErrorCode) != 0)
                statusFlag = kError;
        }
        const std::int32_t state = GetOnlineState(mContext);
        // Checked even when no status variable was found, so a missing or wrong device sets the
        // error flag with no entries.
        if (state == kOnlineStateNoDevice || state == kOnlineStateWrongDevice)
            statusFlag = kError;
    } catch (const std::exception&) {
        // What was read so far is the answer; the frame is never failed.
    }
    return entries;
}

std::u16string PBDeviceStatus::ExamineVariable(ICDDVariable* variable, std::u16string& statusFlag) const
{
    const plat::CComPtr<ICDDType> type = WrapperRead(variable, &ICDDVariable::get_TypeInfo);
    // Only bit-enumerated variables are examined; others give no entries and leave the flag as it
    // was.
    if (WrapperRead(type.Get(), &ICDDType::get_Kind) != i_ddvTBitEnumerator)
        return {};
    if (WrapperRead(variable, &ICDDVariable::get_ErrorCode) != 0) {
        statusFlag = kError;
        return {};
    }
    // Value and masks are both taken as unsigned 32-bit, so the sign bit is an ordinary bit to
    // test.
    const auto value = static_cast<std::uint32_t>(LongValueOf(variable));
    const plat::CComPtr<ICDDBitEnumeratorSet> bits = WrapperRead(type.Get(), &ICDDType::get_BitEnumeratorSet);
    EGrade grade = EGrade::Ok;
    std::u16string entries;
    ForEachWrapperElement<ICDDBitEnumerator>(bits.Get(), [&](ICDDBitEnumerator* bit) {
        const auto mask = static_cast<std::uint32_t>(WrapperRead(bit, &ICDDBitEnumerator::get_Value));
        // A mask of several bits counts when any of them is set in the value.
        if ((mask & value) == 0)
            return;
        const plat::CComPtr<ICDDStatusClass> statusClass = WrapperRead(bit, &ICDDBitEnumerator::get_StatusClass);
        // Error classes are checked first, so a bit in both an error and a warning class is listed
        // as an error.
        if (HasAnyOf(statusClass.Get(), kErrorClasses)) {
            AppendEnumeratorEntry(entries, bit);
            grade = EGrade::Error;
        } else if (HasAnyOf(statusClass.Get(), kWarningClasses)) {
            grade = std::max(grade, EGrade::Warning);
        } else {
            AppendEnumeratorEntry(entries, bit);
        }
    });
    // Overwrites the caller's flag with this variable's grade alone; combining it with an earlier
    // flag is left to GetCurrentDeviceStatus.
    statusFlag = FlagOf(grade);
    return entries;
}

std::int32_t PBDeviceStatus::GetOnlineState(IDDContext* context) const
{
    const plat::CComPtr<IDDStatus> status = WrapperRead(context, &IDDContext::get_Status, i_ddmaTOnline);
    const plat::CBstr name(kOnlineStateName);
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(status.Get(), &IDDStatus::get_Definition, name.Get());
    const plat::CComPtr<ICDDVariable> state = ReadOnline(context, definition.Get());
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(state.Get(), &ICDDVariable::get_Value);
    return WrapperRead(value.Get(), &ICDDCommonVariant::get_Int);
}

plat::CComPtr<ICDDVariable> PBDeviceStatus::ReadStatusVariable(IDDContext* context, std::int32_t index) const
{
    const plat::CComPtr<ICDDDefinition> definition = FindStatusVariableDefinition(context, index);
    return definition ? ReadOnline(context, definition.Get()) : plat::CComPtr<ICDDVariable>();
}

plat::CComPtr<ICDDDefinition> PBDeviceStatus::FindStatusVariableDefinition(IDDContext* context,
                                                                          std::int32_t index) const
{
    const plat::CComPtr<IDDStatus> status = WrapperRead(context, &IDDContext::get_Status, i_ddmaTOnline);
    const plat::CComPtr<ICDDDefinitionSet> commands =
        WrapperRead(status.Get(), &IDDStatus::get_DefinitionSet, i_ddoKCommandDef);
    const plat::CComPtr<IDDProcessingModel> model = ModelOf(context);
    plat::CComPtr<ICDDCommand> found;
    ForEachWrapperElement<ICDDDefinition>(commands.Get(), [&](ICDDDefinition* definition) {
        plat::CComPtr<ICDDCommand> command;
        // Definitions whose command cannot be fetched are skipped, and after the first match the
        // rest are passed over.
        if (found || FAILED(model->get_Command(i_ddmaTOnline, definition, command.Out())) || !command)
            return;
        if (ReadsPhysicalBlockIndex(command.Get(), index))
            found = std::move(command);
    });
    // No matching command gives null, and ReadStatusVariable then reads nothing.
    return found ? FirstReplyVariable(found.Get()) : plat::CComPtr<ICDDDefinition>();
}

void PBDeviceStatus::AppendEnumeratorEntry(std::u16string& entries, ICDDBitEnumerator* bit) const
{
    entries += m_converter.xmlConvertEnumeratorEntry(WrapperRead(bit, &ICDDBitEnumerator::get_Value),
                                                     WrapperRead(bit, &ICDDBitEnumerator::get_Description).Text(),
                                                     WrapperRead(bit, &ICDDBitEnumerator::get_Help).Text());
}

void PBDeviceStatus::WriteTrace(IDDContext* context, std::u16string_view text) const
{
    plat::CComPtr<IDDTracer> tracer;
    // Without a context or a tracer the trace is dropped; the tracer's result is not looked at.
    if (!context || FAILED(context->get_Tracer(tracer.Out())) || !tracer)
        return;
    const plat::CBstr line(u"PBDeviceStatus: " + std::u16string(text));
    i_enumHandlerResult result{};
    tracer->TraceText(0, line.Get(), &result);
}
