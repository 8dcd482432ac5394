/*
 * Builds synthetic description object sets for tests. WholeDescription yields one object for each
 * definition in the shared table, wired together through those definitions. VariablesAndCommands
 * yields a scaled set of numbered variables with read commands that cover them. Shared pieces such
 * as the response-code set, the field filler for variables and arrays, and the Mode variable are
 * rebuilt on every call, not stored. Each finished object enters a set through Add, which stores
 * the result of GetObjectCopy.
 */
#include "testsupport/SyntheticDescription.h"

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
#include "core/model/DDTransactionDef.h"
#include "core/model/DDUnit.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableList.h"
#include "core/model/DDWriteAsOne.h"
#include "core/values/DDNamedVariant.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <memory>

namespace synthetic {

namespace {

CDDDefinition Def(std::int32_t id, const char* name, enumDDObjectKind kind)
{
    // Wraps the constructor so the table below reads as one call per definition.
    return CDDDefinition(id, name, kind);
}

// These namespace-scope constants are built during static initialisation; builders copy them, so a
// copy changed later, as in Temperature, leaves the shared constant untouched.
const CDDDefinition kTemperature = Def(kTemperatureId, "temperature", ddoKVariableDef);
const CDDDefinition kMode = Def(101, "mode", ddoKVariableDef);
const CDDDefinition kStatus = Def(102, "status", ddoKVariableDef);
const CDDDefinition kTag = Def(103, "tag", ddoKVariableDef);
const CDDDefinition kSelector = Def(104, "selector", ddoKVariableDef);
const CDDDefinition kTarget = Def(105, "target", ddoKVariableDef);
const CDDDefinition kStamp = Def(106, "stamp", ddoKVariableDef);
const CDDDefinition kCounter = Def(107, "counter", ddoKVariableDef);
const CDDDefinition kTable = Def(110, "table", ddoKArrayDef);
const CDDDefinition kChannels = Def(120, "channels", ddoKCollectionDef);
const CDDDefinition kLink = Def(130, "link", ddoKConnectionDef);
const CDDDefinition kReadTemperature = Def(140, "read_temperature", ddoKCommandDef);
const CDDDefinition kWriteMode = Def(141, "write_mode", ddoKCommandDef);
const CDDDefinition kReadCounter = Def(142, "read_counter", ddoKCommandDef);
const CDDDefinition kPhysical = Def(150, "physical", ddoKBlockDef);
const CDDDefinition kTransducer = Def(151, "transducer", ddoKBlockDef);
const CDDDefinition kMainMenu = Def(160, "main", ddoKMenuDef);
const CDDDefinition kSetupMenu = Def(161, "setup", ddoKMenuDef);
const CDDDefinition kExecution = Def(170, "read_temperature_now", ddoKTransactionDefDef);
const CDDDefinition kFirmware = Def(180, "firmware", ddoKDomainDef);
const CDDDefinition kTuning = Def(190, "tuning", ddoKEditDisplayDef);
const CDDDefinition kSensors = Def(200, "sensors", ddoKItemArrayDef);
const CDDDefinition kUnitRelation = Def(210, "temperature_unit", ddoKUnitDef);
const CDDDefinition kCalibrate = Def(220, "calibrate", ddoKMethodDef);
const CDDDefinition kReset = Def(221, "reset", ddoKMethodDef);
const CDDDefinition kDownload = Def(230, "download", ddoKProgramDef);
const CDDDefinition kLimits = Def(240, "limits", ddoKRecordDef);
const CDDDefinition kRefreshMode = Def(250, "refresh_mode", ddoKRefreshDef);
const CDDDefinition kLimitGroup = Def(260, "limit_group", ddoKWriteAsOneDef);
const CDDDefinition kCommonCodes = Def(270, "common_codes", ddoKResponseCodesDef);
// The escape is closed as its own literal because the letters after it are hex digits and would
// otherwise be read into the escape; the same split appears throughout this file.
const CDDDefinition kOverview = Def(280, "\xFC" "bersicht", ddoKVariableListDef);

// ---- shared parts --------------------------------------------------------------

CDDDefinitionList Definitions(std::initializer_list<CDDDefinition> definitions)
{
    CDDDefinitionList list;
    for (const CDDDefinition& definition : definitions)
        list.Add(definition);
    return list;
}

CDDVariableDefinitionSet VariableSet(std::initializer_list<CDDDefinition> definitions)
{
    CDDVariableDefinitionSet set;
    for (const CDDDefinition& definition : definitions)
        set.Add(definition);
    return set;
}

CDDResponseCode Code(std::int32_t value, enumDDResponseCodeType kind, const char* description, const char* help)
{
    // The value is the code's number; kind, description and help are set afterwards.
    CDDResponseCode code(value);
    code.putKind(kind);
    code.putDescription(description);
    code.putHelp(help);
    return code;
}

CDDResponseCodeSet CodeSet()
{
    // Each call builds a fresh set, so EmbeddedCodes and CommonCodesObject hold identical but
    // separate copies.
    CDDResponseCodeSet codes;
    codes.Add(Code(0, ddrcTSUCCESS, "Erfolg", ""));
    codes.Add(Code(3, ddrcTDATA_ENTRY_ERROR, "Wert zu gro\xDF", "Grenzwert \xFC" "berschritten"));
    codes.Add(Code(16, ddrcTMODE_ERROR, "Zugriff verweigert", "Ger\xE4t gesperrt"));
    return codes;
}

CDDResponseCodeSpecifier EmbeddedCodes()
{
    // Embedded specifiers carry the code set itself, while CommonCodes only names kCommonCodes,
    // which CommonCodesObject supplies as a separate object; objects here use both forms.
    CDDResponseCodeSpecifier codes;
    codes.putResponseCodeSet(CodeSet());
    return codes;
}

CDDResponseCodeSpecifier CommonCodes()
{
    CDDResponseCodeSpecifier codes;
    codes.putDefinition(kCommonCodes);
    return codes;
}

CDDVariableClass VariableClasses(std::initializer_list<enumDDVariableClassType> types)
{
    CDDVariableClass classes;
    for (const enumDDVariableClassType type : types)
        classes.putClassInfo(type, true);
    return classes;
}

// Every field that variables and arrays share, unlike its default.
void FillShared(CDDObjectVariable& object, const char* label, const char* help)
{
    object.putClass(VariableClasses({ddvCDynamic, ddvCService, ddvCTune}));
    object.putLabel(label);
    object.putHelp(help);
    object.putConstantUnit("\xB0" "C");
    object.putVariableUnit(kFlowUnit);
    // The unit variable names kCounter, which AddVariables also adds, so this reference resolves
    // inside WholeDescription.
    object.putUnitVariable(kCounter);
    object.putResponseCodes(EmbeddedCodes());
    // The last response code repeats code 3 of the embedded set but with empty help.
    object.putLastResponseCode(Code(3, ddrcTDATA_ENTRY_ERROR, "Wert zu gro\xDF", ""));
    object.putAvailablePlain(true);
    object.putAvailability(250);
    object.putDynamicAvailability(1000);
    object.putStaticAvailability(60000);
    object.putToBeWritten(true);
    object.putToBeEdited(true);
    object.putValidity(false);
    object.putIsChecked(false);
    // Variable and ScaledVariable set the same last-set time, so every variable built here carries
    // one fixed stamp.
    object.putLastSetTime(0x01020304);
    object.putReadTimeOut(500);
    object.putWriteTimeOut(1500);
    object.putRelations(VariableSet({kMode, kCounter}));
    object.putPreEditActions(Definitions({kCalibrate}));
    object.putPostEditActions(Definitions({kReset}));
    object.putPreReadActions(Definitions({kCalibrate, kReset}));
    // The post-read list is empty, while the other five action lists each hold one or both of
    // kCalibrate and kReset.
    object.putPostReadActions(Definitions({}));
    object.putPreWriteActions(Definitions({kReset}));
    object.putPostWriteActions(Definitions({kCalibrate}));
}

// ---- variables and their types -----------------------------------------------

CDDDedicatedValue Dedicated(const CDDCommonVariant& value, const char* description, const char* help)
{
    CDDDedicatedValue dedicated(value);
    dedicated.putDescription(description);
    dedicated.putHelp(help);
    return dedicated;
}

CDDStringOption Option(const CDDCommonVariant& ident, const char* description, const char* help)
{
    CDDStringOption option(ident);
    option.putDescription(description);
    option.putHelp(help);
    return option;
}

CDDEnumerator Enumerator(std::int32_t value, const char* description, const char* help)
{
    // Dedicated, Option and Enumerator follow one pattern: construct from the key, then set
    // description and help.
    CDDEnumerator enumerator(value);
    enumerator.putDescription(description);
    enumerator.putHelp(help);
    return enumerator;
}

CDDType FloatType()
{
    CDDType type(ddvTFloat);
    type.putSize(4);
    // Two ranges sit at indices 0 and 1 with putMaxRangeNo(1), matching UnsignedType, which sets 0
    // for its single range at index 0: range 0 is -40 to 0, range 1 is 0.5 to 120.
    type.putMaxRangeNo(1);
    type.putMinMaxValue(0, CDDCommonVariant(-40.0f), CDDCommonVariant(0.0f));
    type.putMinMaxValue(1, CDDCommonVariant(0.5f), CDDCommonVariant(120.0f));
    type.putScalingFactor(0.1);
    type.putDisplayFormat("6.2f");
    type.putEditFormat("%.1f");
    CDDDedicatedValueSet dedicated;
    dedicated.Add(Dedicated(CDDCommonVariant(-273.15), "Absoluter Nullpunkt", "\xB0" "C"));
    type.putDedicatedValues(dedicated);
    type.putDefaultValue(CDDCommonVariant(20.0f));
    type.putInitialValue(CDDCommonVariant(21.5f));
    return type;
}

CDDType UnsignedType()
{
    CDDType type(ddvTUnsigned);
    type.putSize(2);
    type.putMaxRangeNo(0);
    // The single range spans the full 16-bit unsigned span, 0 to 65535, matching the size of 2.
    type.putMinMaxValue(0, CDDCommonVariant(0UL), CDDCommonVariant(65535UL));
    type.putDisplayFormat("5u");
    CDDDedicatedValueSet dedicated;
    dedicated.Add(Dedicated(CDDCommonVariant(0), "Null", ""));
    dedicated.Add(Dedicated(CDDCommonVariant(65535), "Unbegrenzt", "\x85 ohne Ende"));
    type.putDedicatedValues(dedicated);
    return type;
}

CDDType ModeType()
{
    CDDType type(ddvTEnumerator);
    CDDEnumeratorSet enumerators;
    enumerators.Add(Enumerator(0, "Aus", ""));
    enumerators.Add(Enumerator(1, "Ein", "Normalbetrieb"));
    enumerators.Add(Enumerator(2, "F\xFChrung", "Sollwert \xFC" "ber Bus"));
    type.putEnumeratorSet(enumerators);
    // The max index 2 matches the three enumerators with values 0, 1 and 2.
    type.putMaxEnumIndex(2);
    type.putDefaultValue(CDDCommonVariant(1));
    return type;
}

CDDStatusClass AlarmStatus()
{
    CDDStatusClass status;
    // The status class sets two other-flags and one output class with range 2, so both its parts
    // carry values.
    status.putOther(ddsoTHardware, true);
    status.putOther(ddsoTMore, true);
    CDDOutputStatusClass output;
    output.putKind(ddosCAO);
    output.putRange(2);
    output.putMode(ddosBad, true);
    output.putReliability(ddosrManual);
    CDDOutputStatusClassSet outputs;
    outputs.Add(output);
    status.putOutput(outputs);
    return status;
}

CDDType StatusType()
{
    CDDType type(ddvTBitEnumerator);
    CDDBitEnumeratorSet bits;
    // Only bit 0x01 carries a method, a status class and variable classes; bit 0x80 has just a
    // description, so both a full and a bare bit enumerator are present.
    CDDBitEnumerator alarm(0x01);
    alarm.putDescription("St\xF6rung");
    alarm.putHelp("Sensor pr\xFC" "fen");
    alarm.putMethod(kReset);
    alarm.putStatusClass(AlarmStatus());
    alarm.putVariableClass(VariableClasses({ddvCDiagnostic, ddvCAlarm}));
    bits.Add(alarm);
    CDDBitEnumerator warning(0x80);
    warning.putDescription("Warnung");
    bits.Add(warning);
    type.putBitEnumeratorSet(bits);
    type.putMaxBitEnumIndex(8);
    return type;
}

CDDType TagType()
{
    CDDType type(ddvTASCII);
    CDDStringOptionSet options;
    // Options, the dedicated value and the default are all string variants, matching the ASCII
    // type.
    options.Add(Option(CDDCommonVariant("TT-100"), "Vorlauf", ""));
    options.Add(Option(CDDCommonVariant("TT-200"), "R\xFC" "cklauf", "Zweiter Kreis"));
    type.putStringOptionSet(options);
    type.putSize(16);
    CDDDedicatedValueSet dedicated;
    dedicated.Add(Dedicated(CDDCommonVariant("----"), "Nicht gesetzt", ""));
    type.putDedicatedValues(dedicated);
    type.putDefaultValue(CDDCommonVariant("\xC4nderung"));
    return type;
}

CDDElement Element(std::int32_t index, const CDDDefinition& definition, const char* description)
{
    CDDElement element(index, definition);
    element.putDescription(description);
    element.putHelp("Eintrag");
    return element;
}

CDDItemArray Sensors()
{
    CDDItemArray sensors(kSensors);
    sensors.putLabel("F\xFChler");
    sensors.putHelp("Alle Messstellen");
    // Items are put under keys 1 and 2, not 0, and each element repeats its own key as its index.
    sensors.putItem(1, Element(1, kTemperature, "Au\xDF" "en"));
    sensors.putItem(2, Element(2, kCounter, "Z\xE4hler"));
    return sensors;
}

CDDType SelectorType()
{
    CDDType type(ddvTIndex);
    // The index type holds the whole Sensors item array; the selector's value 2 in AddVariables
    // matches the key of the counter element.
    type.putArrayObject(Sensors());
    type.putSize(1);
    return type;
}

CDDVariable Variable(const CDDDefinition& definition, const CDDType& type, const CDDCommonVariant& value,
                     const char* label)
{
    // Only label, type, value and the fixed set time are set here; FillShared adds the remaining
    // fields for Temperature.
    CDDVariable variable(definition);
    variable.putLabel(label);
    variable.putTypeInfo(type);
    variable.putValue(value);
    variable.putLastSetTime(0x01020304);
    return variable;
}

CDDVariable Temperature()
{
    CDDVariable variable = Variable(kTemperature, FloatType(), CDDCommonVariant(23.25f), kTemperatureLabel);
    // The label is set twice, first by Variable and then again by FillShared, each time to the
    // same text.
    FillShared(variable, kTemperatureLabel, kTemperatureHelp);
    CDDNamedVariantList parameters;
    parameters.Add(CDDNamedVariant("scale", 2));
    parameters.Add(CDDNamedVariant("unit", "\xB0" "C"));
    // The named parameters go on a copy of kTemperature that then replaces this variable's
    // definition, so only this object's definition carries them.
    CDDDefinition definition = kTemperature;
    definition.putNamedParameters(parameters);
    variable.putDefinition(definition);
    return variable;
}

// The variable that the other objects hold or resolve to.
CDDVariable Mode()
{
    return Variable(kMode, ModeType(), CDDCommonVariant(2), "Betriebsart");
}

CDDVariable Counter()
{
    CDDVariable variable = Variable(kCounter, UnsignedType(), CDDCommonVariant(4711UL), "Z\xE4hler");
    // Only Counter and Firmware switch write handling off.
    variable.putHandling(ddvhTWrite, false);
    return variable;
}

// A DateAndTime value: the wire bytes of 2003-06-15 12:31:00 in a Double.
CDDCommonVariant StampValue()
{
    // bit_cast keeps the 64 bits exactly, so the Double holds those bytes and not a converted
    // number.
    return CDDCommonVariant(std::bit_cast<double>(std::uint64_t{0x00EA601E0C2F0667}));
}

// ---- the other top classes ---------------------------------------------------------

CDDArray Table()
{
    CDDArray array(kTable);
    FillShared(array, "Kennlinie", "St\xFCtzpunkte der Kennlinie");
    array.putType(kTemperature);
    // Three elements match indices 0 to 2, and the items hold a double, a string and a long, so
    // one array carries mixed value types.
    array.putNumberOfElements(3);
    array.putItem(0, CDDCommonVariant(1.5));
    array.putItem(1, CDDCommonVariant("zwei \x80"));
    array.putItem(2, CDDCommonVariant(3L));
    // The type variable is a whole Mode object, not just its definition.
    array.putTypeVariable(Mode());
    return array;
}

CDDMember Member(const char* ident, const CDDDefinition& definition, const char* description)
{
    CDDMember member(ident);
    member.putDefinition(definition);
    member.putDescription(description);
    // Help is built from the ident, so member "temp" gets help "Hilfe zu temp".
    member.putHelp("Hilfe zu " + CStrPP(ident));
    return member;
}

CDDMemberSet Members()
{
    // Channels and Overview both take this set, each as a fresh copy.
    CDDMemberSet members;
    members.Add(Member("temp", kTemperature, kTemperatureLabel));
    members.Add(Member("z\xE4hler", kCounter, "Z\xE4hlerstand"));
    members.Add(Member("mode", kMode, "Betriebsart"));
    return members;
}

CDDCollection Channels()
{
    CDDCollection collection(kChannels);
    collection.putLabel("Kan\xE4le");
    collection.putHelp("Alle Kan\xE4le");
    CDDSubType subType(ddoKRecordDef);
    // A variable sub type is nested inside a record sub type, so the collection's sub type has two
    // levels.
    subType.putSubType(CDDSubType(ddoKVariableDef));
    collection.putSubType(subType);
    collection.putMemberSet(Members());
    return collection;
}

CDDArgument ValueArgument(const CDDCommonVariant& value)
{
    CDDArgument argument;
    argument.putValue(value);
    return argument;
}

CDDArgument VariableArgument(const CDDDefinition& variable)
{
    CDDArgument argument;
    argument.putVariableDef(variable);
    return argument;
}

CDDArgumentList Arguments()
{
    // Two value arguments and one variable argument naming kTag; Link and Download both use this
    // list.
    CDDArgumentList arguments;
    arguments.Add(ValueArgument(CDDCommonVariant(17)));
    arguments.Add(ValueArgument(CDDCommonVariant("Stra\xDF" "e")));
    arguments.Add(VariableArgument(kTag));
    return arguments;
}

CDDConnection Link()
{
    CDDConnection connection(kLink);
    connection.putAppInstances(Arguments());
    return connection;
}

CDDDataItem ConstantItem(const CDDCommonVariant& value)
{
    CDDDataItem item;
    item.putConstantValue(value);
    // Constant items use mask 0xFF and reference items 0x0F0F, so the two kinds differ in their
    // mask.
    item.putMask(0xFF);
    return item;
}

CDDReferencePath MemberPath(const char* member, std::int32_t index)
{
    // Builds a nested path: kChannels, then the named member, then an inner path holding the array
    // item index, so MemberPath(x, 2) ends in index 2.
    CDDReferencePath inner;
    inner.putArrayItemIndex(index);
    CDDReferencePath path;
    path.putDefinition(kChannels);
    path.putCollectionMember(member);
    path.putReferencePath(inner);
    return path;
}

CDDDataItem ReferenceItem(const CDDDefinition& definition, bool withPath)
{
    CDDReference reference(definition);
    if (withPath)
        reference.putReferencePath(MemberPath("z\xE4hler", 2));
    CDDDataItem item;
    item.putReference(reference);
    // The index flag follows withPath: true for the item with a path and false for a plain
    // reference.
    item.putIndex(withPath);
    item.putInfo(true);
    item.putMask(0x0F0F);
    return item;
}

CDDTransaction Transaction(std::int32_t number, const CDDDefinition& variable)
{
    CDDTransaction transaction(number);
    CDDDataItemList request;
    // The request carries the transaction number and a char constant, so every transaction's
    // request differs by its number.
    request.Add(ConstantItem(CDDCommonVariant(number)));
    request.Add(ConstantItem(CDDCommonVariant('\xA7')));
    transaction.putRequest(request);
    CDDDataItemList reply;
    reply.Add(ReferenceItem(variable, false));
    reply.Add(ReferenceItem(kCounter, true));
    // Only transaction 0 gets a third reply item with Mode already resolved, plus the embedded
    // codes; any other number names the common codes, so ReadTemperature, built with last 1, has
    // one of each.
    if (number == 0) {
        CDDDataItem resolved = ReferenceItem(kMode, false);
        resolved.putReferencedObject(Mode());
        reply.Add(resolved);
        transaction.putResponseCodes(EmbeddedCodes());
    } else {
        transaction.putResponseCodes(CommonCodes());
    }
    transaction.putReply(reply);
    return transaction;
}

// A command with the transactions 0 .. last.
CDDCommand Command(const CDDDefinition& definition, enumDDCommandOperationType operation,
                   const CDDDefinition& variable, std::int32_t last)
{
    CDDCommand command(definition);
    command.putOperation(operation);
    CDDTransactionSet transactions;
    // last is inclusive: last 0 gives one transaction and last 1 gives two.
    for (std::int32_t number = 0; number <= last; ++number)
        transactions.Add(Transaction(number, variable));
    command.putTransactionSet(transactions);
    command.putConnection(kLink);
    command.putResponseCodes(CommonCodes());
    command.setModule("Modul \xB2");
    return command;
}

CDDBlock PhysicalBlock()
{
    // The physical block is kind PB with number 0; WriteMode holds a copy of it and Tuning shows
    // another.
    CDDBlock block(kPhysical, ddbKPB);
    block.putNumber(0);
    block.putType(ddbTPhysical);
    return block;
}

CDDParameter Parameter(const char* name, const CDDDefinition& item, const char* description)
{
    CDDParameter parameter;
    parameter.putName(name);
    parameter.putDescription(description);
    parameter.putHelp("Parameter \x84" "Block\x93");
    parameter.putItem(item);
    return parameter;
}

CDDBlock TransducerBlock()
{
    CDDBlock block(kTransducer, ddbKFF);
    // The kind given to the constructor is set again through putBlockKind with the same value.
    block.putBlockKind(ddbKFF);
    block.putNumber(2);
    block.putType(ddbTTransducer);
    block.putLabel("Me\xDF" "umformer");
    block.putHelp("Wandelt den Messwert");
    // Characteristics, item list and parameter lists name kLimits, kTable, kChannels and
    // kOverview, each added in WholeDescription, so these references resolve in that set.
    block.putCharacteristics(Definitions({kLimits}));
    CDDParameterList parameters;
    parameters.Add(Parameter("PV", kTemperature, kTemperatureLabel));
    parameters.Add(Parameter("MODE_BLK", kMode, "Betriebsart"));
    block.putParameters(parameters);
    block.putItemList(Definitions({kTable, kChannels}));
    block.putParameterLists(Definitions({kOverview}));
    return block;
}

CDDCommand ReadTemperature()
{
    CDDCommand command = Command(kReadTemperature, ddcoTRead, kTemperature, 1);
    CDDSlot slot(kCounter);
    // Besides its two transactions, the command gets a slot on kCounter and an index that names
    // kMode by definition.
    command.putSlot(slot);
    command.putIndex(CDDIndex(kMode));
    return command;
}

CDDCommand WriteMode()
{
    CDDCommand command = Command(kWriteMode, ddcoTWrite, kMode, 0);
    command.putBlock(PhysicalBlock());
    // WriteMode's index is a plain number while ReadTemperature's names a definition, so both
    // CDDIndex forms appear.
    command.putIndex(CDDIndex(16));
    return command;
}

CDDCommand ReadCounter()
{
    CDDCommand command = Command(kReadCounter, ddcoTDataExchange, kCounter, 0);
    command.putNumber(42);
    command.putIndex(CDDIndex(3));
    return command;
}

CDDTransactionDef Execution()
{
    // The transaction definition wraps its own freshly built ReadCounter with 1 as its second
    // argument; its statuses include a negative communication status.
    CDDTransactionDef execution(ReadCounter(), 1);
    execution.putDefinition(kExecution);
    execution.putCommandResponseCode(3);
    execution.putDeviceStatus(0x40);
    execution.putCommunicationStatus(-2);
    return execution;
}

CDDMethod Method(const CDDDefinition& definition, const char* label, std::int32_t uid)
{
    CDDMethod method(definition);
    method.putLabel(label);
    method.putHelp("Schritt f\xFCr Schritt \x96 mit R\xFC" "ckfrage");
    // Validity follows uid parity, so uid 7 gives false and uid 8 true, and kCalibrate and kReset
    // differ in it.
    method.putValidity(uid % 2 == 0);
    method.putUID(uid);
    method.putAccess(ddmaTOnline);
    CDDMethodClass classes;
    classes.putClassInfo(ddmCCorrection, true);
    classes.putClassInfo(ddmCTune, true);
    method.putClass(classes);
    return method;
}

CDDMenuItem ItemHolding(const CDDObject& object, enumDDMenuItemQualificationType qualification)
{
    CDDMenuItem item;
    item.putObject(object);
    item.putQualification(qualification, true);
    item.putHelp("Eintrag \xAB" "Men\xFC\xBB");
    item.putDescription("Beschreibung");
    return item;
}

CDDMenu SetupMenu()
{
    CDDMenu menu(kSetupMenu);
    menu.putLabel("Einstellungen");
    // The setup menu's items hold only definitions, while MainMenu's ItemHolding items hold whole
    // objects.
    menu.getMenuItems()->Add(CDDMenuItem(kCounter));
    menu.getMenuItems()->Add(CDDMenuItem(kTuning));
    return menu;
}

CDDMenu MainMenu()
{
    CDDMenu menu(kMainMenu);
    menu.putLabel("Hauptmen\xFC");
    menu.putHelp("Die erste Seite");
    menu.putReview(true);
    menu.putAccess(ddmaTOffline);
    menu.putStyle(ddmsTDialog);
    menu.putValidity(false);
    // MainMenu mixes items holding whole objects (Mode, SetupMenu, the calibrate method) with one
    // naming only kTable; each held object gets a single qualification flag.
    menu.getMenuItems()->Add(ItemHolding(Mode(), ddmiqTReadOnly));
    menu.getMenuItems()->Add(ItemHolding(SetupMenu(), ddmiqTReview));
    // The calibrate method is built with the same label and uid 7 as in WholeDescription, so the
    // held copy matches the listed object.
    menu.getMenuItems()->Add(ItemHolding(Method(kCalibrate, "Kalibrierung", 7), ddmiqTHidden));
    menu.getMenuItems()->Add(CDDMenuItem(kTable));
    menu.putPreReadActions(Definitions({kCalibrate}));
    menu.putPostReadActions(Definitions({kReset}));
    menu.putPreWriteActions(Definitions({kCalibrate, kReset}));
    menu.putPostWriteActions(Definitions({}));
    menu.putPreEditActions(Definitions({kReset}));
    menu.putPostEditActions(Definitions({kCalibrate}));
    return menu;
}

CDDDomain Firmware()
{
    CDDDomain domain(kFirmware);
    domain.putHandling(ddvhTWrite, false);
    domain.putResponseCodes(EmbeddedCodes());
    return domain;
}

CDDWriteAsOne LimitGroup()
{
    CDDVariableItem mode;
    mode.putDefinition(kMode);
    // The mode item carries the whole variable, while the counter item carries only its
    // definition.
    mode.putVariable(Mode());
    CDDVariableItem counter;
    counter.putDefinition(kCounter);
    CDDVariableItemList items;
    items.Add(mode);
    items.Add(counter);
    CDDWriteAsOne group(kLimitGroup);
    group.putModified(items);
    group.putInProgress(true);
    return group;
}

CDDEditDisplay Tuning()
{
    CDDEditDisplay display(kTuning);
    display.putLabel("Abgleich \x96 Nullpunkt");
    // Display and edit items take either an owned object through unique_ptr or just a definition;
    // both forms appear here.
    display.getDisplayItems()->Add(CDDEditDisplayItem(std::make_unique<CDDVariable>(Mode())));
    display.getDisplayItems()->Add(CDDEditDisplayItem(std::make_unique<CDDBlock>(PhysicalBlock())));
    display.getEditItems()->Add(CDDEditDisplayItem(std::make_unique<CDDWriteAsOne>(LimitGroup())));
    display.getEditItems()->Add(CDDEditDisplayItem(kCounter));
    display.putPreEditActions(Definitions({kCalibrate}));
    display.putPostEditActions(Definitions({kReset, kCalibrate}));
    return display;
}

CDDUnit UnitRelation()
{
    CDDUnit unit(kUnitRelation);
    unit.putUnit(kCounter);
    // The unit relation names kCounter as its unit and lists variables to reread and an array as
    // modified.
    unit.putReread(VariableSet({kTemperature, kStamp}));
    unit.putModified(VariableSet({kTable}));
    return unit;
}

CDDProgram Download()
{
    CDDProgram program(kDownload);
    program.putArguments(Arguments());
    program.putResponseCodes(EmbeddedCodes());
    return program;
}

CDDRecord Limits()
{
    CDDRecord record(kLimits);
    record.putLabel("Grenzwerte");
    record.putHelp("Ober- und Untergrenze in \xB0" "C");
    CDDMemberList members;
    members.Add(Member("low", kTemperature, "Untergrenze"));
    members.Add(Member("high", kCounter, "Obergrenze \x80"));
    record.putMembers(members);
    record.putResponseCodes(CommonCodes());
    return record;
}

CDDRefresh RefreshMode()
{
    CDDRefresh refresh(kRefreshMode);
    refresh.putReread(VariableSet({kMode}));
    // The changed set holds three variables and the reread set one, both naming variables from
    // AddVariables.
    refresh.putChanged(VariableSet({kTemperature, kCounter, kTag}));
    return refresh;
}

CDDResponseCodes CommonCodesObject()
{
    CDDResponseCodes codes(kCommonCodes);
    codes.putResponseCodeSet(CodeSet());
    return codes;
}

CDDVariableList Overview()
{
    CDDVariableList list(kOverview);
    list.putMembers(Members());
    list.putResponseCodes(EmbeddedCodes());
    return list;
}

void Add(CDDObjectSet& set, const CDDObject& object)
{
    // The set receives the result of GetObjectCopy rather than the argument, so the temporaries
    // passed by the callers may end after the call.
    set.Add(CDDObjectPtr(object.GetObjectCopy()));
}

void AddVariables(CDDObjectSet& set)
{
    Add(set, Temperature());
    Add(set, Mode());
    // 0x81 sets both scripted bits of the status type, 0x01 and 0x80.
    Add(set, Variable(kStatus, StatusType(), CDDCommonVariant(0x81), "Zustand"));
    Add(set, Variable(kTag, TagType(), CDDCommonVariant("K\xFChlung"), "Messstelle"));
    Add(set, Variable(kSelector, SelectorType(), CDDCommonVariant(2), "Auswahl"));
    // kTarget gets an ObjectRef type with an empty variant as its value.
    Add(set, Variable(kTarget, CDDType(ddvTObjectRef), CDDCommonVariant(), "Ziel"));
    Add(set, Variable(kStamp, CDDType(ddvTDateAndTime), StampValue(), "Zeitstempel"));
    Add(set, Counter());
}

// ---- the scaled description ----------------------------------------------------------

CDDType ScaledType(std::int32_t id)
{
    // id % 4 picks the type: 0 an int, 1 the float type, 2 the mode type, 3 the tag type; for
    // example id 13 gives 13 % 4 = 1, the float type.
    switch (id % 4) {
    case 0: {
        CDDType type(ddvTInt);
        type.putSize(2);
        type.putMaxRangeNo(0);
        type.putMinMaxValue(0, CDDCommonVariant(-1000), CDDCommonVariant(1000));
        CDDDedicatedValueSet dedicated;
        dedicated.Add(Dedicated(CDDCommonVariant(0), "Aus", ""));
        type.putDedicatedValues(dedicated);
        return type;
    }
    case 1:
        return FloatType();
    case 2:
        return ModeType();
    default:
        return TagType();
    }
}

CDDCommonVariant ScaledValue(std::int32_t id)
{
    // The same id % 4 as ScaledType, so each value fits its type: id 12 gives int 12, id 13 float
    // 13 / 8 = 1.625, id 14 mode 14 % 3 = 2, id 15 a "TT-" text.
    switch (id % 4) {
    case 0:
        // For non-negative ids this stays in 0 to 999, inside the int type's range of -1000 to
        // 1000.
        return CDDCommonVariant(id % 1000);
    case 1:
        return CDDCommonVariant(static_cast<float>(id) / 8.0f);
    case 2:
        // id % 3 yields 0, 1 or 2, the values of the mode type's three enumerators.
        return CDDCommonVariant(id % 3);
    default:
        return CDDCommonVariant("TT-" + CStrPP(id));
    }
}

CDDDefinition ScaledDefinition(std::int32_t id)
{
    // Variables and command replies both build their definitions here, so each reference gets the
    // same id, name and kind as the variable it names.
    return CDDDefinition(id, "v" + CStrPP(id), ddoKVariableDef);
}

CDDVariable ScaledVariable(std::int32_t id)
{
    CDDVariable variable(ScaledDefinition(id));
    variable.putLabel("Messwert " + CStrPP(id) + " \xB0" "C");
    variable.putHelp(kTemperatureHelp);
    variable.putResponseCodes(CommonCodes());
    variable.putReadTimeOut(500);
    variable.putTypeInfo(ScaledType(id));
    variable.putValue(ScaledValue(id));
    variable.putLastSetTime(0x01020304);
    return variable;
}

// Reads the variables first .. last in one transaction.
CDDCommand ScaledCommand(std::int32_t id, std::int32_t first, std::int32_t last)
{
    CDDCommand command(CDDDefinition(id, "c" + CStrPP(id), ddoKCommandDef));
    command.putOperation(ddcoTRead);
    // The command's number equals its id, and its index names the first variable it reads.
    command.putNumber(id);
    command.putIndex(CDDIndex(first));
    CDDTransaction transaction(0);
    CDDDataItemList request;
    request.Add(ConstantItem(CDDCommonVariant(first)));
    transaction.putRequest(request);
    CDDDataItemList reply;
    // first and last are inclusive, so a range of 10 to 19 gives ten reply items.
    for (std::int32_t variable = first; variable <= last; ++variable)
        reply.Add(ReferenceItem(ScaledDefinition(variable), false));
    transaction.putReply(reply);
    transaction.putResponseCodes(CommonCodes());
    CDDTransactionSet transactions;
    transactions.Add(transaction);
    command.putTransactionSet(transactions);
    command.putConnection(kLink);
    return command;
}

} // namespace

// Each definition in the table above gets one object here, and the two methods are built with uids
// 7 and 8.
CDDObjectSet WholeDescription()
{
    CDDObjectSet set;
    AddVariables(set);
    Add(set, Table());
    Add(set, Channels());
    Add(set, Link());
    Add(set, ReadTemperature());
    Add(set, WriteMode());
    Add(set, ReadCounter());
    Add(set, PhysicalBlock());
    Add(set, TransducerBlock());
    Add(set, MainMenu());
    Add(set, SetupMenu());
    Add(set, Execution());
    Add(set, Firmware());
    Add(set, Tuning());
    Add(set, Sensors());
    Add(set, UnitRelation());
    Add(set, Method(kCalibrate, "Kalibrierung", 7));
    Add(set, Method(kReset, "Zur\xFC" "cksetzen", 8));
    Add(set, Download());
    Add(set, Limits());
    Add(set, RefreshMode());
    Add(set, LimitGroup());
    Add(set, CommonCodesObject());
    Add(set, Overview());
    return set;
}

CDDObjectSet VariablesAndCommands(std::int32_t variables)
{
    // Commands take ten variables each and the last one takes what is left, so 25 variables give
    // commands covering 10, 10 and 5.
    constexpr std::int32_t kVariablesPerCommand = 10;
    // lastVariable is inclusive; with variables 0 it is one below the first id, both loops run
    // zero times, and the set holds only Link and the common codes object.
    const std::int32_t lastVariable = kFirstScaledVariableId + variables - 1;
    CDDObjectSet set;
    for (std::int32_t id = kFirstScaledVariableId; id <= lastVariable; ++id)
        Add(set, ScaledVariable(id));
    std::int32_t command = kFirstScaledCommandId;
    for (std::int32_t first = kFirstScaledVariableId; first <= lastVariable; first += kVariablesPerCommand)
        Add(set, ScaledCommand(command++, first, std::min(first + kVariablesPerCommand - 1, lastVariable)));
    // Every scaled command names kLink and every scaled variable and transaction names
    // kCommonCodes, so both objects are added for these references to resolve.
    Add(set, Link());
    Add(set, CommonCodesObject());
    return set;
}

} // namespace synthetic
