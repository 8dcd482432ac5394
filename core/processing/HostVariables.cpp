/*
 * Describes the library's reserved host objects (variables, one menu and one method, all with
 * negative ids) in a table built once, and applies those descriptions to model objects. Each entry
 * carries its label and help either as literal characters or as a core text id. A variable entry
 * also carries a type, size, formats, range, enumerators and default, which TypeOf turns into a
 * CDDType. Callers find entries by id with Find, can create the objects in the CreationOrder
 * sequence, and pass each object to ApplyVariable, ApplyCommunicationMenu or ApplyRefreshMethod.
 */
#include "core/processing/HostVariables.h"

#include "core/text/MessageText.h"
#include "core/model/DDEnumerator.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMenuItem.h"
#include "core/model/DDMenuItemList.h"
#include "core/model/DDMethod.h"
#include "core/model/DDMethodClass.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableClass.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/DeviceInformation.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/text/StringConstants.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A text given as characters. Its core text id stays 0, and Text() answers the characters.
constexpr SHostText Literal(const char* text)
{
    return SHostText{text, 0};
}

// A text loaded by id; the null literal is what makes Text() load the id instead.
constexpr SHostText CoreText(std::uint32_t id)
{
    return SHostText{nullptr, id};
}

// Neither characters nor an id. Used for entries that have no label or help of their own (the help
// of -8 and -22).
constexpr SHostText kUnset{};

// Refresh periods in milliseconds; -1000 means none.
constexpr SHostEnumerator kDynamicRefresh[] = {
    {-1000, Literal("No Refresh")},     {5000, Literal("after 5 sec.")},   {10000, Literal("after 10 sec.")},
    {20000, Literal("after 20 sec.")},  {30000, Literal("after 30 sec.")}, {60000, Literal("after 60 sec.")},
};
// On the same millisecond scale as the dynamic periods: "after 5 min." is 5 × 60 × 1000 = 300000.
constexpr SHostEnumerator kStaticRefresh[] = {
    {-1000, Literal("No Refresh")},       {60000, Literal("after 1 min.")},    {120000, Literal("after 2 min.")},
    {300000, Literal("after 5 min.")},    {600000, Literal("after 10 min.")},  {1200000, Literal("after 20 min.")},
    {1800000, Literal("after 30 min.")},  {3600000, Literal("after 60 min.")},
};
// The values of i_enumDTMOnlineStates.
constexpr SHostEnumerator kOnlineStates[] = {
    {0, CoreText(idVarOnlineStateNoConnection)},
    {1, CoreText(idVarOnlineStateNotConnected)},
    {2, CoreText(idVarOnlineStateNoDevice)},
    {3, CoreText(idVarOnlineStateWrongDevice)},
    {20, CoreText(idVarOnlineStateConnecting)},
    {21, CoreText(idVarOnlineStateCheckConnection)},
    {10, CoreText(idVarOnlineStatePrepareDisconnect)},
    {11, CoreText(idVarOnlineStateDisconnecting)},
    {100, CoreText(idVarOnlineStateConnected)},
};
constexpr SHostEnumerator kRefreshOnConnect[] = {
    {0, Literal("Don't Refresh Connection")},
    {1, Literal("Refresh Connection")},
};
// The values of i_enumFDTUserRole.
constexpr SHostEnumerator kUserRoles[] = {
    {0, Literal("Observer")},
    {1, Literal("Operator")},
    {2, Literal("Maintenance")},
    {3, Literal("Planning Engineer")},
};
// The values of i_enumFDTDTMState.
constexpr SHostEnumerator kFdtStates[] = {
    {0, Literal("Up")},           {1, Literal("NewCreated")},      {2, Literal("NewEnabled")},
    {3, Literal("ExistingCreated")}, {4, Literal("Running")},     {5, Literal("Configured")},
    {6, Literal("GoingOffline")}, {7, Literal("Online")},          {8, Literal("GoingOnline")},
    {9, Literal("Destroyed")},    {10, Literal("CommunicationSet")}, {11, Literal("Zombie")},
};
constexpr SHostEnumerator kLockStates[] = {
    {0, Literal("Unlock")},
    {1, Literal("Lock")},
    {2, Literal("Modal Lock")},
};
constexpr SHostEnumerator kProtection[] = {
    {0, Literal("Not Protected")},
    {1, Literal("Protected")},
};
constexpr SHostEnumerator kOnlineActionStates[] = {
    {0, Literal("In Progress")},
    {1, Literal("Completed")},
};
constexpr SHostEnumerator kEnabled[] = {
    {0, Literal("Disabled")},
    {1, Literal("Enabled")},
};
// The values of i_enumDDStorageState.
constexpr SHostEnumerator kStorageStates[] = {
    {0, Literal("Transient")},
    {1, Literal("Persistent")},
};
// The values of i_enumDDDatasetState.
constexpr SHostEnumerator kDatasetStates[] = {
    {0, Literal("dssDefault")},         {1, Literal("dssValidModified")}, {2, Literal("dssInvalidModified")},
    {3, Literal("dssAllDataLoaded")},   {4, Literal("dssZombie")},
};
// The one enumerator's value 2 is also the default that entry -36 gets, so that default names an
// existing enumerator.
constexpr SHostEnumerator kBusCategories[] = {
    {2, Literal("036D1499-387B-11D4-86E1-00E0987270B9")},
};

