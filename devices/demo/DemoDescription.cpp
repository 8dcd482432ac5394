/*
 * Builds the demo device's description in memory as model objects added one by one to a
 * CDeliveredDescription: variables, methods, records, arrays, commands, blocks, relations, edit
 * displays and menus. CDescriptionBuilder adds them in a fixed order, because an object refers to
 * others through definitions that Def looks up among the objects already added, and Def throws
 * logic_error for one not yet there. As variables are added, their data-category bits are recorded
 * by object ID, and DataCategories turns that map into a vector indexed by ID. The
 * CDemoDescription constructor runs Build, then the optional logbook, then one of two DP slave
 * parameter sets and optionally the channel-reference slots, and it collects the content lists
 * last.
 */
#include "devices/demo/DemoDescription.h"

#include "core/model/DDArray.h"
#include "core/model/DDBlock.h"
#include "core/model/DDCollection.h"
#include "core/model/DDCommand.h"
#include "core/model/DDConnection.h"
#include "core/model/DDDomain.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDItemArray.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMethod.h"
#include "core/model/DDProgram.h"
#include "core/model/DDRecord.h"
#include "core/model/DDRefresh.h"
#include "core/model/DDResponseCodes.h"
#include "core/model/DDStatusClass.h"
#include "core/model/DDUnit.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableList.h"
#include "core/model/DDWriteAsOne.h"
#include "core/processing/HostVariables.h"
#include "devices/demo/DemoDevice.h"
#include "devices/demo/DemoObjectIds.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace demo {
namespace {

// Data-category bits of a variable: how the online and the offline store
// treat it.
constexpr std::int16_t kSingleStorage = 1;
constexpr std::int16_t kIgnoreSetDefault = 2;
constexpr std::int16_t kUnsynchronizedStorages = 4;

// Parameters the device measures or reports; their offline copies follow
// the device only through uploads.
constexpr std::int16_t kMeasured = kUnsynchronizedStorages;
// What identifies one device: a download of another data set keeps it.
constexpr std::int16_t kIdentity = kIgnoreSetDefault | kUnsynchronizedStorages;
// Plant labels carry only the set-default bit, without the unsynchronized-storages bit of
// kMeasured and kIdentity. In numbers, kIdentity is 2 | 4 = 6 and kGsdParameter is 1 | 2 = 3.
constexpr std::int16_t kPlantLabel = kIgnoreSetDefault;
// The DP slave parameters, as the core files the GSD host variables.
constexpr std::int16_t kGsdParameter = kSingleStorage | kIgnoreSetDefault;

// FloatType uses this for both the display and the edit format, so every float variable built
// through it shows three decimals.
constexpr const char* kFloatFormat = "%.3f";

// The handling sets a variable's read and write handling flags in Variable, and it decides which
// of the read and write commands AddCommands creates.
enum class EHandling { ReadOnly, WriteOnly, ReadWrite };

// One enumerator or one bit: value is the enumerated value or the bit mask, and only
// BitEnumeratedType reads statusClasses.
struct SEnumerator {
    std::int32_t value;
    const char* description;
    // Of a bit: its status classes, one bit per enumDDStatusOtherType.
    std::uint32_t statusClasses = 0;
};

// Sets one bit per status type: {ddsoTHardware, ddsoTUncorrectable} sets the bit at each of those
// two positions. Each type must be below 32 for the shift to be defined, and BitEnumeratedType
// reads the bits back from 0 up to ddsoTIgnoreInHandheld.
constexpr std::uint32_t StatusClasses(std::initializer_list<enumDDStatusOtherType> classes)
{
    std::uint32_t mask = 0;
    for (const enumDDStatusOtherType type : classes)
        mask |= 1u << type;
    return mask;
}

// A named member of a record or member set: ident is its member name, and object is an object that
// must already be added, since Member resolves it through Def.
struct SMember {
    const char* ident;
    EDemoObjectId object;
    const char* description;
};

// How one parameter is reached: the objects its transaction carries (the
// first names the commands), its address, and whether it is read, written
// or both.
struct SParameterAccess {
    // carried must not be empty, because AddCommand dereferences its first element for the
    // command's name and IDs.
    std::initializer_list<EDemoObjectId> carried;
    std::int32_t slot;
    std::int32_t index;
    EHandling handling;
};

// Integer defaults and limits are wrapped as long variants, the same way in every helper here.
CDDCommonVariant LongValue(std::int32_t value)
{
    return CDDCommonVariant(static_cast<long>(value));
}

// A float with the three-decimal formats and a default, but without a range.
CDDType FloatType(float defaultValue)
{
    CDDType type(ddvTFloat);
    type.putDisplayFormat(kFloatFormat);
    type.putEditFormat(kFloatFormat);
    type.putDefaultValue(CDDCommonVariant(defaultValue));
    return type;
}

// Adds one range, number 0, from minimum to maximum, the same way IntegerType sets its range.
CDDType RangedFloatType(float defaultValue, float minimum, float maximum)
{
    CDDType type = FloatType(defaultValue);
    type.putMaxRangeNo(0);
    type.putMinMaxValue(0, CDDCommonVariant(minimum), CDDCommonVariant(maximum));
    return type;
}

// An integer of the given kind and size with one range and one format for both display and edit.
// IntegerType(ddvTUnsigned, 1, 1, 0, 255, "%u"), for example, gives size 1, default 1 and limits 0
// to 255.
CDDType IntegerType(enumDDVariableType kind, std::int32_t size, std::int32_t defaultValue, std::int32_t minimum,
                    std::int32_t maximum, const char* format)
{
    CDDType type(kind);
    type.putSize(size);
    type.putDisplayFormat(format);
    type.putEditFormat(format);
    type.putMaxRangeNo(0);
    type.putMinMaxValue(0, LongValue(minimum), LongValue(maximum));
    type.putDefaultValue(LongValue(defaultValue));
    return type;
}

// Text of the given kind and size with a default text; it sets neither formats nor a range.
CDDType TextType(enumDDVariableType kind, std::int32_t size, const char* defaultValue)
{
    CDDType type(kind);
    type.putSize(size);
    type.putDefaultValue(CDDCommonVariant(defaultValue));
    return type;
}

// A date travels as its three wire bytes; without a default the variable
// starts at the kind's own.
CDDType DateType()
{
    CDDType type(ddvTDate);
    type.putSize(3);
    return type;
}

// Dates and times travel as their wire bytes.
CDDType DateTimeType(enumDDVariableType kind, std::int32_t size)
{
    CDDType type(kind);
    type.putSize(size);
    return type;
}

// An eight-byte double starting at 0.0 with a display format but no edit format.
CDDType DoubleType()
{
    CDDType type(ddvTDouble);
    type.putSize(8);
    type.putDefaultValue(CDDCommonVariant(0.0));
    type.putDisplayFormat("%.2f");
    return type;
}

// Adds the enumerators in the given order. In every use here the default is one of the listed
// values, such as PressureUnitType's 1133, "kPa".
CDDType EnumeratedType(std::int32_t size, std::int32_t defaultValue, std::initializer_list<SEnumerator> enumerators)
{
    CDDEnumeratorSet set;
    for (const SEnumerator& entry : enumerators) {
        CDDEnumerator enumerator(entry.value);
        enumerator.putDescription(entry.description);
        set.Add(enumerator);
    }
    CDDType type(ddvTEnumerator);
    type.putEnumeratorSet(set);
    type.putSize(size);
    type.putDefaultValue(LongValue(defaultValue));
    return type;
}

CDDType BitEnumeratedType(std::int32_t size, std::initializer_list<SEnumerator> bits)
{
    CDDBitEnumeratorSet set;
    for (const SEnumerator& entry : bits) {
        CDDBitEnumerator bit(entry.value);
        bit.putDescription(entry.description);
        CDDStatusClass statusClass;
        // Each status type from 0 up to ddsoTIgnoreInHandheld is written explicitly: set where the
        // mask has that bit, cleared otherwise.
        for (std::int32_t type = 0; type <= ddsoTIgnoreInHandheld; ++type)
            statusClass.putOther(static_cast<enumDDStatusOtherType>(type), (entry.statusClasses >> type) & 1u);
        bit.putStatusClass(statusClass);
        set.Add(bit);
    }
    CDDType type(ddvTBitEnumerator);
    type.putBitEnumeratorSet(set);
    type.putSize(size);
    type.putDefaultValue(LongValue(0));
    return type;
}

// A DP slave parameter of `size` octets, an integer without a range: the
// octets of the part, whatever they hold.
CDDType GsdInteger(std::int32_t size, std::int32_t defaultValue)
{
    CDDType type(ddvTInt);
    type.putSize(size);
    type.putDisplayFormat("%d");
    type.putEditFormat("%d");
    type.putDefaultValue(LongValue(defaultValue));
    return type;
}

// A module of a GSD module slot: its number and its Cfg identifier, which
// the host reads from the enumerator's help text.
struct SGsdModule {
    std::int32_t number;
    const char* identifier;
};

// Each module becomes an enumerator numbered by the module, described as "Module <number>", with
// its identifier as help: {7, "A2"} gives "Module 7" with help "A2". The slot is one byte and
// starts at defaultModule.
CDDType GsdModuleType(std::int32_t defaultModule, std::initializer_list<SGsdModule> modules)
{
    CDDEnumeratorSet set;
    for (const SGsdModule& module : modules) {
        CDDEnumerator enumerator(module.number);
        enumerator.putDescription(CStrPP("Module ") + CStrPP(std::to_string(module.number).c_str()));
        enumerator.putHelp(module.identifier);
        set.Add(enumerator);
    }
    CDDType type(ddvTEnumerator);
    type.putEnumeratorSet(set);
    type.putSize(1);
    type.putDefaultValue(LongValue(defaultModule));
    return type;
}

// The pressure units of the profile's unit code table that the sensor
// offers.
CDDType PressureUnitType()
{
    return EnumeratedType(2, 1133,
                          {{1130, "Pa"}, {1132, "MPa"}, {1133, "kPa"}, {1137, "bar"}, {1138, "mbar"}, {1141, "psi"}});
}

// The status byte that travels behind every process value.
CDDType StatusType()
{
    // The default 0x00 is the first entry, so a status starts as "Bad".
    return EnumeratedType(1, 0x00,
                          {{0x00, "Bad"},
                           {0x0C, "Bad - device failure"},
                           {0x10, "Bad - sensor failure"},
                           {0x1C, "Bad - out of service"},
                           {0x40, "Uncertain"},
                           {0x4C, "Uncertain - initial value"},
                           {0x80, "Good"}});
}

CDDResponseCode ResponseCode(std::int32_t value, enumDDResponseCodeType kind, const char* description)
{
    CDDResponseCode code(value);
    code.putKind(kind);
    code.putDescription(description);
    return code;
}

// Points at a response-code object by its definition, so many commands share one table;
// ZeroPointResponseCodes instead carries a set of its own.
CDDResponseCodeSpecifier ReferenceTo(const CDDDefinition& responseCodes)
{
    CDDResponseCodeSpecifier specifier;
    specifier.putDefinition(responseCodes);
    return specifier;
}

// One data item per definition, in the given order; the same list serves as the reply of a read or
// the request of a write.
CDDDataItemList Carrying(const std::vector<CDDDefinition>& carried)
{
    CDDDataItemList items;
    for (const CDDDefinition& definition : carried) {
        CDDDataItem item;
        item.putReference(CDDReference(definition));
        items.Add(item);
    }
    return items;
}

// Collects the objects of the description. An object refers to others by
// their definitions, which it takes from objects built before it.
class CDescriptionBuilder {
public:
    // Both references belong to the CDemoDescription being built and must outlive the builder,
    // which writes into them directly.
    CDescriptionBuilder(CDeliveredDescription& description, std::map<std::int32_t, std::int16_t>& categories)
        : m_description(description), m_categories(categories)
    {
    }

