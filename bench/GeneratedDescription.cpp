/*
 * Builds an in-memory device description of any size that stands in for a compiled one. The
 * constructor adds everything in a fixed order: the shared connection and response codes first,
 * then all variables, then their commands and menus, which look those objects up by ID in the
 * delivered set. The static helpers (IDs, addresses, initial and other values, record bytes)
 * depend only on n, so callers can predict what the device holds and what a read returns without
 * building a description.
 */
#include "bench/GeneratedDescription.h"

#include "core/model/DDCommand.h"
#include "core/model/DDConnection.h"
#include "core/model/DDMenu.h"
#include "core/model/DDResponseCodes.h"
#include "core/model/DDVariable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>
#include <string>

namespace generated {
namespace {

// Fixed IDs stay below kFirstVariableId (100), so they never collide with the IDs that are derived
// from a variable's number.
constexpr std::int32_t kConnectionId = 1;
constexpr std::int32_t kResponseCodesId = 2;
constexpr std::int32_t kBlockCommandId = 3;
constexpr std::int32_t kRichCommandId = 5;
// One bit enumerator per bit of the rich variable's 4-byte type.
constexpr std::int32_t kRichBits = 32;
// Text variables are this many bytes on the device, so TextValue and RecordOf both pad or cut to
// this size.
constexpr std::int32_t kTextSize = 16;

// The kind follows n % 4, so each run of four variables has one of each kind.
enum class EKind { Int, Float, Enumerator, Text };

EKind KindOf(std::int32_t n)
{
    static constexpr std::array<EKind, 4> kKinds = {EKind::Int, EKind::Float, EKind::Enumerator, EKind::Text};
    // n must not be negative, because a negative remainder would index outside the table.
    return kKinds[static_cast<std::size_t>(n % 4)];
}

CDDCommonVariant LongValue(std::int32_t value)
{
    return CDDCommonVariant(static_cast<long>(value));
}

// A text of exactly kTextSize characters, as the device pads it.
CDDCommonVariant TextValue(const char* prefix, std::int32_t n)
{
    // The text keeps its first 10 characters (prefix, padded with spaces) and ends in 6
    // zero-padded digits of n: for n = 3 and prefix "Point" that is "Point" plus five spaces plus
    // "000003".
    constexpr std::size_t kDigits = 6;
    std::string text(prefix);
    text.resize(kTextSize - kDigits, ' ');
    const std::string digits = std::to_string(n % 1000000);
    text += std::string(kDigits - digits.size(), '0') + digits;
    return CDDCommonVariant(text.c_str());
}

CDDDefinition Definition(std::int32_t id, const CStrPP& name, enumDDObjectKind kind)
{
    return CDDDefinition(id, name, kind);
}

CDDType IntType(std::int32_t n)
{
    // The range of ±1,000,000 holds every InitialValue and OtherValue of an Int, since n is at
    // most kMaxVariables.
    CDDType type(ddvTInt);
    type.putSize(4);
    type.putDisplayFormat("%d");
    type.putEditFormat("%d");
    type.putMaxRangeNo(0);
    type.putMinMaxValue(0, LongValue(-1000000), LongValue(1000000));
    type.putDefaultValue(CGeneratedDescription::InitialValue(n));
    return type;
}

CDDType FloatType(std::int32_t n)
{
    CDDType type(ddvTFloat);
    type.putDisplayFormat("%.3f");
    type.putEditFormat("%.3f");
    type.putMaxRangeNo(0);
    type.putMinMaxValue(0, CDDCommonVariant(-1.0e6f), CDDCommonVariant(1.0e6f));
    type.putDefaultValue(CGeneratedDescription::InitialValue(n));
    return type;
}

CDDType EnumeratedType(std::int32_t n)
{
    // The enumerator values 0 to 2 are the ones InitialValue and OtherValue produce for this kind.
    static constexpr std::array<const char*, 3> kTexts = {"Off", "On", "Automatic"};
    CDDEnumeratorSet set;
    for (std::size_t value = 0; value < kTexts.size(); ++value) {
        CDDEnumerator enumerator(static_cast<std::int32_t>(value));
        enumerator.putDescription(kTexts[value]);
        set.Add(enumerator);
    }
    CDDType type(ddvTEnumerator);
    type.putEnumeratorSet(set);
    type.putSize(1);
    type.putDefaultValue(CGeneratedDescription::InitialValue(n));
    return type;
}

CDDType TextType(std::int32_t n)
{
    CDDType type(ddvTVisible);
    type.putSize(kTextSize);
    type.putDefaultValue(CGeneratedDescription::InitialValue(n));
    return type;
}

// Text is handled after the switch, so every kind has a return path.
CDDType TypeOf(std::int32_t n)
{
    switch (KindOf(n)) {
    case EKind::Int:
        return IntType(n);
    case EKind::Float:
        return FloatType(n);
    case EKind::Enumerator:
        return EnumeratedType(n);
    case EKind::Text:
        break;
    }
    return TextType(n);
}

// The constant unit of the numbers; enumerators and texts have none.
const char* UnitOf(std::int32_t n)
{
    static constexpr std::array<const char*, 3> kFloatUnits = {"kPa", "%", "\xB0" "C"};
    switch (KindOf(n)) {
    case EKind::Int:
        return "mm";
    case EKind::Float:
        // n / 4 counts the groups of four, so the Float of each group takes the next unit: n = 1
        // gives "kPa", n = 5 gives "%".
        return kFloatUnits[static_cast<std::size_t>(n / 4 % 3)];
    default:
        return "";
    }
}

// Writes the low `size` bytes of value, most significant first: 0x01020304 with size 4 gives 01 02
// 03 04, and with size 1 gives only 04.
void AppendBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, std::int32_t size)
{
    for (std::int32_t shift = 8 * (size - 1); shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Each data item refers to its variable's definition, so a reply or request carries that
// variable's value.
void AddCarried(CDDDataItemList& items, const CDDDefinition& variable)
{
    CDDDataItem item;
    item.putReference(CDDReference(variable));
    items.Add(std::move(item));
}

CDDDataItemList Carrying(const CDDDefinition& variable)
{
    CDDDataItemList items;
    AddCarried(items, variable);
    return items;
}

// Some 1,500 characters of help, as a rich description has.
CStrPP LongHelp()
{
    // Twenty copies of the sentence, each numbered.
    CStrPP help;
    for (int sentence = 0; sentence < 20; ++sentence)
        help << "Sentence " << sentence << " of a long help text that explains every bit of the status word. ";
    return help;
}

CDDType RichType()
{
    CDDBitEnumeratorSet bits;
    for (std::int32_t bit = 0; bit < kRichBits; ++bit) {
        // Each enumerator's value is the single bit it stands for.
        CDDBitEnumerator enumerator(static_cast<std::int32_t>(1u << bit));
        const CStrPP number(static_cast<long>(bit));
        enumerator.putDescription("Status bit " + number + ": condition reported by the device");
        enumerator.putHelp("Set while the device reports condition " + number
                           + "; cleared once the condition is gone.");
        bits.Add(std::move(enumerator));
    }
    CDDType type(ddvTBitEnumerator);
    type.putBitEnumeratorSet(bits);
    type.putSize(4);
    return type;
}

CDDResponseCode ResponseCode(std::int32_t value, enumDDResponseCodeType kind, const char* description)
{
    CDDResponseCode code(value);
    code.putKind(kind);
    code.putDescription(description);
    return code;
}

} // namespace

CGeneratedDescription::CGeneratedDescription(std::int32_t variables) : m_variableCount(variables)
{
    // Rejects sizes outside 1 to kMaxVariables before anything is built, so every address stays
    // within the slots that AddressOf can give.
    if (variables < 1 || variables > kMaxVariables)
        throw std::invalid_argument("generated description: " + std::to_string(variables)
                                    + " variables, allowed are 1 to " + std::to_string(kMaxVariables));
    // The connection and response codes go first, because AddTransferCommand looks them up by ID.
    AddShared();
    for (std::int32_t n = 0; n < variables; ++n)
        AddVariable(n);
    // This runs after every variable has been added, because AddCommand copies the variable's
    // definition out of the delivered set.
    for (std::int32_t n = 0; n < variables; ++n) {
        AddCommand(n, true);
        if (!IsReadOnly(n))
            AddCommand(n, false);
    }
    AddUploadMenu();
    AddExportedVariablesMenu();
    AddDownloadMenu();
    if (HasBlock())
        AddBlockCommand();
    AddRichVariable();
    // Runs last, after every command has been added.
    m_delivered.CollectContentLists();
}

CStrPP CGeneratedDescription::VariableName(std::int32_t n)
{
    return "VAR_" + CStrPP(static_cast<long>(n));
}

SAddress CGeneratedDescription::AddressOf(std::int32_t n)
{
    // 200 variables per slot from index 16 on: n = 450 is at slot 3, index 66.
    return {1 + n / kVariablesPerSlot, kFirstIndex + n % kVariablesPerSlot};
}

CDDCommonVariant CGeneratedDescription::InitialValue(std::int32_t n)
{
    switch (KindOf(n)) {
    case EKind::Int:
        // n = 0 gives -25000; n = 4 gives -24960.
        return LongValue(10 * n - 25000);
    case EKind::Float:
        return CDDCommonVariant(0.5f * static_cast<float>(n));
    case EKind::Enumerator:
        // n = 2 gives 0 and n = 6 gives 1, cycling through the three enumerators.
        return LongValue(n / 4 % 3);
    case EKind::Text:
        break;
    }
    // This is the Text kind.
    return TextValue("Point", n);
}

CDDCommonVariant CGeneratedDescription::OtherValue(std::int32_t n)
{
    switch (KindOf(n)) {
    case EKind::Int:
        // -n differs from 10n - 25000 for every integer n, because they would only be equal at
        // 25000/11.
        return LongValue(-n);
    case EKind::Float:
        return CDDCommonVariant(0.5f * static_cast<float>(n) + 1.25f);
    case EKind::Enumerator:
        // One step past the initial enumerator modulo 3, so it always differs from InitialValue.
        return LongValue((n / 4 + 1) % 3);
    case EKind::Text:
        break;
    }
    return TextValue("Changed", n);
}

std::vector<std::uint8_t> CGeneratedDescription::RecordOf(std::int32_t n, const CDDCommonVariant& value)
{
    std::vector<std::uint8_t> bytes;
    switch (KindOf(n)) {
    case EKind::Int:
        // A negative long becomes its two's-complement bytes.
        AppendBigEndian(bytes, static_cast<std::uint32_t>(value.getLong()), 4);
        break;
    case EKind::Float:
        // The float's IEEE bits, in big-endian order.
        AppendBigEndian(bytes, std::bit_cast<std::uint32_t>(value.getFloat()), 4);
        break;
    case EKind::Enumerator:
        AppendBigEndian(bytes, static_cast<std::uint32_t>(value.getLong()), 1);
        break;
    case EKind::Text: {
        const CStrPP text = value.getString();
        // Text longer than kTextSize is cut short and shorter text is padded with spaces, so the
        // record is always exactly 16 bytes.
        bytes.assign(text.ptr(), text.ptr() + std::min(text.Len(), kTextSize));
        bytes.resize(kTextSize, ' ');
        break;
    }
    }
    return bytes;
}

std::vector<std::int32_t> CGeneratedDescription::BlockMembers()
{
    std::vector<std::int32_t> members;
    // Takes only the 4-byte kinds from n = 200 on: 200, 201, 204, 205, ... until 60 are found; the
    // last is 317, which is why HasBlock needs 320 variables.
    for (std::int32_t n = kFirstBlockMember; static_cast<std::int32_t>(members.size()) < kBlockMembers; ++n) {
        if (KindOf(n) == EKind::Int || KindOf(n) == EKind::Float)
            members.push_back(n);
    }
    return members;
}

std::vector<std::uint8_t> CGeneratedDescription::BlockRecord()
{
    std::vector<std::uint8_t> bytes;
    for (const std::int32_t n : BlockMembers()) {
        // Members follow in BlockMembers order, four bytes each, 240 bytes in all, which is the
        // order of the block command's reply.
        const std::vector<std::uint8_t> member = RecordOf(n, OtherValue(n));
        bytes.insert(bytes.end(), member.begin(), member.end());
    }
    return bytes;
}

void CGeneratedDescription::AddShared()
{
    // The one connection that every transfer command names.
    CDDConnection connection(Definition(kConnectionId, "DPV1_CONNECTION", ddoKConnectionDef));
    CDDArgumentList instances;
    CDDArgument acyclicMaster;
    acyclicMaster.putValue(CDDCommonVariant("MS2"));
    instances.Add(acyclicMaster);
    connection.putAppInstances(instances);
    m_delivered.AddObject(connection);

    // The one response code set that every transfer command names.
    CDDResponseCodes codes(Definition(kResponseCodesId, "RESPONSE_CODES", ddoKResponseCodesDef));
    codes.AddResponseCode(ResponseCode(0x00, ddrcTSUCCESS, "Success"));
    codes.AddResponseCode(ResponseCode(0xB0, ddrcTMISC_ERROR, "Invalid index"));
    codes.AddResponseCode(ResponseCode(0xB6, ddrcTMODE_ERROR, "Access denied"));
    codes.AddResponseCode(ResponseCode(0xB7, ddrcTDATA_ENTRY_ERROR, "Invalid range"));
    m_delivered.AddObject(codes);
}

void CGeneratedDescription::AddVariable(std::int32_t n)
{
    const CStrPP number(static_cast<long>(n));
    // Each variable's ID is kFirstVariableId + n, the same ID that the commands and menus use to
    // find it.
    CDDVariable variable(Definition(VariableId(n), VariableName(n), ddoKVariableDef));
    variable.putLabel("Parameter " + number);
    variable.putHelp("Generated parameter " + number + " of the large test device.");
    variable.putTypeInfo(TypeOf(n));
    variable.putConstantUnit(UnitOf(n));
    variable.putHandling(ddvhTRead, true);
    // Every fifth variable (n % 5 == 4) is read-only and gets no write command.
    variable.putHandling(ddvhTWrite, !IsReadOnly(n));
    // Read-only variables are given the device class; all other variables are given the contained
    // class.
    variable.getClass()->putClassInfo(IsReadOnly(n) ? ddvCDevice : ddvCContained, true);
    m_delivered.AddObject(variable);
}

void CGeneratedDescription::AddCommand(std::int32_t n, bool reads)
{
    // This copies the definition that AddVariable stored, so the command refers to the same ID and
    // name.
    const CDDDefinition variable = *Objects().getcItem(VariableId(n))->getcPtr()->getcDefinition();
    AddTransferCommand(CDDDefinition(reads ? ReadCommandId(n) : WriteCommandId(n),
                                     CStrPP(reads ? "READ_" : "WRITE_") + VariableName(n), ddoKCommandDef),
                       reads, AddressOf(n), Carrying(variable));
}

namespace {

// The filter that the upload menu and the exported-variables menu use.
bool EveryVariable(std::int32_t)
{
    return true;
}

// The filter that the download menu uses.
bool WritableVariable(std::int32_t n)
{
    return !CGeneratedDescription::IsReadOnly(n);
}

} // namespace

void CGeneratedDescription::AddUploadMenu()
{
    AddMenuOfVariables(Definition(UploadMenuId(), kUploadMenuName, ddoKMenuDef), "Upload", ddmsTDialog, ddmaTOnline,
                       EveryVariable);
}

void CGeneratedDescription::AddExportedVariablesMenu()
{
    AddMenuOfVariables(Definition(ExportedVariablesMenuId(), kExportedVariablesMenuName, ddoKMenuDef),
                       "Exported variables", ddmsTWindow, ddmaTOffline, EveryVariable);
}

void CGeneratedDescription::AddDownloadMenu()
{
    AddMenuOfVariables(Definition(DownloadMenuId(), kDownloadMenuName, ddoKMenuDef), "Download", ddmsTDialog,
                       ddmaTOnline, WritableVariable);
}

void CGeneratedDescription::AddMenuOfVariables(const CDDDefinition& definition, const char* label,
                                               enumDDMenuStyleType style, enumDDAccessType access,
                                               bool (*listed)(std::int32_t n))
{
    CDDMenu menu(definition);
    menu.putLabel(label);
    menu.putStyle(style);
    menu.putAccess(access);
    CDDMenuItemList items;
    // Items follow n in ascending order, so each menu lists its variables in the order of their
    // numbers.
    for (std::int32_t n = 0; n < m_variableCount; ++n)
        if (listed(n))
            items.Add(CDDMenuItem(*Objects().getcItem(VariableId(n))->getcPtr()->getcDefinition()));
    menu.putMenuItems(items);
    m_delivered.AddObject(menu);
}

void CGeneratedDescription::AddTransferCommand(const CDDDefinition& definition, bool reads, SAddress address,
                                               const CDDDataItemList& items)
{
    CDDCommand command(definition);
    command.putOperation(reads ? ddcoTRead : ddcoTWrite);
    command.putSlot(CDDSlot(address.slot));
    command.putIndex(CDDIndex(address.index));
    // The connection and the response codes are looked up by their fixed IDs, so AddShared must
    // already have run.
    command.putConnection(*Objects().getcItem(kConnectionId)->getcPtr()->getcDefinition());
    CDDResponseCodeSpecifier codes;
    codes.putDefinition(*Objects().getcItem(kResponseCodesId)->getcPtr()->getcDefinition());
    command.putResponseCodes(codes);
    // Each command has a single transaction, numbered 0.
    CDDTransaction transaction(0);
    // A read carries its items in the reply; a write carries them in the request.
    if (reads)
        transaction.putReply(items);
    else
        transaction.putRequest(items);
    CDDTransactionSet transactions;
    transactions.Add(std::move(transaction));
    command.putTransactionSet(transactions);
    m_delivered.AddObject(command);
}

void CGeneratedDescription::AddBlockCommand()
{
    CDDDataItemList reply;
    // The reply lists the members in the same order that BlockRecord lays out their bytes.
    for (const std::int32_t n : BlockMembers())
        AddCarried(reply, *Objects().getcItem(VariableId(n))->getcPtr()->getcDefinition());
    AddTransferCommand(CDDDefinition(kBlockCommandId, "READ_BLOCK", ddoKCommandDef), true, kBlockAddress, reply);
}

void CGeneratedDescription::AddRichVariable()
{
    // The rich variable's definition is built here and used directly, so no lookup in the
    // delivered set is needed.
    const CDDDefinition definition(kRichVariableId, "RICH_STATUS", ddoKVariableDef);
    CDDVariable variable(definition);
    variable.putLabel("Extended device status with every condition the device reports");
    variable.putHelp(LongHelp());
    variable.putTypeInfo(RichType());
    variable.putHandling(ddvhTRead, true);
    variable.getClass()->putClassInfo(ddvCDevice, true);
    m_delivered.AddObject(variable);
    // The rich variable is added before its command, which carries that definition in its reply.
    AddTransferCommand(CDDDefinition(kRichCommandId, "READ_RICH_STATUS", ddoKCommandDef), true, kRichAddress,
                       Carrying(definition));
}

} // namespace generated