// The base of every variable entry: kind ddoKVariableDef plus the given type, size, label and
// help. An empty size, as for the Double progress value, leaves the CDDType's own size in place.
SHostObject Variable(std::int32_t id, const char* name, enumDDVariableType type, std::optional<std::int32_t> size,
                     SHostText label, SHostText help)
{
    return SHostObject{.id = id, .name = name, .kind = ddoKVariableDef, .type = type, .size = size, .label = label,
                       .help = help};
}

SHostObject WithDefault(SHostObject object, std::int32_t value)
{
    // Once a default number is set, TypeOf puts a default value, and DefaultOf picks its C++ type.
    object.defaultNumber = value;
    return object;
}

// A nullptr format leaves both formats unset in TypeOf; the static availability entry uses this.
// The span points into the file's static enumerator arrays, so it stays valid for the table's
// whole life.
SHostObject Enumerated(SHostObject object, std::optional<std::int32_t> maxEnumIndex,
                       std::span<const SHostEnumerator> enumerators, const char* format = "%d")
{
    object.format = format;
    object.maxEnumIndex = maxEnumIndex;
    object.enumerators = enumerators;
    return object;
}

// One plain integer with its default.
SHostObject Integer(std::int32_t id, const char* name, std::int32_t size, const char* label, const char* help,
                    std::int32_t value)
{
    // A signed ddvTInt of the given byte size whose label and help are literals.
    return WithDefault(Variable(id, name, ddvTInt, size, Literal(label), Literal(help)), value);
}

SHostObject Text(std::int32_t id, const char* name, std::int32_t size, SHostText label, SHostText help)
{
    // ASCII text of the given length with no default. The reserved-octets entry adds its default
    // afterwards.
    return Variable(id, name, ddvTASCII, size, label, help);
}

// An enumerator of size 1 with "%d" formats.
SHostObject Choice(std::int32_t id, const char* name, SHostText label, SHostText help, std::int32_t value,
                   std::int32_t maxEnumIndex, std::span<const SHostEnumerator> enumerators)
{
    // Choices are always one byte, take a default value and a max enum index, and use the "%d"
    // format.
    return Enumerated(WithDefault(Variable(id, name, ddvTEnumerator, 1, label, help), value), maxEnumIndex,
                      enumerators);
}