    // The order is what Def needs. Methods come first, because variables name them as actions.
    // Variables come before the records, commands and groupings that refer to them, and
    // communication before the commands that use its connection and response codes. Groupings come
    // before the service commands that address the physical block, editing before the menus that
    // list the edit displays, and each menu after what it lists. Moving a step ahead of what it
    // uses makes Def throw.
    void Build()
    {
        BuildMethods();
        BuildServiceMethods();
        BuildDownloadMethods();
        BuildPhysicalBlock();
        BuildTransducerBlock();
        BuildAnalogInputBlock();
        BuildHostVariables();
        BuildServiceParameters();
        BuildCommunication();
        BuildCommands();
        BuildGroupings();
        BuildServiceCommands();
        BuildRelations();
        BuildEditing();
        BuildServiceEditing();
        BuildMenus();
        BuildServiceMenu();
        BuildExportedVariablesMenu();
        BuildCommunicationMenu();
    }

    // Adds module slots 01 and 03 with their protection words, and slot 02 is left out. It also
    // adds kGsdMaxModule, which BuildSlaveParameters does not, so it can run after that set
    // without repeating an object.
    void BuildChannelReferenceSlots()
    {
        AddGsdVariable(kGsdMaxModule, "_KVXGSD_MaxModule", IntegerType(ddvTUnsigned, 1, 3, 0, 255, "%u"));
        AddGsdVariable(kGsdChannelSetup01, "_KVXGSD_ChannelSetup01", GsdModuleType(12, {{7, "A2"}, {12, "94"}}));
        AddGsdVariable(kGsdChannelSetup03, "_KVXGSD_ChannelSetup03", GsdModuleType(7, {{7, "A2"}, {12, "94"}}));
        AddGsdVariable(kGsdChannelProtectionSlot01, "_KVXGSD_ChannelProtectionSlot01", GsdInteger(2, 0));
        AddGsdVariable(kGsdChannelProtectionSlot03, "_KVXGSD_ChannelProtectionSlot03", GsdInteger(2, 0));
    }

    // The DP slave parameters of the sample device, a DP-V1 slave without
    // module slots: with the core's own DP-V1 fields they form a valid
    // bus-master configuration part whose Cfg block is empty.
    void BuildSlaveParameters()
    {
        // kIdentNumber is also the default of the expected ident number, so the DP parameter and
        // the identity check agree.
        AddGsdVariable(kGsdSIFlag, "_KVXGSD_SIFlag", GsdInteger(1, 0x80));
        AddGsdVariable(kGsdSlaveType, "_KVXGSD_SlaveType", GsdInteger(1, 0));
        AddGsdVariable(kGsdParamFlags, "_KVXGSD_ParamFlags", GsdInteger(1, 0x88));
        AddGsdVariable(kGsdWatchDogZeit, "_KVXGSD_WatchDogZeit", GsdInteger(2, 0x0202));
        AddGsdVariable(kGsdMinTsdr, "_KVXGSD_minTsdr", GsdInteger(1, 11));
        AddGsdVariable(kGsdIdentNumber, "_KVXGSD_identNumber", GsdInteger(2, kIdentNumber));
        AddGsdVariable(kGsdGroupIdent, "_KVXGSD_groupIdent", GsdInteger(1, 0));
        AddGsdVariable(kGsdDpv1Status1, "_KVXGSD_DPV1_Status_1", GsdInteger(1, 0x80));
        AddGsdVariable(kGsdDpv1Status2, "_KVXGSD_DPV1_Status_2", GsdInteger(1, 0));
        AddGsdVariable(kGsdDpv1Status3, "_KVXGSD_DPV1_Status_3", GsdInteger(1, 0));
        AddGsdVariable(kGsdUserPrm, "_KVXGSD_userPrm", TextType(ddvTASCII, 32, ""));
        AddGsdVariable(kGsdAddTab, "_KVXGSD_AddTab", TextType(ddvTASCII, 32, ""));
        AddGsdVariable(kGsdSlaveUserData, "_KVXGSD_SlaveUserData", TextType(ddvTASCII, 32, ""));
    }

    // The example set of the bus-master tests: the reserved octets as one
    // text, two watchdog factors, no DP-V1 status octets, and four module
    // slots whose modules have the Cfg identifiers 00, 11 and 21; one slot
    // is configured, with module 1 (identifier 11).
    void BuildBusMasterExample()
    {
        // Compared with the slave set, this one adds the reserved octets and two watchdog factors,
        // instead of one watchdog time and the three DP-V1 status octets.
        AddGsdVariable(kGsdSIFlag, "_KVXGSD_SIFlag", GsdInteger(1, 0));
        AddGsdVariable(kGsdSlaveType, "_KVXGSD_SlaveType", GsdInteger(1, 0));
        AddGsdVariable(kGsdOctetReserved, "_KVXGSD_OctetReserved",
                       TextType(ddvTASCII, 24, "000000000000000000000000"));
        AddGsdVariable(kGsdParamFlags, "_KVXGSD_ParamFlags", GsdInteger(1, 0x88));
        AddGsdVariable(kGsdWatchDog1, "_KVXGSD_WatchDog1", GsdInteger(1, 1));
        AddGsdVariable(kGsdWatchDog2, "_KVXGSD_WatchDog2", GsdInteger(1, 1));
        AddGsdVariable(kGsdMinTsdr, "_KVXGSD_minTsdr", GsdInteger(1, 11));
        AddGsdVariable(kGsdIdentNumber, "_KVXGSD_identNumber", GsdInteger(2, 0x0815));
        AddGsdVariable(kGsdGroupIdent, "_KVXGSD_groupIdent", GsdInteger(1, 0));
        AddGsdVariable(kGsdUserPrm, "_KVXGSD_userPrm", TextType(ddvTASCII, 32, "000000"));
        AddGsdVariable(kGsdAddTab, "_KVXGSD_AddTab", TextType(ddvTASCII, 32, ""));
        AddGsdVariable(kGsdSlaveUserData, "_KVXGSD_SlaveUserData", TextType(ddvTASCII, 32, ""));
        AddGsdVariable(kGsdMaxModule, "_KVXGSD_MaxModule", GsdInteger(1, 1));
        // One module list serves all four slots, so each offers the same three modules.
        const std::initializer_list<SGsdModule> modules = {{0, "00"}, {1, "11"}, {2, "21"}};
        AddGsdVariable(kGsdChannelSetup01, "_KVXGSD_ChannelSetup01", GsdModuleType(1, modules));
        AddGsdVariable(kGsdChannelSetup02, "_KVXGSD_ChannelSetup02", GsdModuleType(0, modules));
        AddGsdVariable(kGsdChannelSetup03, "_KVXGSD_ChannelSetup03", GsdModuleType(0, modules));
        AddGsdVariable(kGsdChannelSetup04, "_KVXGSD_ChannelSetup04", GsdModuleType(0, modules));
    }

    // The device logbook (DemoObjectIds.h): the records of the physical
    // block's slot from index 70, the methods that the page runs, and the
    // page itself, which lists the header and the four logbook commands.
    void BuildLogbook(bool withEntryValue, bool withEntryMethod)
    {
        // Methods and variables come before the commands and the page, which look them up with
        // Def.
        BuildLogbookMethods(withEntryMethod);
        BuildLogbookVariables(withEntryValue);
        BuildLogbookCommands(withEntryValue);
        // Fills the second SMenuEntry field, readOnly; the four method entries keep it false.
        constexpr bool kReadOnly = true;
        AddMenu(kLogbookPage, kLogbookPageName, "Logbook|de|Logbuch", ddmsTWindow,
                {{kLogbookEntryCount, kReadOnly},
                 {kLogbookTurnNumber, kReadOnly},
                 {kStartLogbook},
                 {kStopLogbook},
                 {kResumeLogbook},
                 {kResetLogbook}});
    }

private:
    void BuildLogbookMethods(bool withEntryMethod)
    {
        AddMethod(kStartLogbook, "start_logbook", "Start logbook", "Starts the device's logging.", ddmaTOnline,
                  {ddmCDiagnostic});
        AddMethod(kStopLogbook, "stop_logbook", "Stop logbook", "Stops the device's logging.", ddmaTOnline,
                  {ddmCDiagnostic});
        AddMethod(kResumeLogbook, "resume_logbook", "Resume logbook", "Resumes the device's logging.", ddmaTOnline,
                  {ddmCDiagnostic});
        AddMethod(kResetLogbook, "reset_logbook", "Reset logbook", "Clears the device's logbook.", ddmaTOnline,
                  {ddmCDiagnostic});
        AddMethod(kResetActualPrNumber, "reset_actual_pr_number", "Restart logbook reading",
                  "Reads the logbook's header and starts again at its latest entry.", ddmaTOnline, {ddmCDiagnostic});
        // The page below does not list this method, whether it is built or not.
        if (withEntryMethod)
            AddMethod(kMethodLogbookSingle, "method_logbook_single", "Read logbook entry",
                      "Reads the next entry of the logbook.", ddmaTOnline, {ddmCDiagnostic});
    }

