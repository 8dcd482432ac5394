/*
 * Builds an online and an offline data store on one library context and fills both from one
 * description. The description is made once per process. The offline store gets a copy of each
 * object, and the online store gets the same shared pointer. Change rewrites several offline
 * objects through store locks and sets the online availabilities, so that a later Write saves more
 * than the defaults. Write and Read both handle the online part first and the offline part second,
 * so a stream from Write reads back through Read.
 */
#include "fuzz/DataSetStores.h"

#include "core/model/DDArray.h"
#include "core/model/DDEnumerator.h"
#include "core/model/DDEnumeratorSet.h"
#include "core/model/DDType.h"
#include "core/model/DDVariable.h"
#include "core/processing/ObjectLock.h"

#include <istream>
#include <memory>
#include <ostream>
#include <type_traits>
#include <vector>

namespace {

// Ids of the description's objects. Change reuses the same ids and names, so its writes land on
// objects the stores already hold.
enum : std::int32_t {
    kDynAvailability = -3,
    kOnlineState = -2,
    kUnit = 1,
    kPressure = 2,
    kTable = 4,
    kIdent = 6,
    kChannel = 7,
    kTextUnit = 9,
    kFlow = 10,
};

// The definition's id and name are what WriteInto locks by. The type info is set here, so later
// calls such as getTypeInfo in UnitVariable find it.
CDDVariable Variable(std::int32_t id, const char* name, enumDDVariableType kind, const CDDCommonVariant& value)
{
    CDDVariable variable(CDDDefinition(id, name, ddoKVariableDef));
    variable.setTypeInfo(std::make_unique<CDDType>(kind));
    variable.putValue(value);
    return variable;
}

CDDVariable UnitVariable()
{
    // Value 2 picks the second enumerator below, whose description is "bar".
    CDDVariable unit = Variable(kUnit, "unit", ddvTEnumerator, CDDCommonVariant(2L));
    auto enumerators = std::make_unique<CDDEnumeratorSet>();
    for (const auto& [value, text] : {std::pair{1, "mbar"}, std::pair{2, "bar"}}) {
        CDDEnumerator enumerator(value);
        enumerator.putDescription(text);
        enumerators->Add(enumerator);
    }
    // The set belongs to the type created in Variable, so it can only be attached after that call.
    unit.getTypeInfo()->setEnumeratorSet(std::move(enumerators));
    return unit;
}

// Takes the variable by value and returns it, so temporaries can be wrapped in place. The unit is
// named by the id and name of another description variable.
CDDVariable WithUnit(CDDVariable variable, std::int32_t unitId, const char* unitName)
{
    variable.putUnitVariable(CDDDefinition(unitId, unitName, ddoKVariableDef));
    return variable;
}

// The element count is set before the items, which go to indices 0 to n-1. For example, {9, 8, 7,
// 6, 5} gives five items, where the description holds three.
CDDArray Table(std::initializer_list<long> values)
{
    CDDArray array(CDDDefinition(kTable, "table", ddoKArrayDef));
    array.putNumberOfElements(static_cast<std::int32_t>(values.size()));
    std::int32_t index = 0;
    for (const long value : values)
        array.putItem(index++, CDDCommonVariant(value));
    return array;
}

void WriteInto(CDataStore& store, CDDObject&& object)
{
    // The lock lives only inside the if, so the write runs while it is held. When LockObject
    // returns null, the object is dropped without an error.
    if (const std::unique_ptr<CObjectLock> lock = store.LockObject(*object.getcDefinition()))
        store.WriteObject(*lock, object);
}

// Made once: every instance takes the same objects.
const std::vector<std::shared_ptr<const CDDObject>>& Description()
{
    // A function-local static, initialised once on the first call by an immediately invoked
    // lambda.
    static const std::vector<std::shared_ptr<const CDDObject>> objects = [] {
        std::vector<std::shared_ptr<const CDDObject>> made;
        const auto add = [&made](auto&& object) {
            // decay_t yields the concrete type (CDDVariable or CDDArray), so make_shared builds
            // that type rather than a sliced CDDObject.
            made.push_back(std::make_shared<const std::decay_t<decltype(object)>>(std::move(object)));
        };
        add(Variable(kDynAvailability, "__KVX__DynAvailability", ddvTInt, CDDCommonVariant(0)));
        add(Variable(kOnlineState, "__KVX__DTMOnlineState", ddvTInt, CDDCommonVariant(0)));
        add(UnitVariable());
        // Refers to the enumerated "unit" variable added just before it.
        add(WithUnit(Variable(kPressure, "pressure", ddvTFloat, CDDCommonVariant(1.5f)), kUnit, "unit"));
        add(Table({1, 2, 3}));
        add(Variable(kIdent, "_KVXGSD_identNumber", ddvTInt, CDDCommonVariant(0)));
        add(Variable(kChannel, "_KVXGSD_ChannelSetupOfSlot", ddvTInt, CDDCommonVariant(0)));
        add(Variable(kTextUnit, "textunit", ddvTASCII, CDDCommonVariant("m3/h")));
        // Uses the ASCII variable as its unit, the text counterpart of pressure's enumerated unit.
        add(WithUnit(Variable(kFlow, "flow", ddvTFloat, CDDCommonVariant(0.0f)), kTextUnit, "textunit"));
        return made;
    }();
    return objects;
}

} // namespace

// The offline store, which a data set's records change, holds copies of its
// own; the online store, whose part of a data set holds no records, shares
// the objects, as a device library's instances do.
CDataSetStores::CDataSetStores()
{
    // The context learns about both stores before either is initialised with it.
    m_context.putDataStore(i_ddmaTOnline, &m_online);
    m_context.putDataStore(i_ddmaTOffline, &m_offline);
    m_offline.Initialize(&m_context);
    m_online.Initialize(&m_context);
    // Both stores receive the objects in the same order as the description.
    for (const std::shared_ptr<const CDDObject>& object : Description()) {
        m_offline.AddObject(*object);
        m_online.AddSharedObject(object);
    }
}

void CDataSetStores::Change()
{
    // The value 2.5 differs from the description's 1.5, so a save shows the change.
    CDDVariable pressure = Variable(kPressure, "pressure", ddvTFloat, CDDCommonVariant(2.5f));
    pressure.putToBeWritten(true);
    pressure.putErrorCode(7);
    pressure.putVariableUnit("mbar");
    WriteInto(m_offline, WithUnit(pressure, kUnit, "unit"));
    CDDVariable flow = Variable(kFlow, "flow", ddvTFloat, CDDCommonVariant(4.0f));
    flow.putVariableUnit("m3/h");
    WriteInto(m_offline, WithUnit(flow, kTextUnit, "textunit"));
    // The table grows from three to five items.
    WriteInto(m_offline, Table({9, 8, 7, 6, 5}));
    WriteInto(m_offline, Variable(kChannel, "_KVXGSD_ChannelSetupOfSlot", ddvTInt, CDDCommonVariant(3)));
    // The online store is changed only through its availabilities.
    m_online.SetDynamicAvailability(250);
    m_online.SetStaticAvailability(750);
}

void CDataSetStores::Write(std::ostream& stream)
{
    // This order must match Read's.
    m_online.WritePersistentData(stream);
    m_offline.WritePersistentData(stream);
}

void CDataSetStores::Read(std::istream& stream)
{
    // If the online read throws, the offline part is never read.
    m_online.ReadPersistentData(stream);
    m_offline.ReadPersistentData(stream);
}