// Some entries are built step by step because they need fields the helpers do not set. Dynamic
// availability gets enumerators without formats or a max enum index. Bus address gets "%u" and a
// 0..126 range. The progress value gets "%G" and plain scaling. The reserved octets get twelve '0'
// characters as their default.
std::vector<SHostObject> BuildTable()
{
    SHostObject dynamic = WithDefault(
        Variable(-1, CHostVariables::kDynAvailabilityName, ddvTEnumerator, 3, CoreText(idDynRefreshTime),
                 CoreText(idDynRefreshTimeHelp)),
        5000);
    // Sets the enumerators directly rather than through Enumerated, so the formats and max enum
    // index stay unset and TypeOf puts neither.
    dynamic.enumerators = kDynamicRefresh;

    SHostObject busAddress = WithDefault(
        Variable(-3, CHostVariables::kBusAddressName, ddvTUnsigned, 1, CoreText(idBusAddress),
                 CoreText(idBusAddressHelp)),
        0);
    busAddress.format = "%u";
    // TypeOf turns this into range number 0, running from 0 to 126, with scaling factor 1.0.
    busAddress.rangeMaximum = 126;

    SHostObject progress = Variable(-5, "__KVX__ProgressValue", ddvTDouble, std::nullopt, CoreText(idVarProgressValue),
                                    Literal("Help"));
    progress.format = "%G";
    // Makes TypeOf put range number -1 and scaling factor 1.0 instead of a range.
    progress.plainScaling = true;

    SHostObject octets = Text(-31, "_KVXGSD_1_6_OctetReserverd", 12, Literal("KVXGSD_6OCTETRESERVED"),
                              Literal("Help KVXGSD_6OCTETRESERVED"));
    octets.defaultText = "000000000000";

    // The order of this list does not matter: entries are found by id, and creation follows
    // kCreationOrder.
    return {
        dynamic,
        Enumerated(WithDefault(Variable(-2, CHostVariables::kStaticAvailabilityName, ddvTEnumerator, 2,
                                        CoreText(idStaticRefreshTime), CoreText(idStaticRefreshTimeHelp)),
                               -1000),
                   1, kStaticRefresh, nullptr),
        busAddress,
        SHostObject{.id = CHostVariables::kCommunicationMenuId, .name = CHostVariables::kCommunicationMenuName,
                    .kind = ddoKMenuDef, .label = CoreText(idMenuCommunication), .help = Literal("Help")},
        progress,
        Text(-6, "__KVX__ProgressTitle", 30, CoreText(idVarProgressTitle), Literal("Help")),
        Text(-7, "__KVX__ProgressSubtitle", 30, CoreText(idVarProgressSubTitle), Literal("Help")),
        Choice(-8, "__KVX__DTMOnlineState", CoreText(idVarOnlineMode), kUnset, 1, 100, kOnlineStates),
        Choice(CHostVariables::kRefreshOnConnectId, "__KVX__RefreshOnConnect", Literal("Refresh Connect"),
               Literal("Help for Refresh Connect"), 1, 1, kRefreshOnConnect),
        Choice(-13, "__KVX__FDTUserLevel", Literal("FDT User Role"), Literal("Help for FDT User Role"), 0, 1,
               kUserRoles),
        Text(-14, "__KVX__FDTUserName", 50, Literal("FDT User Name"), Literal("Help for FDT User Name")),
        Text(-15, "__KVX__FDTLoginLocation", 50, Literal("FDT Login Location"), Literal("Help for FDT Login Location")),
        Integer(-16, "__KVX__FDTAdministrator", 1, "FDT Administrator", "Help for FDT Administrator", 0),
        Integer(-17, "__KVX__FDTOEMService", 1, "FDT OEM Service", "Help for FDT OEM Service", 0),
        Text(-18, "__KVX__FDTProjectName", 50, Literal("FDT Project Name"), Literal("Help for FDT Project Name")),
        Text(-19, "__KVX__FDTSessionDescription", 100, Literal("FDT Sessoin Description"),
             Literal("Help for FDT Sessoin Description")),
        Choice(-20, "__KVX__FDTDTMState", Literal("DTMFDTState"), Literal("DTMFDTState Help"), 0, 11, kFdtStates),
        Choice(-21, "__KVX__DATASETLOCKSTATE", Literal("DataSetLock State"), Literal("DataSetLock State Help"), 0, 2,
               kLockStates),
        Choice(-22, "__KVX__DUMMYCHANNEL_PROCTECTIONSLOT", Literal("Dummy Channel Protection Slot"), kUnset, 0, 1,
               kProtection),
        Choice(-23, "__KVX__ONLINEACTIONSTATE", Literal("OnlineActionState"), Literal("OnlineActionState"), 1, 1,
               kOnlineActionStates),
        Choice(-24, "__KVX__PRIVATEDIALOGENABLED", Literal("PrivateDialogEnabled"), Literal("PrivateDialogEnabled"), 1,
               1, kEnabled),
        Integer(-25, "_KVXGSD_Max_Diag_Data_Len", 1, "KVXGSD_MAXDIAG_DATA_LEN", "Help for KVXGSD_MAXDIAG_DATA_LEN", 20),
        Integer(-26, "_KVXGSD_Max_Alarm_Len", 1, "KVXGSD_MAXALARM_LEN", "Help for KVXGSD_MAXALARM_LEN", 14),
        Integer(-27, "_KVXGSD_Max_Channel_Data_Len", 1, "MAXCHANNEL_DATA_LEN", "Help for MAXCHANNEL_DATA_LEN", 244),
        Integer(-28, "_KVXGSD_Diag_Upd_Delay", 1, "KVXGSD_DIAGUPD_DELAY", "Help for KVXGSD_DIAGUPD_DELAY", 3),
        Integer(-29, "_KVXGSD_Alarm_Mode", 1, "KVXGSD_ALARMMODE", "Help for KVXGSD_ALARMMODE", 0),
        Integer(-30, "_KVXGSD_Add_SI_Flag", 1, "KVXGSD_ADDSIFLAG", "Help for KVXGSD_ADDSIFLAG", 0),
        octets,
        Choice(-32, "__KVX__STORAGESTATE", Literal("Storage State"), Literal("Storage State Help"), 0, 1,
               kStorageStates),
        Choice(-33, "__KVX__DATASETSTATE", Literal("Dataset State"), Literal("Dataset State Help"), 0, 1,
               kDatasetStates),
        Integer(-34, "__KVX__HostLocale", 4, "Regional and Language options", "Regional and Language options", 0),
        Integer(-35, "__KVX__ACTIVEMODALFUNCTIONID", 4, "ACTIVEMODALFUNCTIONID", "Help for ACTIVEMODALFUNCTIONID", 0),
        Choice(-36, "__KVX__BUSCATEGORY", Literal("BusCategory"), Literal("PROFIBUS(ALL) - 2"), 2, 3, kBusCategories),
        Text(-37, "__KVX__DISABLEDFUNCTIONIDS", 1024, Literal("Active Functions (disabled)"), Literal("")),
        Integer(-38, "__KVX__RECONNECTRETRYNO", 2, "Reconnect Retry Counter", "Reconnect Retry Counter", 2),
        SHostObject{.id = CHostVariables::kRefreshDatasetMethodId, .name = CHostVariables::kRefreshDatasetMethodName,
                    .kind = ddoKMethodDef,
                    .label = Literal("Refresh Dataset"),
                    .help = Literal("Refresh online dataset")},
        Integer(-40, "__KVX__INVOKEFUNCTIONID", 2, "Invoke Function", "Invoke StdCode Functions", 0),
    };
}