    void BuildLogbookVariables(bool withEntryValue)
    {
        // Only sizes 1 and 2 occur: size 1 caps at 0xFF and any other size at 0xFFFF, each with
        // default 0 and "%u".
        const auto unsignedType = [](std::int32_t size) {
            const std::int32_t maximum = size == 1 ? 0xFF : 0xFFFF;
            return IntegerType(ddvTUnsigned, size, 0, 0, maximum, "%u");
        };
        // Write-only and given no category, so DataCategories gives it 0.
        AddVariable(Variable(kLogbookControl, "LOGBOOK_CONTROL", "Logbook control",
                             "1 starts, 2 stops, 3 resumes and 4 clears the logbook.", unsignedType(1),
                             EHandling::WriteOnly, {ddvCService}));
        AddVariable(
            Variable(kLogbookEntryCount, "func1_LB_number_of_entries", "Entries", "How many entries the logbook holds.",
                     IntegerType(ddvTInt, 4, 0, -0x7FFFFFFF, 0x7FFFFFFF, "%d"), EHandling::ReadOnly, {ddvCDiagnostic}),
            kMeasured);
        AddVariable(Variable(kLogbookTurnNumber, "func1_LB_turn_number", "Turn number",
                             "How often the logbook has run over.", unsignedType(1), EHandling::ReadOnly,
                             {ddvCDiagnostic}),
                    kMeasured);
        AddVariable(Variable(kLogbookEntryPointer, "func1_LB_actual_pr_number", "Entry read",
                             "The entry the logbook was read up to.", unsignedType(1), EHandling::ReadWrite,
                             {ddvCLocal}));
        // The four parts of an entry's time share one label; the fourth is two bytes wide and the
        // others one.
        const struct {
            EDemoObjectId id;
            const char* name;
            std::int32_t size;
        } times[] = {{kLogbookEntryTime1, "func1_LB_post_read_entry_time_1", 1},
                     {kLogbookEntryTime2, "func1_LB_post_read_entry_time_2", 1},
                     {kLogbookEntryTime3, "func1_LB_post_read_entry_time_3", 1},
                     {kLogbookEntryTime4, "func1_LB_post_read_entry_time_4", 2}};
        for (const auto& time : times)
            AddVariable(Variable(time.id, time.name, "Entry time",
                                 "Part of the entry's time: milliseconds (high and low byte), minutes, hours.",
                                 unsignedType(time.size), EHandling::ReadOnly, {ddvCDiagnostic}),
                        kMeasured);
        AddVariable(Variable(kLogbookEntryActive, "func1_LB_post_read_entry_active", "Entry state",
                             "0 when the message went, any other value while it stands.",
                             IntegerType(ddvTInt, 2, 0, -0x8000, 0x7FFF, "%d"), EHandling::ReadOnly, {ddvCDiagnostic}),
                    kMeasured);
        // BuildLogbook passes the same flag to BuildLogbookCommands, which adds this variable to
        // each entry's reply only when it exists.
        if (withEntryValue)
            AddVariable(Variable(kLogbookEntryValue, "func1_LB_post_read_entry_value", "Message",
                                 "The message number of the entry.", unsignedType(2), EHandling::ReadOnly,
                                 {ddvCDiagnostic}),
                        kMeasured);
        // The defaults give each message text its initial content; the variables are read-only and
        // of category kMeasured.
        const struct {
            EDemoObjectId id;
            const char* name;
            const char* text;
        } texts[] = {{kLogbookTextPowerUp, "trans_alarm_bm_1_text", "Power up"},
                     {kLogbookTextSensorFault, "trans_alarm_bm_7_text", "Sensor fault"},
                     {kLogbookTextParameterChange, "trans_alarm_bm_12_text", "Parameter changed"}};
        for (const auto& text : texts)
            AddVariable(Variable(text.id, text.name, "Message text", "What the message number stands for.",
                                 TextType(ddvTASCII, 32, text.text), EHandling::ReadOnly, {ddvCDevice}),
                        kMeasured);
    }

    void BuildLogbookCommands(bool withEntryValue)
    {
        // The control gets a write command of its own, and the three texts are read from
        // consecutive indices starting at kLogbookTextFirstIndex, all in slot 1.
        const SParameterAccess parameters[] = {
            {{kLogbookControl}, 1, kLogbookControlIndex, EHandling::WriteOnly},
            {{kLogbookTextPowerUp}, 1, kLogbookTextFirstIndex, EHandling::ReadOnly},
            {{kLogbookTextSensorFault}, 1, kLogbookTextFirstIndex + 1, EHandling::ReadOnly},
            {{kLogbookTextParameterChange}, 1, kLogbookTextFirstIndex + 2, EHandling::ReadOnly},
        };
        AddCommands(parameters);
        // The header read takes the read-command ID of its first carried object, the same ID
        // AddCommand would derive, and reads count and turn number in one reply.
        AddLogbookReadCommand(ReadCommandId(kLogbookEntryCount), "READ_LOGBOOK_HEADER", kLogbookHeaderIndex,
                              {kLogbookEntryCount, kLogbookTurnNumber});
        std::vector<EDemoObjectId> entry = {kLogbookEntryTime1, kLogbookEntryTime2, kLogbookEntryTime3,
                                            kLogbookEntryTime4, kLogbookEntryActive};
        if (withEntryValue)
            entry.push_back(kLogbookEntryValue);
        // One read command per record, with consecutive IDs and indices: record 0 becomes
        // READ_LOGBOOK_ENTRY_1 at kLogbookEntryFirstIndex, record 1 becomes READ_LOGBOOK_ENTRY_2
        // at the next index, and so on. Each record carries the same entry variables in the same
        // order.
        for (std::int32_t record = 0; record < kLogbookEntryRecords; ++record)
            AddLogbookReadCommand(kReadLogbookEntryFirst + record, "READ_LOGBOOK_ENTRY_" + std::to_string(record + 1),
                                  kLogbookEntryFirstIndex + record, entry);
    }

    // A read command in slot 1 at the given index whose reply carries the objects in order. The
    // computed id is cast because ServiceCommand takes an EDemoObjectId.
    void AddLogbookReadCommand(std::int32_t id, const std::string& name, std::int32_t index,
                               const std::vector<EDemoObjectId>& carried)
    {
        std::vector<CDDDefinition> definitions;
        for (const EDemoObjectId object : carried)
            definitions.push_back(Def(object));
        CDDCommand command =
            ServiceCommand(static_cast<EDemoObjectId>(id), name.c_str(), {ReadTransaction(0, Carrying(definitions))});
        command.putSlot(CDDSlot(1));
        command.putIndex(CDDIndex(index));
        Add(command);
    }

    CDDDefinition Def(EDemoObjectId id) const
    {
        const CDDObjectPtr* object = m_description.Objects().getcItem(id);
        // An ID not yet added throws with the ID in its message, which is how a step built too
        // early shows up; otherwise the definition is copied out.
        if (!object)
            throw std::logic_error("demo description: object " + std::to_string(id) + " used before it is built");
        return *object->getcPtr()->getcDefinition();
    }

    // Keeps the order of the IDs; the first one not yet added throws before anything is returned.
    std::vector<CDDDefinition> Defs(std::initializer_list<EDemoObjectId> ids) const
    {
        std::vector<CDDDefinition> definitions;
        for (const EDemoObjectId id : ids)
            definitions.push_back(Def(id));
        return definitions;
    }

    CDDVariableDefinitionSet VariableSet(std::initializer_list<EDemoObjectId> ids) const
    {
        CDDVariableDefinitionSet set;
        for (const CDDDefinition& definition : Defs(ids))
            set.Add(definition);
        return set;
    }

    CDDDefinitionList Actions(std::initializer_list<EDemoObjectId> methods) const
    {
        CDDDefinitionList list;
        for (const CDDDefinition& definition : Defs(methods))
            list.Add(definition);
        return list;
    }

    // Every object goes into the delivered description through this call.
    void Add(const CDDObject& object) { m_description.AddObject(object); }

    // Built variables stay open for the finishing touches of their block
    // until the block adds them.
    CDDVariable Variable(EDemoObjectId id, const char* name, const char* label, const char* help, const CDDType& type,
                         EHandling handling, std::initializer_list<enumDDVariableClassType> classes) const
    {
        CDDVariable variable(CDDDefinition(id, name, ddoKVariableDef));
        variable.putLabel(label);
        variable.putHelp(help);
        variable.putTypeInfo(type);
        // ReadOnly clears the write flag, WriteOnly clears the read flag, and ReadWrite sets both;
        // each listed class is then switched on.
        variable.putHandling(ddvhTRead, handling != EHandling::WriteOnly);
        variable.putHandling(ddvhTWrite, handling != EHandling::ReadOnly);
        for (const enumDDVariableClassType variableClass : classes)
            variable.getClass()->putClassInfo(variableClass, true);
        return variable;
    }

    // A category of 0 is not recorded, and DataCategories gives such a variable 0 anyway. A later
    // variable with the same ID would overwrite the recorded category.
    void AddVariable(const CDDVariable& variable, std::int16_t category = 0)
    {
        Add(variable);
        if (category)
            m_categories[variable.getcDefinition()->getID()] = category;
    }

    // A host variable of the DP slave parameter set, kept in the offline
    // data set alone.
    void AddGsdVariable(EDemoObjectId id, const char* name, const CDDType& type)
    {
        // The name doubles as the label; each such variable is read-write, local and of category
        // kGsdParameter.
        AddVariable(Variable(id, name, name, "DP slave parameter of the bus-master configuration part.", type,
                             EHandling::ReadWrite, {ddvCLocal}),
                    kGsdParameter);
    }

    // A value that depends on a unit variable through a unit relation.
    void AddMeasured(CDDVariable variable, EDemoObjectId unitVariable, std::int16_t category = 0)
    {
        // variable is a copy, so the caller's object is unchanged. The unit variable must already
        // be added, since Def resolves it here.
        variable.putUnitVariable(Def(unitVariable));
        AddVariable(variable, category);
    }

    CDDMember Member(const SMember& entry) const
    {
        // Resolves the entry's object through Def, so a record's or set's members must be added
        // before the record or set.
        CDDMember member(entry.ident);
        member.putDefinition(Def(entry.object));
        member.putDescription(entry.description);
        return member;
    }

    void AddMethod(EDemoObjectId id, const char* name, const char* label, const char* help, enumDDAccessType access,
                   std::initializer_list<enumDDMethodClass> classes)
    {
        CDDMethod method(CDDDefinition(id, name, ddoKMethodDef));
        method.putLabel(label);
        method.putHelp(help);
        method.putAccess(access);
        // The method's UID is its object ID.
        method.putUID(id);
        for (const enumDDMethodClass methodClass : classes)
            method.getClass()->putClassInfo(methodClass, true);
        Add(method);
    }

    void BuildMethods()
    {
        // These four serve the blocks and menus built next. CONFIRM_UNIT_CHANGE is the pre-write
        // action of PRIMARY_VALUE_UNIT. Zero point adjustment sits in the calibration menu,
        // restart in the diagnosis menu, and the offline DEFAULT_OUT_SCALE in the offline menu.
        AddMethod(kZeroPointAdjustment, "ZERO_POINT_ADJUSTMENT", "Zero point adjustment|de|Nullpunktabgleich",
                  "Vent the sensor to atmosphere; the transmitter takes the pressure it measures as its zero point.",
                  ddmaTOnline, {ddmCSensorCorrection, ddmCService});
        AddMethod(kRestartDevice, "RESTART_DEVICE", "Restart device|de|Ger\xE4t neu starten",
                  "Restarts the transmitter with its current parameters (warm start).", ddmaTOnline,
                  {ddmCDevice, ddmCService});
        AddMethod(kConfirmUnitChange, "CONFIRM_UNIT_CHANGE", "Confirm unit change",
                  "Asks before a new pressure unit is written: the device rescales its limits and calibration "
                  "points.",
                  ddmaTOnline, {ddmCInput});
        AddMethod(kDefaultOutScale, "DEFAULT_OUT_SCALE", "Default output scaling",
                  "Sets the output scaling of the data set to the sensor range in kPa.", ddmaTOffline,
                  {ddmCComputation});
    }