const std::vector<SHostObject>& HostObjectTable()
{
    // Built on the first call and kept for the rest of the run, so pointers from Find stay valid.
    // The language makes this first-call initialisation happen once, even when callers run
    // concurrently.
    static const std::vector<SHostObject> table = BuildTable();
    return table;
}

// The sequence CreationOrder hands out. It differs from the table's order: -9 and -8 come first,
// and -4 and -39 come last.
constexpr std::int32_t kCreationOrder[] = {
    -9,  -8,  -1,  -2,  -3,  -5,  -6,  -7,  -13, -14, -15, -16, -17, -18, -19, -20, -21, -22, -23, -24,
    -25, -26, -27, -28, -29, -30, -31, -32, -33, -34, -35, -36, -37, -38, -40, -4,  -39,
};

// The classes a reserved variable or method never keeps; variables and
// methods number their classes alike.
constexpr std::int32_t kClearedClasses[] = {
    ddvCInput, ddvCOutput, ddvCContained, ddvCDynamic, ddvCDiagnostic,
    ddvCService, ddvCOperate, ddvCAlarm, ddvCTune, ddvCLocal,
};

// Called only when defaultText or defaultNumber is set, so an entry without text has a number to
// dereference. Text wins over a number. An unsigned type gets unsigned long (bus address: 0UL);
// every other type gets long (dynamic refresh: 5000L).
CDDCommonVariant DefaultOf(const SHostObject& host)
{
    if (host.defaultText)
        return CDDCommonVariant(host.defaultText);
    if (host.type == ddvTUnsigned)
        return CDDCommonVariant(static_cast<unsigned long>(*host.defaultNumber));
    return CDDCommonVariant(static_cast<long>(*host.defaultNumber));
}