    void BuildServiceMethods()
    {
        // The service variables, the service editing and the service menu built later use these as
        // actions and entries.
        AddMethod(kCheckTotalizerMode, "CHECK_TOTALIZER_MODE", "Check totalizer mode",
                  "Refuses to read the totalizer while the analog input block is out of service.", ddmaTOnline,
                  {ddmCInput});
        AddMethod(kNoteOperatingHoursRead, "NOTE_OPERATING_HOURS_READ", "Note operating hours read",
                  "Notes in the action log that the operating hours were read.", ddmaTOnline, {ddmCService});
        AddMethod(kNoteClockWritten, "NOTE_CLOCK_WRITTEN", "Note clock written",
                  "Notes in the action log that the device clock was set.", ddmaTOnline, {ddmCService});
        AddMethod(kPrepareNoteEdit, "PREPARE_NOTE_EDIT", "Prepare note edit",
                  "Notes in the action log that the service note is being edited.", ddmaTOnline, {ddmCService});
        AddMethod(kFinishNoteEdit, "FINISH_NOTE_EDIT", "Finish note edit",
                  "Notes in the action log that the service note was edited.", ddmaTOnline, {ddmCService});
        AddMethod(kNoteAbort, "NOTE_ABORT", "Note abort",
                  "Runs when a sensor trim is aborted: notes it in the action log.", ddmaTOnline, {ddmCService});
        AddMethod(kTrimSensor, "TRIM_SENSOR", "Sensor trim|de|Sensorabgleich",
                  "Confirms a sensor trim; a cancelled trim runs the abort method.", ddmaTOnline,
                  {ddmCSensorCorrection, ddmCService});
        AddMethod(kInitUnitTable, "__KVX__init_unit_table", "Unit table",
                  "Tells the engine the pressure units of the device and how they convert.", ddmaTOffline,
                  {ddmCComputation});
        AddMethod(kValidateDevice, "__KVX__ValidateDevice", "Validate device",
                  "Refuses a connected device whose firmware is older than revision 1.", ddmaTOnline, {ddmCDevice});
    }

    // What a download runs besides the writes: the check of the alarm
    // limits before the upper one is written, the notes of the action log
    // after it and after the whole download.
    void BuildDownloadMethods()
    {
        // These serve as AI_HI_LIM's pre-write and post-write actions and as the download menu's
        // post-write action.
        AddMethod(kCheckAlarmLimits, "CHECK_ALARM_LIMITS", "Check alarm limits",
                  "Refuses an upper alarm limit that is not above the lower one: the output would never leave the "
                  "alarm.",
                  ddmaTOnline, {ddmCInput});
        AddMethod(kNoteAlarmLimitWritten, "NOTE_ALARM_LIMIT_WRITTEN", "Note alarm limit written",
                  "Notes in the action log that the upper alarm limit was written.", ddmaTOnline, {ddmCService});
        AddMethod(kNoteDownloadWritten, "NOTE_DOWNLOAD_WRITTEN", "Note download written",
                  "Notes in the action log that a download has written the configuration.", ddmaTOnline,
                  {ddmCService});
    }

    void BuildPhysicalBlock()
    {
        // The plant's texts and date take kPlantLabel, what identifies the device takes kIdentity,
        // and the diagnosis takes kMeasured; write locking and restart get no category.
        AddVariable(Variable(kTagDesc, kTagName, "Tag|de|Messstellenbezeichnung",
                             "The plant's name for this measuring point.", TextType(ddvTVisible, 32, ""),
                             EHandling::ReadWrite, {ddvCContained}),
                    kPlantLabel);
        AddVariable(Variable(kSoftwareRevision, "SOFTWARE_REVISION", "Software revision", "Firmware revision.",
                             TextType(ddvTVisible, 16, kSoftwareRevisionText), EHandling::ReadOnly, {ddvCDevice}),
                    kIdentity);
        AddVariable(Variable(kHardwareRevision, "HARDWARE_REVISION", "Hardware revision", "Electronics revision.",
                             TextType(ddvTVisible, 16, "2"), EHandling::ReadOnly, {ddvCDevice}),
                    kIdentity);
        AddVariable(Variable(kDeviceManId, "DEVICE_MAN_ID", "Manufacturer ID", "PROFIBUS manufacturer number.",
                             IntegerType(ddvTUnsigned, 2, kManufacturerId, 0, 0xFFFF, "%u"), EHandling::ReadOnly,
                             {ddvCDevice}),
                    kIdentity);
        AddVariable(Variable(kDeviceId, "DEVICE_ID", "Device type", "The manufacturer's name of the device type.",
                             TextType(ddvTVisible, 16, kDeviceTypeText), EHandling::ReadOnly, {ddvCDevice}),
                    kIdentity);
        AddVariable(Variable(kDeviceSerNum, "DEVICE_SER_NUM", "Serial number", "Serial number of the transmitter.",
                             TextType(ddvTVisible, 16, ""), EHandling::ReadOnly, {ddvCDevice}),
                    kIdentity);
        // Four bytes of flags. The top bit, 0x80000000u, does not fit std::int32_t, so it is cast
        // to SEnumerator's value type.
        AddVariable(
            Variable(kDiagnosis, "DIAGNOSIS", "Diagnosis|de|Diagnose", "What the device reports wrong.",
                     // Failures are errors, starts and maintenance warnings; the
                     // temperature corrects itself but is an error while it lasts.
                     BitEnumeratedType(
                         4, {{0x00000001, "Electronics failure", StatusClasses({ddsoTHardware})},
                             {0x00000002, "Mechanical failure", StatusClasses({ddsoTHardware, ddsoTUncorrectable})},
                             {0x00000004, "Electronics temperature too high",
                              StatusClasses({ddsoTProcess, ddsoTSelfCorrecting})},
                             {0x00000008, "Memory error", StatusClasses({ddsoTSoftware})},
                             {0x00000010, "Measurement failure", StatusClasses({ddsoTProcess})},
                             {0x00000020, "Device not initialised", StatusClasses({ddsoTMode})},
                             {0x00000040, "Zero point error", StatusClasses({ddsoTData, ddsoTCorrectable})},
                             {0x00000100, "Supply voltage too low", StatusClasses({ddsoTHardware})},
                             {0x00000200, "Configuration invalid", StatusClasses({ddsoTData})},
                             {0x00000400, "Warm start performed", StatusClasses({ddsoTEvent})},
                             {0x00000800, "Cold start performed", StatusClasses({ddsoTEvent, ddsoTState})},
                             {0x00001000, "Maintenance required", StatusClasses({ddsoTMisc, ddsoTSummary})},
                             {static_cast<std::int32_t>(0x80000000u), "More diagnosis available",
                              StatusClasses({ddsoTMore})}}),
                     EHandling::ReadOnly, {ddvCDiagnostic, ddvCDynamic}),
            kMeasured);
        AddVariable(Variable(kWriteLocking, "WRITE_LOCKING", "Write protection|de|Schreibschutz",
                             "Locked, the device refuses every write over the bus.",
                             EnumeratedType(2, 2457, {{0, "Locked"}, {2457, "Unlocked"}}), EHandling::ReadWrite,
                             {ddvCContained}));
        AddVariable(Variable(
            kFactoryReset, "FACTORY_RESET", "Restart", "Written, the device restarts as chosen.",
            EnumeratedType(2, 2506, {{1, "Restart with defaults"}, {2506, "Warm start"}, {2712, "Reset bus address"}}),
            EHandling::WriteOnly, {ddvCService}));
        AddVariable(Variable(kDescriptor, "DESCRIPTOR", "Descriptor", "Free text about the measuring point.",
                             TextType(ddvTVisible, 32, ""), EHandling::ReadWrite, {ddvCContained}),
                    kPlantLabel);
        AddVariable(Variable(kDeviceMessage, "DEVICE_MESSAGE", "Message", "Free text, for instance the last service.",
                             TextType(ddvTVisible, 32, ""), EHandling::ReadWrite, {ddvCContained}),
                    kPlantLabel);
        AddVariable(Variable(kDeviceInstalDate, "DEVICE_INSTAL_DATE", "Installation date",
                             "When the transmitter was installed.", DateType(), EHandling::ReadWrite, {ddvCContained}),
                    kPlantLabel);
    }

    void BuildTransducerBlock()
    {
        // The unit is added before the values AddMeasured ties to it, and its pre-write action is
        // CONFIRM_UNIT_CHANGE.
        CDDVariable unit = Variable(kPrimaryValueUnit, "PRIMARY_VALUE_UNIT", "Pressure unit|de|Druckeinheit",
                                    "The unit of the primary value, the sensor limits and the calibration points.",
                                    PressureUnitType(), EHandling::ReadWrite, {ddvCContained});
        unit.putPreWriteActions(Actions({kConfirmUnitChange}));
        AddVariable(unit);
        AddMeasured(Variable(kPrimaryValue, "PRIMARY_VALUE", "Pressure|de|Druck", "The measured pressure.",
                             FloatType(0.0f), EHandling::ReadOnly, {ddvCDynamic, ddvCInput}),
                    kPrimaryValueUnit, kMeasured);
        AddVariable(Variable(kPrimaryValueStatus, "PRIMARY_VALUE_STATUS", "Pressure status",
                             "Quality of the measured pressure.", StatusType(), EHandling::ReadOnly,
                             {ddvCDynamic, ddvCInput}),
                    kMeasured);
        // The sensor limits and the minimum span are of category kIdentity, while the calibration
        // points, which are written, get no category.
        AddMeasured(Variable(kSensorHiLim, "SENSOR_HI_LIM", "Sensor upper limit",
                             "Highest pressure the sensor measures.", FloatType(1000.0f), EHandling::ReadOnly,
                             {ddvCDevice}),
                    kPrimaryValueUnit, kIdentity);
        AddMeasured(Variable(kSensorLoLim, "SENSOR_LO_LIM", "Sensor lower limit",
                             "Lowest pressure the sensor measures.", FloatType(-100.0f), EHandling::ReadOnly,
                             {ddvCDevice}),
                    kPrimaryValueUnit, kIdentity);
        // The range of -100 to 1000 matches the sensor limits' defaults.
        AddMeasured(Variable(kCalPointHi, "CAL_POINT_HI", "Upper calibration point",
                             "Pressure applied for the upper calibration.", RangedFloatType(1000.0f, -100.0f, 1000.0f),
                             EHandling::ReadWrite, {ddvCSensorCorrection}),
                    kPrimaryValueUnit);
        AddMeasured(Variable(kCalPointLo, "CAL_POINT_LO", "Lower calibration point",
                             "Pressure applied for the lower calibration; 0 for a zero point adjustment.",
                             RangedFloatType(0.0f, -100.0f, 1000.0f), EHandling::ReadWrite, {ddvCSensorCorrection}),
                    kPrimaryValueUnit);
        AddMeasured(Variable(kCalMinSpan, "CAL_MIN_SPAN", "Minimum span",
                             "Smallest distance between the two calibration points.", FloatType(10.0f),
                             EHandling::ReadOnly, {ddvCDevice}),
                    kPrimaryValueUnit, kIdentity);
    }