std::unique_ptr<CDDType> TypeOf(const SHostObject& host)
{
    // Each optional field is applied only when the entry sets it; anything else keeps the value
    // the new CDDType starts with.
    auto type = std::make_unique<CDDType>(host.type);
    if (host.size)
        type->putSize(*host.size);
    if (host.format) {
        type->putDisplayFormat(host.format);
        type->putEditFormat(host.format);
    }
    // A range and plain scaling would both write the range number and scaling factor, but no entry
    // in the table sets both.
    if (host.rangeMaximum) {
        type->putMaxRangeNo(0);
        type->putMinMaxValue(0, CDDCommonVariant(0L), CDDCommonVariant(static_cast<long>(*host.rangeMaximum)));
        type->putScalingFactor(1.0);
    }
    if (host.plainScaling) {
        type->putMaxRangeNo(-1);
        type->putScalingFactor(1.0);
    }
    if (host.maxEnumIndex)
        type->putMaxEnumIndex(*host.maxEnumIndex);
    // Added one by one into the set putKind made, so that the size stays.
    if (CDDEnumeratorSet* set = type->getEnumeratorSet()) {
        for (const SHostEnumerator& entry : host.enumerators) {
            CDDEnumerator enumerator(entry.value);
            enumerator.putDescription(entry.description.Text());
            set->Insert(enumerator);
        }
    }
    if (host.defaultNumber || host.defaultText)
        type->putDefaultValue(DefaultOf(host));
    return type;
}

// The dynamic and static refresh-time variables. Only these lose write access when ApplyVariable
// is asked to make availability read-only.
bool IsAvailabilityVariable(std::int32_t id)
{
    return id == CHostVariables::kDynAvailabilityId || id == CHostVariables::kStaticAvailabilityId;
}

void AppendItemByName(CDDMenuItemList& items, IDataStore& offline, const CStrPP& name)
{
    // A name the offline store does not know, or a definition that is not a menu item kind, is
    // skipped without any report.
    const std::unique_ptr<CDDDefinition> definition = offline.GetDefinition(name);
    if (definition && CDDMenuItem::IsItemKind(definition->getKind()))
        items.Add(CDDMenuItem(*definition));
}

CStrPP TagName(ILibraryContext& context)
{
    // Stays empty when the context has no device information; the menu then gets no tag item.
    CStrPP name;
    if (IDeviceInformation* information = context.getInformation())
        information->StandardAttributeName(i_kvxsaNTag, name);
    return name;
}

} // namespace

CStrPP SHostText::Text() const
{
    // A literal takes precedence. Otherwise the id's core text is loaded anew on every call, with
    // nothing cached.
    return literal ? CStrPP(literal) : LoadStdString(coreText);
}