    void BuildAnalogInputBlock()
    {
        // The output value and status come before AI_OUT, which names them, and the four scaling
        // fields come before AI_OUT_SCALE. The output unit is a variable of its own and also
        // AI_OUT_SCALE's UNITS_INDEX member.
        AddVariable(Variable(kAiTargetMode, "AI_TARGET_MODE", "Target mode|de|Zielbetriebsart",
                             "The mode the analog input block shall run in.",
                             EnumeratedType(1, 0x08, {{0x08, "Auto"}, {0x10, "Manual"}, {0x80, "Out of service"}}),
                             EHandling::ReadWrite, {ddvCOperate}));
        // Offers the pressure units of PressureUnitType plus 1342, "%", with the same default of
        // 1133, "kPa".
        AddVariable(Variable(kAiOutScaleUnit, "AI_OUT_SCALE_UNIT", "Output unit", "The unit of the output value.",
                             EnumeratedType(2, 1133,
                                            {{1130, "Pa"},
                                             {1132, "MPa"},
                                             {1133, "kPa"},
                                             {1137, "bar"},
                                             {1138, "mbar"},
                                             {1141, "psi"},
                                             {1342, "%"}}),
                             EHandling::ReadWrite, {ddvCContained}));
        AddMeasured(Variable(kAiOutValue, "AI_OUT_VALUE", "Output value|de|Ausgangswert",
                             "The scaled value the block sends cyclically.", FloatType(0.0f), EHandling::ReadOnly,
                             {ddvCDynamic, ddvCOutput}),
                    kAiOutScaleUnit, kMeasured);
        AddVariable(Variable(kAiOutStatus, "AI_OUT_STATUS", "Output status", "Quality of the output value.",
                             StatusType(), EHandling::ReadOnly, {ddvCDynamic, ddvCOutput}),
                    kMeasured);
        AddRecord(kAiOut, "AI_OUT", "Output|de|Ausgang", "Output value with its status.",
                  {{"VALUE", kAiOutValue, "Value"}, {"STATUS", kAiOutStatus, "Status"}});

        AddPvScale();

        AddVariable(Variable(kAiOutScaleEu100, "AI_OUT_SCALE_EU100", "Output at 100 %",
                             "Output value at the top of the scale.", FloatType(1000.0f), EHandling::ReadWrite,
                             {ddvCContained}));
        AddVariable(Variable(kAiOutScaleEu0, "AI_OUT_SCALE_EU0", "Output at 0 %",
                             "Output value at the bottom of the scale.", FloatType(0.0f), EHandling::ReadWrite,
                             {ddvCContained}));
        AddVariable(Variable(kAiOutScaleDecimals, "AI_OUT_SCALE_DECIMALS", "Decimal places",
                             "Decimal places a display shows of the output.", IntegerType(ddvTInt, 1, 2, 0, 6, "%d"),
                             EHandling::ReadWrite, {ddvCContained}));
        AddRecord(kAiOutScale, "AI_OUT_SCALE", "Output scaling|de|Ausgangsskalierung",
                  "Maps the pressure range onto the output.",
                  {{"EU_100", kAiOutScaleEu100, "Value at 100 %"},
                   {"EU_0", kAiOutScaleEu0, "Value at 0 %"},
                   {"UNITS_INDEX", kAiOutScaleUnit, "Unit"},
                   {"DECIMAL_POINT", kAiOutScaleDecimals, "Decimal places"}});

        AddVariable(Variable(
            kAiLinType, "AI_LIN_TYPE", "Characteristic|de|Kennlinie", "How the block turns pressure into its output.",
            EnumeratedType(1, 0, {{0, "Linear"}, {10, "Square root"}}), EHandling::ReadWrite, {ddvCContained}));
        // The default 0x0221 reads as slot 2, index 0x21 = 33, which is the address of the
        // PRIMARY_VALUE read in BuildCommands.
        AddVariable(Variable(kAiChannel, "AI_CHANNEL", "Channel",
                             "The transducer parameter the block reads: slot in the high byte, index in the low.",
                             IntegerType(ddvTUnsigned, 2, 0x0221, 0, 0xFFFF, "%04X"), EHandling::ReadWrite,
                             {ddvCContained}));
        CDDVariable filterTime =
            Variable(kAiPvFtime, "AI_PV_FTIME", "Filter time|de|D\xE4mpfung", "Time constant of the output filter.",
                     RangedFloatType(0.0f, 0.0f, 32.0f), EHandling::ReadWrite, {ddvCContained});
        // A fixed unit, "s", takes the place of a unit relation.
        filterTime.putConstantUnit("s");
        AddVariable(filterTime);
        CDDVariable upperLimit = Variable(kAiHiLim, "AI_HI_LIM", "Upper limit", "Output above it raises an alarm.",
                                          FloatType(1000.0f), EHandling::ReadWrite, {ddvCAlarm});
        // Writing the upper limit runs CHECK_ALARM_LIMITS first and NOTE_ALARM_LIMIT_WRITTEN after
        // the write.
        upperLimit.putPreWriteActions(Actions({kCheckAlarmLimits}));
        upperLimit.putPostWriteActions(Actions({kNoteAlarmLimitWritten}));
        AddMeasured(upperLimit, kAiOutScaleUnit);
        AddMeasured(Variable(kAiLoLim, "AI_LO_LIM", "Lower limit", "Output below it raises an alarm.", FloatType(0.0f),
                             EHandling::ReadWrite, {ddvCAlarm}),
                    kAiOutScaleUnit);
        // Both limits exist by now, and the item array refers to them.
        AddLimitSelection();
    }

    void AddRecord(EDemoObjectId id, const char* name, const char* label, const char* help,
                   std::initializer_list<SMember> members)
    {
        CDDRecord record(CDDDefinition(id, name, ddoKRecordDef));
        record.putLabel(label);
        record.putHelp(help);
        CDDMemberList list;
        for (const SMember& member : members)
            list.Add(Member(member));
        record.putMembers(list);
        Add(record);
    }

    // The elements' type variable tells how each element travels and shows.
    void AddPvScale()
    {
        // The element variable is added first so that Def can resolve it as the array's type. The
        // two items start at 1000 for 100 % and 0 for 0 %, the order the help text gives.
        const CDDVariable element = Variable(kAiScaleValue, "AI_SCALE_VALUE", "Scale value", "One end of a scale.",
                                             FloatType(0.0f), EHandling::ReadWrite, {ddvCLocal});
        AddVariable(element);
        CDDArray scale(CDDDefinition(kAiPvScale, "AI_PV_SCALE", ddoKArrayDef));
        scale.putLabel("Input scaling|de|Eingangsskalierung");
        scale.putHelp("The pressure at 100 % and at 0 % of the input range.");
        scale.getClass()->putClassInfo(ddvCContained, true);
        scale.putType(Def(kAiScaleValue));
        scale.putTypeVariable(element);
        scale.putNumberOfElements(2);
        scale.putItem(0, CDDCommonVariant(1000.0f));
        scale.putItem(1, CDDCommonVariant(0.0f));
        Add(scale);
    }

    // An index variable picks one of the two alarm limits.
    void AddLimitSelection()
    {
        // Element 0 is the upper limit and element 1 the lower one.
        CDDItemArray limits(CDDDefinition(kAiLimits, "AI_LIMITS", ddoKItemArrayDef));
        limits.putLabel("Alarm limits");
        CDDElement upper(0, Def(kAiHiLim));
        upper.putDescription("Upper limit");
        CDDElement lower(1, Def(kAiLoLim));
        lower.putDescription("Lower limit");
        limits.putItem(0, upper);
        limits.putItem(1, lower);
        Add(limits);

        // The index type points at the item array, so the default 0 selects the upper limit.
        CDDType type(ddvTIndex);
        type.putArrayObject(limits);
        type.putSize(1);
        type.putDefaultValue(LongValue(0));
        AddVariable(Variable(kAiLimitSelect, "AI_LIMIT_SELECT", "Limit", "Which alarm limit to look at.", type,
                             EHandling::ReadWrite, {ddvCLocal}));
    }

    void BuildHostVariables()
    {
        // Version 1 of the host interface lets the host refresh the data set
        // when it connects.
        AddVariable(Variable(kInterfaceVersion, "INTERFACEVERSION", "Interface version",
                             "Version of the host interface this description follows.",
                             IntegerType(ddvTUnsigned, 1, 1, 0, 255, "%u"), EHandling::ReadWrite, {ddvCLocal}),
                    kSingleStorage);
        BuildIdentityCheck();
    }

    // What the host's device check reads from the device and expects of it.
    void BuildIdentityCheck()
    {
        // The numbers the device reports are read-only and of category kMeasured. The expected
        // ones are local and single-storage, and they default to kManufacturerId and kIdentNumber,
        // the same constants DEVICE_MAN_ID and the DP ident number use.
        AddVariable(Variable(kPhysDeviceManId, "__KVX__phys_device_man_id", "Manufacturer ID",
                             "The manufacturer number the device reports.", IntegerType(ddvTInt, 2, 0, 0, 0x7FFF, "%d"),
                             EHandling::ReadOnly, {ddvCDevice}),
                    kMeasured);
        AddVariable(Variable(kExpectedDeviceManId, "__KVX__device_man_id", "Expected manufacturer ID",
                             "The manufacturer number of the devices this description is for.",
                             IntegerType(ddvTUnsigned, 2, kManufacturerId, 0, 0xFFFF, "%u"), EHandling::ReadWrite,
                             {ddvCLocal}),
                    kSingleStorage);
        AddVariable(Variable(kPhysIdentNumber, "__KVX__phys_ident_number", "Ident number",
                             "The PROFIBUS ident number the device reports.",
                             IntegerType(ddvTInt, 2, 0, 0, 0x7FFF, "%d"), EHandling::ReadOnly, {ddvCDevice}),
                    kMeasured);
        AddVariable(Variable(kExpectedIdentNumber, "__KVX__ident_number", "Expected ident number",
                             "The PROFIBUS ident number of the devices this description is for.",
                             IntegerType(ddvTUnsigned, 2, kIdentNumber, 0, 0xFFFF, "%u"), EHandling::ReadWrite,
                             {ddvCLocal}),
                    kSingleStorage);
    }

    // Service parameters: one variable of each date, time and text kind the
    // engine knows, and the objects that the other addressing forms reach.
    void BuildServiceParameters()
    {
        // The default 2 is the transducer block's slot, and READ_PRIMARY_VALUE_MAX takes its slot
        // from this variable.
        AddVariable(Variable(kTransducerSlot, "TRANSDUCER_SLOT", "Transducer slot",
                             "The slot the pressure transducer block lives in.",
                             IntegerType(ddvTUnsigned, 1, 2, 0, 254, "%u"), EHandling::ReadWrite, {ddvCLocal}),
                    kSingleStorage);
        // Tied to the pressure unit, and listed among the values UNIT_PRIMARY_VALUE rereads.
        AddMeasured(Variable(kPrimaryValueMax, "PRIMARY_VALUE_MAX", "Highest pressure",
                             "Highest pressure measured since the last reset.", FloatType(0.0f), EHandling::ReadOnly,
                             {ddvCDynamic}),
                    kPrimaryValueUnit, kMeasured);
        // Four bytes, but limited to 0x7FFFFFFF. READ_ADDITIONAL_STATUS reads it whole in
        // transaction 0 and as flags and count in transaction 1.
        AddVariable(Variable(kDiagnosisExtension, "DIAGNOSIS_EXTENSION", "Extended diagnosis",
                             "Manufacturer-specific diagnosis bits.", IntegerType(ddvTUnsigned, 4, 0, 0, 0x7FFFFFFF, "%08X"),
                             EHandling::ReadOnly, {ddvCDiagnostic}),
                    kMeasured);
        AddVariable(Variable(kExtensionFlags, "EXTENSION_FLAGS", "Extension flags",
                             "The high word of the extended diagnosis.", IntegerType(ddvTUnsigned, 2, 0, 0, 0xFFFF, "%04X"),
                             EHandling::ReadOnly, {ddvCDiagnostic}),
                    kMeasured);
        AddVariable(Variable(kExtensionCount, "EXTENSION_COUNT", "Extension count",
                             "How many extended diagnosis events are stored.",
                             IntegerType(ddvTUnsigned, 2, 0, 0, 0xFFFF, "%u"), EHandling::ReadOnly, {ddvCDiagnostic}),
                    kMeasured);
        // Selects one of 16 stored events; READ_DIAGNOSIS_EVENT sends it as the index item of its
        // request.
        AddVariable(Variable(kEventIndex, "EVENT_INDEX", "Event", "Which stored diagnosis event to read.",
                             IntegerType(ddvTUnsigned, 1, 0, 0, 15, "%u"), EHandling::ReadWrite, {ddvCLocal}));
        AddVariable(Variable(kEventText, "EVENT_TEXT", "Event text", "The selected diagnosis event.",
                             TextType(ddvTASCII, 16, ""), EHandling::ReadOnly, {ddvCDiagnostic}),
                    kMeasured);
        // The sizes 6, 6 and 7 for time, duration and date-and-time match the wire byte counts
        // CDateTimeBytes accepts for those kinds.
        AddVariable(Variable(kLastCalibrationTime, "LAST_CALIBRATION_TIME", "Last calibration",
                             "When the sensor was last calibrated.", DateTimeType(ddvTTime, 6), EHandling::ReadWrite,
                             {ddvCSensorCorrection}));
        CDDVariable hours = Variable(kOperatingHours, "OPERATING_HOURS", "Operating time",
                                     "How long the transmitter has been running.", DateTimeType(ddvTDuration, 6),
                                     EHandling::ReadOnly, {ddvCDevice});
        // Reading the operating hours runs NOTE_OPERATING_HOURS_READ afterwards.
        hours.putPostReadActions(Actions({kNoteOperatingHoursRead}));
        AddVariable(hours, kMeasured);
        CDDVariable clock = Variable(kDeviceClock, "DEVICE_CLOCK", "Device clock", "The transmitter's date and time.",
                                     DateTimeType(ddvTDateAndTime, 7), EHandling::ReadWrite, {ddvCService});
        // Writing the clock runs NOTE_CLOCK_WRITTEN afterwards.
        clock.putPostWriteActions(Actions({kNoteClockWritten}));
        AddVariable(clock);
        CDDVariable totalizer = Variable(kTotalizer, "TOTALIZER", "Totalizer", "Sum of the output since the reset.",
                                         DoubleType(), EHandling::ReadOnly, {ddvCDynamic, ddvCOutput});
        // Reading the totalizer runs CHECK_TOTALIZER_MODE first.
        totalizer.putPreReadActions(Actions({kCheckTotalizerMode}));
        AddVariable(totalizer, kMeasured);
        CDDVariable note = Variable(kServiceNote, "SERVICE_NOTE", "Service note", "What the last service did.",
                                    TextType(ddvTASCII, 16, ""), EHandling::ReadWrite, {ddvCService});
        // Editing the note is framed by PREPARE_NOTE_EDIT before it and FINISH_NOTE_EDIT after it.
        note.putPreEditActions(Actions({kPrepareNoteEdit}));
        note.putPostEditActions(Actions({kFinishNoteEdit}));
        AddVariable(note, kPlantLabel);
        AddVariable(Variable(kServicePassword, "SERVICE_PASSWORD", "Service password",
                             "Unlocks the service functions of the device.", TextType(ddvTPassword, 8, ""),
                             EHandling::WriteOnly, {ddvCService}));
        AddVariable(Variable(kActionLog, "ACTION_LOG", "Action log", "What the service actions did, in order.",
                             TextType(ddvTASCII, 120, ""), EHandling::ReadWrite, {ddvCLocal}),
                    kSingleStorage);
        // A bit string of size 8 whose default is eight zeros.
        AddVariable(Variable(kServiceOptions, "SERVICE_OPTIONS", "Service options",
                             "The service functions switched on, one bit each.", TextType(ddvTBitString, 8, "00000000"),
                             EHandling::ReadWrite, {ddvCLocal}));
    }

    void BuildCommunication()
    {
        // One shared response-code table, which the commands, the variable list, the domain and
        // the program refer to.
        CDDResponseCodes codes(CDDDefinition(kPaResponseCodes, "PA_RESPONSE_CODES", ddoKResponseCodesDef));
        codes.AddResponseCode(ResponseCode(0x00, ddrcTSUCCESS, "Success"));
        codes.AddResponseCode(ResponseCode(0xB0, ddrcTMISC_ERROR, "Invalid index"));
        codes.AddResponseCode(ResponseCode(0xB2, ddrcTMISC_ERROR, "Invalid slot"));
        codes.AddResponseCode(ResponseCode(0xB5, ddrcTMODE_ERROR, "State conflict"));
        codes.AddResponseCode(ResponseCode(0xB6, ddrcTMODE_ERROR, "Access denied"));
        codes.AddResponseCode(ResponseCode(0xB7, ddrcTDATA_ENTRY_ERROR, "Invalid range"));
        codes.AddResponseCode(ResponseCode(0xB8, ddrcTDATA_ENTRY_ERROR, "Invalid parameter"));
        codes.AddResponseCode(ResponseCode(0xB9, ddrcTDATA_ENTRY_ERROR, "Invalid type"));
        Add(codes);

        // The connection names one application instance, "MS2". Every command built here refers to
        // it, through AddCommand or ServiceCommand.
        CDDConnection connection(CDDDefinition(kDpv1Connection, "DPV1_CONNECTION", ddoKConnectionDef));
        CDDArgumentList instances;
        CDDArgument acyclicMaster;
        acyclicMaster.putValue(CDDCommonVariant("MS2"));
        instances.Add(acyclicMaster);
        connection.putAppInstances(instances);
        Add(connection);
    }

    void BuildCommands()
    {
        // Slot 1 holds the physical block, slot 2 the transducer block and slot 3 the analog input
        // block, as BuildGroupings numbers them. The value and status of PRIMARY_VALUE share one
        // read at slot 2, index 33, whose reply carries both, in that order.
        const SParameterAccess parameters[] = {
            {{kTagDesc}, 1, 18, EHandling::ReadWrite},
            {{kSoftwareRevision}, 1, kSoftwareRevisionIndex, EHandling::ReadOnly},
            {{kHardwareRevision}, 1, 25, EHandling::ReadOnly},
            {{kDeviceManId}, 1, 26, EHandling::ReadOnly},
            {{kDeviceId}, 1, 27, EHandling::ReadOnly},
            {{kDeviceSerNum}, 1, 28, EHandling::ReadOnly},
            {{kDiagnosis}, 1, 29, EHandling::ReadOnly},
            {{kWriteLocking}, 1, 34, EHandling::ReadWrite},
            {{kFactoryReset}, 1, 35, EHandling::WriteOnly},
            {{kDescriptor}, 1, 36, EHandling::ReadWrite},
            {{kDeviceMessage}, 1, 37, EHandling::ReadWrite},
            {{kDeviceInstalDate}, 1, 38, EHandling::ReadWrite},
            {{kSensorHiLim}, 2, 25, EHandling::ReadOnly},
            {{kSensorLoLim}, 2, 26, EHandling::ReadOnly},
            {{kCalPointHi}, 2, 27, EHandling::ReadWrite},
            {{kCalPointLo}, 2, 28, EHandling::ReadWrite},
            {{kCalMinSpan}, 2, 29, EHandling::ReadOnly},
            {{kPrimaryValue, kPrimaryValueStatus}, 2, 33, EHandling::ReadOnly},
            {{kPrimaryValueUnit}, 2, 34, EHandling::ReadWrite},
            {{kAiTargetMode}, 3, 21, EHandling::ReadWrite},
            {{kAiOut}, 3, 26, EHandling::ReadOnly},
            {{kAiPvScale}, 3, 27, EHandling::ReadWrite},
            {{kAiOutScale}, 3, 28, EHandling::ReadWrite},
            {{kAiLinType}, 3, 29, EHandling::ReadWrite},
            {{kAiChannel}, 3, 30, EHandling::ReadWrite},
            {{kAiPvFtime}, 3, 32, EHandling::ReadWrite},
            {{kAiHiLim}, 3, 39, EHandling::ReadWrite},
            {{kAiLoLim}, 3, 41, EHandling::ReadWrite},
        };
        AddCommands(parameters);
    }

    // A read command for what is read, a write command for what is written.
    template <std::size_t N> void AddCommands(const SParameterAccess (&parameters)[N])
    {
        // ReadWrite gives a read and a write command, ReadOnly a read, and WriteOnly a write. The
        // logbook parameters, for example, give one write and three reads.
        for (const SParameterAccess& parameter : parameters) {
            if (parameter.handling != EHandling::WriteOnly)
                AddCommand(parameter, ddcoTRead);
            if (parameter.handling != EHandling::ReadOnly)
                AddCommand(parameter, ddcoTWrite);
        }
    }

    // The first carried object names the command, with READ_ or WRITE_ before its name, and gives
    // its ID through ReadCommandId or WriteCommandId. So each object names at most one command of
    // each kind.
    void AddCommand(const SParameterAccess& parameter, enumDDCommandOperationType operation)
    {
        const EDemoObjectId named = *parameter.carried.begin();
        const bool read = operation == ddcoTRead;
        const CStrPP name = CStrPP(read ? "READ_" : "WRITE_") + Def(named).getName();
        CDDCommand command(CDDDefinition(read ? ReadCommandId(named) : WriteCommandId(named), name, ddoKCommandDef));
        command.putOperation(operation);
        command.putSlot(CDDSlot(parameter.slot));
        command.putIndex(CDDIndex(parameter.index));
        command.putConnection(Def(kDpv1Connection));
        // The write of the lower calibration point answers with its own zero-point codes; every
        // other command here uses the shared table.
        command.putResponseCodes(named == kCalPointLo && !read ? ZeroPointResponseCodes()
                                                               : ReferenceTo(Def(kPaResponseCodes)));
        CDDTransaction transaction(0);
        const CDDDataItemList items = Carrying(Defs(parameter.carried));
        // A read carries the objects in its reply, a write in its request, both within the single
        // transaction 0.
        if (read)
            transaction.putReply(items);
        else
            transaction.putRequest(items);
        CDDTransactionSet transactions;
        transactions.Add(transaction);
        command.putTransactionSet(transactions);
        Add(command);
    }

    void BuildServiceCommands()
    {
        const SParameterAccess parameters[] = {
            {{kLastCalibrationTime}, 2, 36, EHandling::ReadWrite},
            {{kOperatingHours}, 1, 39, EHandling::ReadOnly},
            {{kDeviceClock}, 1, 40, EHandling::ReadWrite},
            {{kServiceNote}, 1, 41, EHandling::ReadWrite},
            {{kServicePassword}, 1, 42, EHandling::WriteOnly},
            {{kTotalizer}, 3, 45, EHandling::ReadOnly},
        };
        AddCommands(parameters);
        AddAdditionalStatusCommand();
        AddDiagnosisEventCommand();
        AddPrimaryValueMaxCommand();
        AddDiagnosisByBlockCommand();
        // These read from slot 1 at index 26, the same address DEVICE_MAN_ID is read from, and at
        // kIdentNumberIndex.
        const SParameterAccess identification[] = {
            {{kPhysDeviceManId}, 1, 26, EHandling::ReadOnly},
            {{kPhysIdentNumber}, 1, kIdentNumberIndex, EHandling::ReadOnly},
        };
        AddCommands(identification);
    }