const SHostObject* CHostVariables::Find(std::int32_t id)
{
    // A linear search over the table. It answers nullptr for an unknown id, or otherwise a pointer
    // into the static table.
    const auto& table = HostObjectTable();
    const auto found =
        std::find_if(table.begin(), table.end(), [id](const SHostObject& host) { return host.id == id; });
    return found == table.end() ? nullptr : &*found;
}

std::span<const std::int32_t> CHostVariables::CreationOrder()
{
    return kCreationOrder;
}

void CHostVariables::MakeLocal(CDDVariable& variable)
{
    // An existing class object is reused, and any class flag not in kClearedClasses keeps its
    // state.
    if (!variable.getClass())
        variable.setClass(std::make_unique<CDDVariableClass>());
    CDDVariableClass& classes = *variable.getClass();
    for (const std::int32_t cleared : kClearedClasses)
        classes.putClassInfo(static_cast<enumDDVariableClassType>(cleared), false);
    classes.putClassInfo(ddvCLocal, true);
}

void CHostVariables::ApplyVariable(const SHostObject& host, CDDVariable& variable, bool availabilityReadOnly)
{
    MakeLocal(variable);
    // Label and help are put only where the entry sets them (IsSet), so a kUnset help leaves the
    // variable's own help in place.
    if (host.label.IsSet())
        variable.putLabel(host.label.Text());
    if (host.help.IsSet())
        variable.putHelp(host.help.Text());
    variable.setTypeInfo(TypeOf(host));
    variable.putHandling(ddvhTRead, false);
    variable.putHandling(ddvhTWrite, false);
    // Both handlings are cleared and then set again. The variable ends up readable, and writable
    // unless read-only availability is asked for: the dynamic availability variable with
    // availabilityReadOnly true ends with write false.
    variable.putHandling(ddvhTRead, true);
    variable.putHandling(ddvhTWrite, !(availabilityReadOnly && IsAvailabilityVariable(host.id)));
    variable.putAttributesAvailable(true);
}

void CHostVariables::ApplyCommunicationMenu(CDDMenu& menu, ILibraryContext& context)
{
    // Dereferences Find's answer without a check; this relies on the table holding
    // kCommunicationMenuId.
    const SHostObject& host = *Find(kCommunicationMenuId);
    menu.putAccess(ddmaTOffline);
    menu.putLabel(host.label.Text());
    menu.putHelp(host.help.Text());

    auto items = std::make_unique<CDDMenuItemList>();
    // Without an offline store the menu still gets a list, just an empty one. Otherwise items keep
    // this order: tag (if named), bus address, dynamic availability, static availability.
    if (IDataStore* offline = context.getDataStore(i_ddmaTOffline)) {
        if (const CStrPP tag = TagName(context); tag.Length() > 0)
            AppendItemByName(*items, *offline, tag);
        for (const char* name : {kBusAddressName, kDynAvailabilityName, kStaticAvailabilityName})
            AppendItemByName(*items, *offline, name);
    }
    menu.setMenuItems(std::move(items));
    menu.putAttributesAvailable(true);
}

void CHostVariables::ApplyRefreshMethod(CDDMethod& method)
{
    // Like the menu, this relies on the table holding kRefreshDatasetMethodId.
    const SHostObject& host = *Find(kRefreshDatasetMethodId);
    if (!method.getClass())
        method.setClass(std::make_unique<CDDMethodClass>());
    CDDMethodClass& classes = *method.getClass();
    // The variable class values are cast to method classes, which the existing comment says are
    // numbered alike. After clearing, the method is marked contained only, and its access is
    // online, unlike the offline menu.
    for (const std::int32_t cleared : kClearedClasses)
        classes.putClassInfo(static_cast<enumDDMethodClass>(cleared), false);
    classes.putClassInfo(ddmCContained, true);
    method.putLabel(host.label.Text());
    method.putHelp(host.help.Text());
    method.putAccess(ddmaTOnline);
    method.putAttributesAvailable(true);
}