    // Addressed by block: DIAGNOSIS within the physical block.
    void AddDiagnosisByBlockCommand()
    {
        // Addressed through the physical block instead of a slot, with an index relative to that
        // block.
        CDDCommand command = ServiceCommand(kReadDiagnosisByBlock, "READ_DIAGNOSIS_BY_BLOCK",
                                            {ReadTransaction(0, Carrying(Defs({kDiagnosis})))});
        CDDBlock block(Def(kPhysicalBlock), ddbKPB);
        block.putNumber(1);
        block.putType(ddbTPhysical);
        command.putBlock(block);
        command.putIndex(CDDIndex(kDiagnosisRelativeIndex));
        Add(command);
    }

    CDDCommand ServiceCommand(EDemoObjectId id, const char* name, std::initializer_list<CDDTransaction> transactions)
    {
        // Every service command is a read on the one connection with the shared codes; the caller
        // adds the address, which is a slot and index, a block, or a command number.
        CDDCommand command(CDDDefinition(id, name, ddoKCommandDef));
        command.putOperation(ddcoTRead);
        command.putConnection(Def(kDpv1Connection));
        command.putResponseCodes(ReferenceTo(Def(kPaResponseCodes)));
        CDDTransactionSet set;
        for (const CDDTransaction& transaction : transactions)
            set.Add(transaction);
        command.putTransactionSet(set);
        return command;
    }

    static CDDTransaction ReadTransaction(std::int32_t number, CDDDataItemList reply)
    {
        CDDTransaction transaction(number);
        transaction.putReply(reply);
        return transaction;
    }

    // Command 48, addressed by its number: transaction 0 reads the extended
    // diagnosis as one word, transaction 1 the same record as flags and
    // count.
    void AddAdditionalStatusCommand()
    {
        CDDCommand command = ServiceCommand(kReadAdditionalStatus, "READ_ADDITIONAL_STATUS",
                                            {ReadTransaction(0, Carrying(Defs({kDiagnosisExtension}))),
                                             ReadTransaction(1, Carrying(Defs({kExtensionFlags, kExtensionCount})))});
        // Addressed by its number alone; neither slot nor index is set.
        command.putNumber(kAdditionalStatusCommand);
        Add(command);
    }

    // Addressed by block: the physical block's event record, which carries
    // the event number the request selects with it.
    void AddDiagnosisEventCommand()
    {
        CDDTransaction transaction = ReadTransaction(0, Carrying(Defs({kEventIndex, kEventText})));
        CDDDataItemList request = Carrying(Defs({kEventIndex}));
        // Item 0 is EVENT_INDEX, the request's only item, and it is marked as the index.
        request.getItem(0)->putIndex(true);
        transaction.putRequest(request);
        CDDCommand command = ServiceCommand(kReadDiagnosisEvent, "READ_DIAGNOSIS_EVENT", {transaction});
        CDDBlock block(Def(kPhysicalBlock), ddbKPB);
        block.putNumber(1);
        block.putType(ddbTPhysical);
        command.putBlock(block);
        command.putIndex(CDDIndex(30));
        Add(command);
    }

    // Addressed by a slot that a variable gives.
    void AddPrimaryValueMaxCommand()
    {
        CDDCommand command = ServiceCommand(kReadPrimaryValueMax, "READ_PRIMARY_VALUE_MAX",
                                            {ReadTransaction(0, Carrying(Defs({kPrimaryValueMax})))});
        // The slot refers to TRANSDUCER_SLOT instead of a fixed number, while the index stays 35.
        command.putSlot(CDDSlot(Def(kTransducerSlot)));
        command.putIndex(CDDIndex(35));
        Add(command);
    }

    // Writing the lower calibration point adjusts the zero point; the
    // device tells why it refuses one.
    static CDDResponseCodeSpecifier ZeroPointResponseCodes()
    {
        // This set replaces the shared table for one write. Here 0xB7 is a process error, while
        // the shared table gives it as a data-entry error.
        CDDResponseCodeSet codes;
        codes.Add(ResponseCode(0x00, ddrcTSUCCESS, "Zero point adjusted"));
        codes.Add(ResponseCode(0xB5, ddrcTMODE_ERROR, "Transducer block not in Out of Service"));
        codes.Add(ResponseCode(0xB6, ddrcTMODE_ERROR, "Write protection is on"));
        codes.Add(ResponseCode(0xB7, ddrcTPROCESS_ERROR, "Applied pressure too far from zero"));
        CDDResponseCodeSpecifier specifier;
        specifier.putResponseCodeSet(codes);
        return specifier;
    }

    void BuildGroupings()
    {
        // Block numbers 1 to 3 are the slots the commands address.
        AddBlock(kPhysicalBlock, "PHYSICAL_BLOCK", 1, ddbTPhysical);
        AddBlock(kTransducerBlock, "TRANSDUCER_BLOCK", 2, ddbTTransducer);
        AddBlock(kAiBlock, "AI_BLOCK", 3, ddbTFunction);

        CDDCollection primaryValue(
            CDDDefinition(kPrimaryValueCollection, "PRIMARY_VALUE_COLLECTION", ddoKCollectionDef));
        primaryValue.putLabel("Pressure with status and unit");
        primaryValue.putSubType(CDDSubType(ddoKVariableDef));
        primaryValue.putMemberSet(MemberSet({{"VALUE", kPrimaryValue, "Pressure"},
                                             {"STATUS", kPrimaryValueStatus, "Status"},
                                             {"UNIT", kPrimaryValueUnit, "Unit"}}));
        Add(primaryValue);

        CDDVariableList identification(CDDDefinition(kIdentificationList, "IDENTIFICATION_LIST", ddoKVariableListDef));
        identification.putMembers(MemberSet({{"MANUFACTURER", kDeviceManId, "Manufacturer ID"},
                                             {"DEVICE", kDeviceId, "Device type"},
                                             {"SERIAL", kDeviceSerNum, "Serial number"}}));
        identification.putResponseCodes(ReferenceTo(Def(kPaResponseCodes)));
        Add(identification);

        CDDDomain firmware(CDDDefinition(kFirmwareDomain, "FIRMWARE_DOMAIN", ddoKDomainDef));
        // Read handling is switched off for the firmware domain.
        firmware.putHandling(ddvhTRead, false);
        firmware.putResponseCodes(ReferenceTo(Def(kPaResponseCodes)));
        Add(firmware);

        // The self test takes two arguments: the constant 1 and the serial number variable.
        CDDProgram selfTest(CDDDefinition(kSelfTestProgram, "SELF_TEST", ddoKProgramDef));
        CDDArgumentList arguments;
        CDDArgument level;
        level.putValue(LongValue(1));
        arguments.Add(level);
        CDDArgument serialNumber;
        serialNumber.putVariableDef(Def(kDeviceSerNum));
        arguments.Add(serialNumber);
        selfTest.putArguments(arguments);
        selfTest.putResponseCodes(ReferenceTo(Def(kPaResponseCodes)));
        Add(selfTest);
    }

    void AddBlock(EDemoObjectId id, const char* name, std::int32_t slot, enumDDBlockType type)
    {
        CDDBlock block(CDDDefinition(id, name, ddoKBlockDef), ddbKPB);
        block.putNumber(slot);
        block.putType(type);
        Add(block);
    }

    CDDMemberSet MemberSet(std::initializer_list<SMember> members) const
    {
        CDDMemberSet set;
        for (const SMember& member : members)
            set.Add(Member(member));
        return set;
    }

    void BuildRelations()
    {
        // Changing the characteristic, the channel or either scaling end marks the output value
        // and status to be read again.
        CDDRefresh refresh(CDDDefinition(kRefreshAiOut, "REFRESH_AI_OUT", ddoKRefreshDef));
        refresh.putChanged(VariableSet({kAiLinType, kAiChannel, kAiOutScaleEu100, kAiOutScaleEu0}));
        refresh.putReread(VariableSet({kAiOutValue, kAiOutStatus}));
        Add(refresh);

        // Seven values follow the pressure unit and three the output unit; these are the same
        // variables AddMeasured tied to those units.
        AddUnitRelation(kUnitPrimaryValue, "UNIT_PRIMARY_VALUE", kPrimaryValueUnit,
                        {kPrimaryValue, kSensorHiLim, kSensorLoLim, kCalPointHi, kCalPointLo, kCalMinSpan,
                         kPrimaryValueMax});
        AddUnitRelation(kUnitAiOut, "UNIT_AI_OUT", kAiOutScaleUnit, {kAiOutValue, kAiHiLim, kAiLoLim});
    }

    // The unit relation's attributes follow its unit variable.
    void AddUnitRelation(EDemoObjectId id, const char* name, EDemoObjectId unitVariable,
                         std::initializer_list<EDemoObjectId> dependents)
    {
        CDDUnit relation(CDDDefinition(id, name, ddoKUnitDef));
        relation.putUnit(Def(unitVariable));
        relation.putReread(VariableSet(dependents));
        Add(relation);
        // The relation is added first, so Def(id) resolves; the unit variable is then mapped to a
        // set holding this relation.
        CDDDefinitionSet dependent;
        dependent.Add(Def(id));
        m_description.AddAttributeDependencies(Def(unitVariable), dependent);
    }

    void BuildEditing()
    {
        // The four scaling fields change as one group, and SCALE_DISPLAY edits the group rather
        // than the fields one by one.
        CDDWriteAsOne scaleGroup(CDDDefinition(kAiOutScaleGroup, "AI_OUT_SCALE_GROUP", ddoKWriteAsOneDef));
        CDDVariableItemList scaleItems;
        for (const CDDDefinition& definition :
             Defs({kAiOutScaleEu100, kAiOutScaleEu0, kAiOutScaleUnit, kAiOutScaleDecimals})) {
            CDDVariableItem item;
            item.putDefinition(definition);
            scaleItems.Add(item);
        }
        scaleGroup.putModified(scaleItems);
        Add(scaleGroup);

        // Shows pressure and unit, and edits the lower and then the upper calibration point.
        AddEditDisplay(kCalibrationDisplay, "CALIBRATION_DISPLAY", "Calibration points|de|Kalibrierpunkte",
                       {kPrimaryValue, kPrimaryValueUnit}, {kCalPointLo, kCalPointHi});
        AddEditDisplay(kScaleDisplay, "SCALE_DISPLAY", "Output scaling|de|Ausgangsskalierung", {kAiOutValue},
                       {kAiOutScaleGroup});
    }

    // The input and output scaling and the characteristic change together.
    void BuildServiceEditing()
    {
        CDDWriteAsOne group(CDDDefinition(kAiScalingGroup, "AI_SCALING_GROUP", ddoKWriteAsOneDef));
        CDDVariableItemList items;
        for (const CDDDefinition& definition : Defs({kAiPvScale, kAiOutScale, kAiLinType})) {
            CDDVariableItem item;
            item.putDefinition(definition);
            items.Add(item);
        }
        group.putModified(items);
        Add(group);
        AddEditDisplay(kAiScalingDisplay, "AI_SCALING_DISPLAY", "Scaling|de|Skalierung", {kAiOutValue},
                       {kAiScalingGroup});
    }

    void AddEditDisplay(EDemoObjectId id, const char* name, const char* label,
                        std::initializer_list<EDemoObjectId> shown, std::initializer_list<EDemoObjectId> edited)
    {
        // Shown items are for display only and edited items are editable; both lists keep their
        // order.
        CDDEditDisplay display(CDDDefinition(id, name, ddoKEditDisplayDef));
        display.putLabel(label);
        display.putDisplayItems(EditDisplayItems(shown));
        display.putEditItems(EditDisplayItems(edited));
        Add(display);
    }

    CDDEditDisplayItemList EditDisplayItems(std::initializer_list<EDemoObjectId> ids) const
    {
        CDDEditDisplayItemList items;
        for (const CDDDefinition& definition : Defs(ids))
            items.Add(CDDEditDisplayItem(definition));
        return items;
    }

    // Both flags default to false, so {id} is a plain entry and {id, true} a read-only one.
    struct SMenuEntry {
        EDemoObjectId object;
        bool readOnly = false;
        bool displayValue = false;
    };

    // A menu shows its items from the device (online access) or from the
    // data set (offline access).
    void AddMenu(EDemoObjectId id, const char* name, const char* label, enumDDMenuStyleType style,
                 const std::vector<SMenuEntry>& entries, enumDDAccessType access = ddmaTOnline)
    {
        Add(Menu(id, name, label, style, entries, access));
    }

    CDDMenu Menu(EDemoObjectId id, const char* name, const char* label, enumDDMenuStyleType style,
                 const std::vector<SMenuEntry>& entries, enumDDAccessType access = ddmaTOnline) const
    {
        CDDMenu menu(CDDDefinition(id, name, ddoKMenuDef));
        menu.putLabel(label);
        menu.putStyle(style);
        menu.putAccess(access);
        CDDMenuItemList items;
        // Both qualifications are set on every item, false as well as true.
        for (const SMenuEntry& entry : entries) {
            CDDMenuItem item(Def(entry.object));
            item.putQualification(ddmiqTReadOnly, entry.readOnly);
            item.putQualification(ddmiqTDisplayValue, entry.displayValue);
            items.Add(item);
        }
        menu.putMenuItems(items);
        return menu;
    }

    void BuildMenus()
    {
        constexpr bool kReadOnly = true;
        constexpr bool kDisplayValue = true;
        // These fill the second and third SMenuEntry fields, readOnly and displayValue.
        AddMenu(kIdentificationMenu, "IDENTIFICATION_MENU", "Identification|de|Identifikation", ddmsTWindow,
                {{kTagDesc},
                 {kDescriptor},
                 {kDeviceMessage},
                 {kDeviceInstalDate},
                 {kDeviceManId, kReadOnly},
                 {kDeviceId, kReadOnly},
                 {kDeviceSerNum, kReadOnly},
                 {kSoftwareRevision, kReadOnly},
                 {kHardwareRevision, kReadOnly}});
        AddMenu(kProcessValueMenu, kProcessValueMenuName, "Process value|de|Messwert", ddmsTWindow,
                {{kPrimaryValue, kReadOnly, kDisplayValue}, {kPrimaryValueStatus, kReadOnly}, {kAiOut, kReadOnly}});
        AddMenu(kCalibrationMenu, "CALIBRATION_MENU", "Calibration|de|Kalibrierung", ddmsTWindow,
                {{kPrimaryValueUnit},
                 {kSensorHiLim, kReadOnly},
                 {kSensorLoLim, kReadOnly},
                 {kCalPointHi},
                 {kCalPointLo},
                 {kCalMinSpan, kReadOnly},
                 {kCalibrationDisplay},
                 {kZeroPointAdjustment}});
        AddMenu(kAiMenu, "AI_MENU", "Analog input|de|Analogeingang", ddmsTWindow,
                {{kAiTargetMode},
                 {kAiChannel},
                 {kAiLinType},
                 {kAiPvScale},
                 {kAiOutScale},
                 {kScaleDisplay},
                 {kAiPvFtime},
                 {kAiHiLim},
                 {kAiLoLim}});
        AddMenu(kDiagnosisMenu, kDiagnosisMenuName, "Diagnosis|de|Diagnose", ddmsTWindow,
                {{kDiagnosis, kReadOnly, kDisplayValue}, {kWriteLocking}, {kRestartDevice}});
        // The device menu lists the five menus built just before it.
        AddMenu(kDeviceMenu, kDeviceMenuName, "Device|de|Ger\xE4t", ddmsTWindow,
                {{kIdentificationMenu}, {kProcessValueMenu}, {kCalibrationMenu}, {kAiMenu}, {kDiagnosisMenu}});
        // The offline menu lists the configuration, then the scale display and the default-scaling
        // method. Upload lists the configuration and then what it reads back. Download lists only
        // the configuration and notes the download after writing.
        AddMenu(kOfflineMenu, kOfflineMenuName, "Parameters|de|Parameter", ddmsTWindow,
                Entries({kConfiguration, {kScaleDisplay, kDefaultOutScale}}), ddmaTOffline);
        AddMenu(kUploadMenu, kUploadMenuName, "Upload", ddmsTDialog, Entries({kConfiguration, kReadBackOnly}));
        CDDMenu download = Menu(kDownloadMenu, kDownloadMenuName, "Download", ddmsTDialog, Entries({kConfiguration}));
        download.putPostWriteActions(Actions({kNoteDownloadWritten}));
        Add(download);
    }

    void BuildServiceMenu()
    {
        // A true second field marks read-only entries: operating hours, totalizer, highest
        // pressure and event text.
        AddMenu(kServiceMenu, "SERVICE_MENU", "Service", ddmsTWindow,
                {{kServiceNote},
                 {kServicePassword},
                 {kServiceOptions},
                 {kDeviceClock},
                 {kLastCalibrationTime},
                 {kOperatingHours, true},
                 {kTotalizer, true},
                 {kPrimaryValueMax, true},
                 {kEventIndex},
                 {kEventText, true},
                 {kAiScalingDisplay},
                 {kTrimSensor}});
    }

    // The measuring point as the frame keeps it in its project: tag and
    // texts, the bus address (the core's reserved variable) and the scaling.
    void BuildExportedVariablesMenu()
    {
        CDDMenu menu(CDDDefinition(kExportedVariablesMenu, kExportedVariablesMenuName, ddoKMenuDef));
        menu.putLabel("Exported variables");
        menu.putStyle(ddmsTWindow);
        menu.putAccess(ddmaTOffline);
        CDDMenuItemList items;
        for (const EDemoObjectId object : {kTagDesc, kDescriptor, kDeviceMessage})
            items.Add(CDDMenuItem(Def(object)));
        // The bus address item is made from the core's ID and kBusAddressName instead of being
        // looked up with Def.
        items.Add(CDDMenuItem(CDDDefinition(CHostVariables::kBusAddressId, kBusAddressName, ddoKVariableDef)));
        for (const EDemoObjectId object : {kPrimaryValueUnit, kAiPvFtime})
            items.Add(CDDMenuItem(Def(object)));
        menu.putMenuItems(items);
        Add(menu);
    }

    // The connection as the frame's offline parameterisation shows it first:
    // the tag and the bus address (the core's reserved variable).
    void BuildCommunicationMenu()
    {
        CDDMenu menu(CDDDefinition(kCommunicationMenu, kCommunicationMenuName, ddoKMenuDef));
        menu.putLabel("Communication|de|Kommunikation");
        menu.putStyle(ddmsTWindow);
        menu.putAccess(ddmaTOffline);
        CDDMenuItemList items;
        items.Add(CDDMenuItem(Def(kTagDesc)));
        // Made the same way as in the exported-variables menu.
        items.Add(CDDMenuItem(CDDDefinition(CHostVariables::kBusAddressId, kBusAddressName, ddoKVariableDef)));
        menu.putMenuItems(items);
        Add(menu);
    }

    // What a download writes: the configuration of the measuring point.
    static constexpr std::initializer_list<EDemoObjectId> kConfiguration = {
        kTagDesc,   kDescriptor, kDeviceMessage, kDeviceInstalDate, kPrimaryValueUnit, kAiTargetMode, kAiChannel,
        kAiLinType, kAiPvScale,  kAiOutScale,    kAiPvFtime,        kAiHiLim,          kAiLoLim};
    // What an upload reads besides: identity, locking and calibration, which
    // the device keeps for itself.
    static constexpr std::initializer_list<EDemoObjectId> kReadBackOnly = {
        kDeviceManId,      kDeviceId,     kDeviceSerNum, kSoftwareRevision,
        kHardwareRevision, kWriteLocking, kCalPointHi,   kCalPointLo};

    // Plain entries for the objects of the lists, in their order.
    static std::vector<SMenuEntry> Entries(std::initializer_list<std::initializer_list<EDemoObjectId>> lists)
    {
        // Flattens the lists in order; an object listed twice would give two entries.
        std::vector<SMenuEntry> entries;
        for (const std::initializer_list<EDemoObjectId>& list : lists)
            for (const EDemoObjectId object : list)
                entries.push_back({object});
        return entries;
    }

    CDeliveredDescription& m_description;
    std::map<std::int32_t, std::int16_t>& m_categories;
};

} // namespace

CDemoDescription::CDemoDescription(EModuleSlots slots, ELogbook logbook)
{
    // The builder writes straight into m_delivered and m_categories.
    CDescriptionBuilder builder(m_delivered, m_categories);
    builder.Build();
    // None builds no logbook, WithoutEntryValue drops the entry value, WithoutEntryMethod drops
    // the entry method, and any other value keeps both.
    if (logbook != ELogbook::None)
        builder.BuildLogbook(logbook != ELogbook::WithoutEntryValue, logbook != ELogbook::WithoutEntryMethod);
    // Exactly one DP parameter set is built. ChannelReferenceTest takes the slave set and then
    // adds its slots.
    if (slots == EModuleSlots::BusMasterExample)
        builder.BuildBusMasterExample();
    else
        builder.BuildSlaveParameters();
    if (slots == EModuleSlots::ChannelReferenceTest)
        builder.BuildChannelReferenceSlots();
    // Runs after every optional part is added, so the content lists cover those parts too.
    m_delivered.CollectContentLists();
}

const CDemoDescription& CDemoDescription::Shared()
{
    // Built once, on the first call, with the constructor's default arguments; C++ initialises a
    // function-local static exactly once.
    static const CDemoDescription description;
    return description;
}

std::vector<std::int16_t> CDemoDescription::DataCategories() const
{
    const CDDObjectSet& objects = m_delivered.Objects();
    // The last entry's key is taken as the highest ID; with no objects, the vector has a single
    // entry.
    const std::int32_t highestId = objects.getCount() ? std::prev(objects.getcEnd())->first : 0;
    // One entry per ID from 0 up to the highest, 0 where no category was recorded; a highest ID of
    // 40 gives 41 entries.
    std::vector<std::int16_t> categories(static_cast<std::size_t>(highestId) + 1, 0);
    // A category is recorded only for a variable that was added, so its ID lies within the vector.
    for (const auto& [id, category] : m_categories)
        categories[static_cast<std::size_t>(id)] = category;
    return categories;
}

} // namespace demo
