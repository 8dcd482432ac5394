/*
 * Checks how a pair of data stores saves and loads its persistent data set. The online part holds
 * a version and two availability limits. The offline part holds a version, one record per variable
 * or array in ID order, and a default variable's record at the end. Loading matches records to
 * objects by name, skips reserved names, rebuilds unit texts and refuses a whole part for a
 * wrong-typed value. It keeps records read before a damaged one and ignores unknown offline
 * versions. The fixture pins the clock and fills m_saved; Saved and Load handle both parts in one
 * stream, online first.
 */
#include "core/model/DDCommand.h"
#include "core/model/DDEnumerator.h"
#include "core/model/DDEnumeratorSet.h"
#include "core/model/DDMenu.h"
#include "core/model/DDNamedVariantList.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/DDObjectSet.h"
#include "core/processing/PersistentDataSet.h"
#include "core/processing/SharedStoreRun.h"
#include "core/values/BinaryIO.h"
#include "core/values/DDIMemoryStream.h"
#include "core/values/SerializeException.h"
#include "platform/base/Clock.h"
#include "testsupport/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// IDs of the described objects. The two negative ones sort first, so their records open the
// offline part; kMenu names the only object that writes no record.
enum : std::int32_t {
    kDynAvailability = -3,
    kOnlineState = -2,
    kUnit = 1,
    kPressure = 2,
    kTable = 4,
    kUnknown = 5,
    kIdent = 6,
    kChannel = 7,
    kMenu = 8,
    kTextUnit = 9,
    kFlow = 10,
    kPlain = 11,
};

CDDVariable UnitVariable()
{
    // An enumerated unit variable whose value 2 selects "bar". ChangeSaved sets it to 1, selecting
    // "mbar", which is the unit text pressure shows after a load.
    CDDVariable unit = MakeVariable(kUnit, "unit", ddvTEnumerator, CDDCommonVariant(2L));
    auto enumerators = std::make_unique<CDDEnumeratorSet>();
    for (const auto& [value, text] : {std::pair{1, "mbar"}, std::pair{2, "bar"}}) {
        CDDEnumerator enumerator(value);
        enumerator.putDescription(text);
        enumerators->Add(enumerator);
    }
    unit.getTypeInfo()->setEnumeratorSet(std::move(enumerators));
    return unit;
}

CDDVariable WithUnit(CDDVariable variable, std::int32_t unitId, const char* unitName)
{
    // Takes the variable by value and returns it with its unit variable's definition; the load
    // follows that definition to rebuild the unit text.
    variable.putUnitVariable(CDDDefinition(unitId, unitName, ddoKVariableDef));
    return variable;
}

// The description both pairs of stores are filled with.
std::vector<std::unique_ptr<CDDObject>> Description()
{
    std::vector<std::unique_ptr<CDDObject>> objects;
    // GetObjectCopy gives an owned copy of each temporary built below, which would otherwise end
    // with its full expression.
    const auto add = [&objects](const CDDObject& object) { objects.push_back(object.GetObjectCopy()); };
    // The reserved names come first, then the enumerated unit with the pressure that uses it, and
    // an array. After them: a variable named like the trailer's definition, two GSD names, a menu,
    // and a text unit variable with the flow that uses it.
    add(MakeVariable(kDynAvailability, "__KVX__DynAvailability", ddvTInt, CDDCommonVariant(0)));
    add(MakeVariable(kOnlineState, "__KVX__DTMOnlineState", ddvTInt, CDDCommonVariant(0)));
    add(UnitVariable());
    add(WithUnit(MakeVariable(kPressure, "pressure", ddvTFloat, CDDCommonVariant(1.5f)), kUnit, "unit"));
    add(MakeArray(kTable, "table", {1, 2, 3}));
    add(MakeVariable(kUnknown, "unknown", ddvTInt, CDDCommonVariant(5)));
    add(MakeVariable(kIdent, "_KVXGSD_identNumber", ddvTInt, CDDCommonVariant(0)));
    add(MakeVariable(kChannel, "_KVXGSD_ChannelSetupOfSlot", ddvTInt, CDDCommonVariant(0)));
    add(CDDMenu(CDDDefinition(kMenu, "menu", ddoKMenuDef)));
    add(MakeVariable(kTextUnit, "textunit", ddvTASCII, CDDCommonVariant("m3/h")));
    add(WithUnit(MakeVariable(kFlow, "flow", ddvTFloat, CDDCommonVariant(0.0f)), kTextUnit, "textunit"));
    add(MakeVariable(kPlain, "plain", ddvTInt, CDDCommonVariant(0)));
    return objects;
}

class CFilledPair : public CStorePair {
public:
    CFilledPair()
    {
        // Fills both stores one object at a time, from a Description made for this pair alone.
        for (const auto& object : Description())
            Fill({object.get()});
    }
};

class PersistentDataSetTest : public ::testing::Test {
protected:
    // m_clock is declared first, so it exists before m_scopedClock installs it. m_saved is
    // declared after both, so clock readings taken for it are 5000, which the stored bytes below
    // expect as a last-set time.
    PersistentDataSetTest() : m_scopedClock(m_clock) {}

    // Changes every kind of state the data set carries.
    void ChangeSaved()
    {
        // Pressure gets every field a record carries: value, to-be-written flag, error code 7 and
        // a unit text.
        CDDVariable pressure = m_saved.Variable(i_ddmaTOffline, kPressure);
        pressure.putValue(CDDCommonVariant(2.5f));
        pressure.putToBeWritten(true);
        pressure.putErrorCode(7);
        pressure.putVariableUnit("mbar");
        m_saved.Write(i_ddmaTOffline, pressure);
        CDDVariable unit = m_saved.Variable(i_ddmaTOffline, kUnit);
        unit.putValue(CDDCommonVariant(1L));
        m_saved.Write(i_ddmaTOffline, unit);
        CDDVariable flow = m_saved.Variable(i_ddmaTOffline, kFlow);
        flow.putValue(CDDCommonVariant(4.0f));
        flow.putAvailable(true);
        flow.putVariableUnit("m3/h");
        m_saved.Write(i_ddmaTOffline, flow);
        // The table grows from three elements to five, so a load must replace the element count,
        // not only the values.
        m_saved.Write(i_ddmaTOffline, MakeArray(kTable, "table", {9, 8, 7, 6, 5}));
        // Each remaining variable gets 40 plus its ID: kUnknown 5 becomes 45, kPlain 11 becomes
        // 51, kDynAvailability -3 becomes 37. The reserved and GSD variables show below which
        // records a load skips.
        for (std::int32_t id : {kUnknown, kIdent, kChannel, kOnlineState, kDynAvailability, kPlain}) {
            CDDVariable variable = m_saved.Variable(i_ddmaTOffline, id);
            variable.putValue(CDDCommonVariant(40 + id));
            m_saved.Write(i_ddmaTOffline, variable);
        }
        // The two limits belong to the online part, not to any record.
        m_saved.m_online.SetDynamicAvailability(250);
        m_saved.m_online.SetStaticAvailability(750);
    }

    std::string Saved()
    {
        std::stringstream stream;
        // Online part first, the order Load reads back.
        m_saved.m_online.WritePersistentData(stream);
        m_saved.m_offline.WritePersistentData(stream);
        return stream.str();
    }

    // Reads the two parts as the processing model does: the offline part only
    // once the online part was read.
    static void Load(CStorePair& stores, const std::string& bytes)
    {
        // One stream for both parts: the offline read starts exactly where the online read
        // stopped.
        std::stringstream stream(bytes);
        stores.m_online.ReadPersistentData(stream);
        stores.m_offline.ReadPersistentData(stream);
    }

    plat::CVirtualClock m_clock{5000};
    plat::CScopedClock m_scopedClock;
    CFilledPair m_saved;
};

// Collects what a writer puts into a stream, so expected bytes come from the same writers the
// store uses.
std::string Bytes(const std::function<void(std::ostream&)>& write)
{
    std::stringstream stream;
    write(stream);
    return stream.str();
}

std::string TrailerBytes()
{
    // The record that closes every offline part, written after the last real record.
    return Bytes([](std::ostream& stream) { CDDVariable().WriteObjectData(stream); });
}

} // namespace

TEST_F(PersistentDataSetTest, OnlinePartHoldsTheVersionAndTheLimits)
{
    m_saved.m_online.SetDynamicAvailability(250);
    // A static limit of -1 is written as given, and writing the online part clears its modified
    // flag.
    m_saved.m_online.SetStaticAvailability(-1);
    m_saved.m_online.PutModified(true);
    std::stringstream stream;
    m_saved.m_online.WritePersistentData(stream);
    // Twelve bytes: the version and the two limits set above, nothing more.
    EXPECT_EQ(stream.str(), std::string("\x02\x00\x00\x00\xFA\x00\x00\x00\xFF\xFF\xFF\xFF", 12));
    EXPECT_FALSE(m_saved.m_online.GetModified());
}

TEST_F(PersistentDataSetTest, OfflinePartWithoutVariablesIsTheVersionAndTheTrailer)
{
    CDataStore store(i_ddmaTOffline);
    // A menu and a command are not variables, so the part holds no record, only the trailer after
    // the version.
    store.AddObject(CDDMenu(CDDDefinition(1, "menu", ddoKMenuDef)));
    store.AddObject(CDDCommand(CDDDefinition(2, "command", ddoKCommandDef)));
    std::stringstream stream;
    store.WritePersistentData(stream);
    const std::string trailer = TrailerBytes();
    EXPECT_EQ(stream.str(), std::string("\x02\x00\x00\x00", 4) + trailer);
    // The trailer is a default variable's record: signature 23, a Null value
    // frame, the definition (-1, "unknown", variable), no unit variable,
    // both flags 0, error code 0, last-set time 0.
    const std::string expectedStart = Bytes([](std::ostream& out) {
        binio::WriteInt32(out, 23);
        CDDCommonVariant().Serialize(out);
        CDDDefinition(-1, "unknown", ddoKVariableDef).Serialize(out);
        binio::WriteInt32(out, 4103);
        binio::WriteUInt8(out, 0);
        binio::WriteUInt8(out, 0);
        binio::WriteInt32(out, 0);
        binio::WriteUInt32(out, 0);
    });
    EXPECT_EQ(trailer, expectedStart);
}

TEST_F(PersistentDataSetTest, OfflinePartHoldsTheRecordsInIdOrder)
{
    std::stringstream stream;
    m_saved.m_offline.WritePersistentData(stream);
    std::string expected("\x02\x00\x00\x00", 4);
    // The negative IDs come first, then unit and pressure. No object has ID 3, so the table (ID 4)
    // follows as an array record.
    for (std::int32_t id : {kDynAvailability, kOnlineState, kUnit, kPressure}) {
        const CDDVariable variable = m_saved.Variable(i_ddmaTOffline, id);
        expected += Bytes([&variable](std::ostream& out) { variable.WriteObjectData(out); });
    }
    const CDDArray table = m_saved.Array(i_ddmaTOffline, kTable);
    expected += Bytes([&table](std::ostream& out) { table.WriteObjectData(out); });
    // Only the start and the closing trailer are compared here; the records in between are left
    // unchecked.
    EXPECT_EQ(stream.str().substr(0, expected.size()), expected);
    EXPECT_EQ(stream.str().substr(stream.str().size() - TrailerBytes().size()), TrailerBytes());
}

// Most records are written field by field straight into the part; every
// kind of variable gives the very bytes its own writer gives.
TEST_F(PersistentDataSetTest, EveryVariableRecordIsWhatTheVariableWrites)
{
    static int pointed = 17;
    CDDNamedVariantList parameters;
    parameters.Add(CDDNamedVariant("scale", 2));
    const auto withDefinition = [](const CDDDefinition& definition, const CDDCommonVariant& value) {
        CDDVariable variable(definition);
        variable.putValue(value);
        return variable;
    };
    // Three forms of named parameters: a one-entry list, an empty list, and a list on the unit
    // variable's definition.
    CDDDefinition withParameters(1, "scaled", ddoKVariableDef);
    withParameters.putNamedParameters(parameters);
    CDDDefinition withEmptyParameters(1, "listed", ddoKVariableDef);
    withEmptyParameters.putNamedParameters(CDDNamedVariantList());
    CDDVariable flagged = MakeVariable(1, "flagged", ddvTInt, CDDCommonVariant(-3));
    flagged.putAvailable(true);
    flagged.putToBeWritten(true);
    flagged.putErrorCode(-7);
    // A last-set time near the top of the unsigned range, so all 32 bits must survive.
    flagged.putLastSetTime(0xFFFFFFF0u);
    CDDVariable unitWithParameters = MakeVariable(1, "converted", ddvTFloat, CDDCommonVariant(1.0f));
    CDDDefinition unit(2, "unit", ddoKVariableDef);
    unit.putNamedParameters(parameters);
    unitWithParameters.putUnitVariable(unit);
    const struct {
        const char* label;
        CDDVariable variable;
    } cases[] = {
        {"a Null value", MakeVariable(1, "nothing", ddvTInt, CDDCommonVariant())},
        {"an empty text", MakeVariable(1, "empty", ddvTASCII, CDDCommonVariant(""))},
        {"a text", MakeVariable(1, "text", ddvTASCII, CDDCommonVariant("a text of some length"))},
        {"a double", MakeVariable(1, "double", ddvTDouble, CDDCommonVariant(-2.25))},
        {"a long name", MakeVariable(1, "a_name_longer_than_any_text_kept_inline", ddvTInt, CDDCommonVariant(1))},
        {"an empty name", MakeVariable(1, "", ddvTInt, CDDCommonVariant(1))},
        {"flags, error code and last-set time", flagged},
        {"a unit variable", WithUnit(MakeVariable(1, "pressure", ddvTFloat, CDDCommonVariant(1.5f)), 2, "unit")},
        {"named parameters", withDefinition(withParameters, CDDCommonVariant(4))},
        {"an empty list of named parameters", withDefinition(withEmptyParameters, CDDCommonVariant(4))},
        {"a unit variable with named parameters", unitWithParameters},
        {"a pointer value", MakeVariable(1, "pointer", ddvTInt, CDDCommonVariant(&pointed))},
    };
    // Each case gets its own store, so its part holds exactly one record between the version and
    // the trailer.
    for (const auto& [label, variable] : cases) {
        CDataStore store(i_ddmaTOffline);
        store.AddObject(variable);
        std::stringstream stream;
        store.WritePersistentData(stream);
        // The expected record is written by the object as the store now holds it. The part must
        // therefore equal that object's own writer, whatever adding it changed.
        const std::unique_ptr<CDDObject> stored = store.ReadObject(*variable.getcDefinition());
        ASSERT_NE(stored, nullptr) << label;
        const std::string expected =
            std::string("\x02\x00\x00\x00", 4)
            + Bytes([&stored](std::ostream& out) { stored->CastToObjectVariable()->WriteObjectData(out); })
            + TrailerBytes();
        EXPECT_EQ(stream.str(), expected) << label;
    }
}

// A part far larger than the buffer its writer fills and hands over piece
// by piece: records written field by field and records written through the
// stream alternate across the pieces' ends, and one text is larger than a
// piece; the part is every record's bytes, in ID order, and reads back.
TEST_F(PersistentDataSetTest, LargePartIsEveryRecordInOrderAcrossTheWritersPieces)
{
    // Every seventh ID is an array (7, 14, ...). The other texts are ID modulo 23 characters long,
    // so ID 23 is empty and ID 24 has one; ID 1500 holds 100000 characters.
    constexpr std::int32_t kVariables = 3000;
    constexpr std::int32_t kLargeText = 1500;
    CDataStore store(i_ddmaTOffline);
    std::string expected("\x02\x00\x00\x00", 4);
    for (std::int32_t id = 1; id <= kVariables; ++id) {
        const std::string name = "variable" + std::to_string(id);
        if (id % 7 == 0) {
            const CDDArray array = MakeArray(id, name.c_str(), {id, id + 1});
            store.AddObject(array);
            expected += Bytes([&array](std::ostream& out) { array.WriteObjectData(out); });
            continue;
        }
        const std::string text = id == kLargeText ? std::string(100000, 'x') : std::string(id % 23, 't');
        const CDDVariable variable = MakeVariable(id, name.c_str(), ddvTASCII, CDDCommonVariant(text.c_str()));
        store.AddObject(variable);
        expected += Bytes([&variable](std::ostream& out) { variable.WriteObjectData(out); });
    }
    expected += TrailerBytes();
    std::stringstream stream;
    store.WritePersistentData(stream);
    ASSERT_GT(expected.size(), 200000u) << "the part spans several pieces";
    // The sizes are compared first; the bytes are then compared with EXPECT_TRUE, so a failure
    // does not print two strings of over 200000 bytes.
    EXPECT_EQ(stream.str().size(), expected.size()) << "the part's size";
    EXPECT_TRUE(stream.str() == expected) << "the part's bytes";

    // The reading store has the same IDs and names with empty texts and arrays, so every record
    // matches. Writing it again must give the same bytes, the 100000-character text included.
    CDataStore loaded(i_ddmaTOffline);
    for (std::int32_t id = 1; id <= kVariables; ++id) {
        const std::string name = "variable" + std::to_string(id);
        if (id % 7 == 0)
            loaded.AddObject(MakeArray(id, name.c_str(), {}));
        else
            loaded.AddObject(MakeVariable(id, name.c_str(), ddvTASCII, CDDCommonVariant("")));
    }
    // The stringstream's read position is still at its start after the writes, so this reads the
    // part from its first byte.
    loaded.ReadPersistentData(stream);
    std::stringstream again;
    loaded.WritePersistentData(again);
    EXPECT_TRUE(again.str() == expected) << "the part read back and written again";
}

TEST_F(PersistentDataSetTest, RoundTripRestoresValuesFlagsErrorsAndUnitTexts)
{
    ChangeSaved();
    const std::string bytes = Saved();
    CFilledPair loaded;
    // loaded starts with a stale unit text on plain and its modified flag set; the load must
    // replace the one and clear the other.
    CDDVariable stale = loaded.Variable(i_ddmaTOffline, kPlain);
    stale.putVariableUnit("stale");
    loaded.Write(i_ddmaTOffline, stale);
    loaded.m_offline.PutModified(true);
    Load(loaded, bytes);

    EXPECT_FALSE(loaded.m_offline.GetModified());
    EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kPlain).getVariableUnit(), CStrPP(""))
        << "a record carries no unit text";
    EXPECT_EQ(loaded.m_online.GetDynamicAvailability(), 250);
    EXPECT_EQ(loaded.m_online.GetStaticAvailability(), 750);
    // The ident and online-state variables are left out because their records are skipped; the
    // table is an array and is checked below.
    for (std::int32_t id : {kDynAvailability, kUnit, kPressure, kUnknown, kChannel, kTextUnit, kFlow, kPlain}) {
        const CDDVariable saved = m_saved.Variable(i_ddmaTOffline, id);
        const CDDVariable restored = loaded.Variable(i_ddmaTOffline, id);
        SCOPED_TRACE(std::string(saved.getcDefinition()->getName()));
        EXPECT_EQ(*restored.getcValuePlain(), *saved.getcValuePlain());
        EXPECT_EQ(restored.getToBeWritten(), saved.getToBeWritten());
        EXPECT_EQ(restored.getAvailablePlain(), saved.getAvailablePlain());
        EXPECT_EQ(restored.getErrorCode(), saved.getErrorCode());
        EXPECT_EQ(restored.getLastSetTime(), saved.getLastSetTime());
        EXPECT_EQ(restored.getVariableUnit(), saved.getVariableUnit());
    }
    EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kPressure).getVariableUnit(), CStrPP("mbar"));
    EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kFlow).getVariableUnit(), CStrPP("m3/h"));
    const CDDArray table = loaded.Array(i_ddmaTOffline, kTable);
    ASSERT_EQ(table.getNumberOfElements(), 5) << "the record's five elements replace the stored three";
    // ChangeSaved wrote 9 8 7 6 5, so the fifth element, at index 4, is 5.
    EXPECT_EQ(table.getcItem(4)->getLong(), 5);
    EXPECT_EQ(table.getVariableUnit(), CStrPP(""));
}

// Right after a load, every variable with a unit variable shows the unit
// the load gave its unit variable: those the data set holds, whose records
// carry no unit text, and those it lacks, whose texts were other ones.
TEST_F(PersistentDataSetTest, UnitTextsFollowTheLoadedUnitVariables)
{
    constexpr std::int32_t kLacking = 12;
    // The saved textunit value "l/min" becomes the unit text of both flow and lacking after the
    // load.
    CDDVariable textUnit = m_saved.Variable(i_ddmaTOffline, kTextUnit);
    textUnit.putValue(CDDCommonVariant("l/min"));
    m_saved.Write(i_ddmaTOffline, textUnit);
    CDDVariable unit = m_saved.Variable(i_ddmaTOffline, kUnit);
    unit.putValue(CDDCommonVariant(1L));
    m_saved.Write(i_ddmaTOffline, unit);
    const std::string bytes = Saved();

    CFilledPair loaded;
    CDDVariable lacking = WithUnit(MakeVariable(kLacking, "lacking", ddvTFloat, CDDCommonVariant(0.5f)), kTextUnit,
                                   "textunit");
    // lacking starts with "m3/h"; the saved data set has no record for ID 12, yet its text must
    // become "l/min".
    lacking.putVariableUnit("m3/h");
    loaded.Fill({&lacking});
    Load(loaded, bytes);

    const struct {
        const char* name;
        std::int32_t id;
        CStrPP unitText;
    } cases[] = {
        {"a variable of the data set with a text unit variable", kFlow, "l/min"},
        {"a variable the data set lacks", kLacking, "l/min"},
        {"a variable of the data set with an enumerated unit variable", kPressure, "mbar"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loaded.Variable(i_ddmaTOffline, c.id).getVariableUnit(), c.unitText) << c.name;
}

// The unit texts are made for every variable with a unit variable, each
// found while the records are matched or, past the last record matched, on
// the rest of the variable list: wherever the records end, in whatever
// order they come, and when the store's names cannot be matched by ID.
TEST_F(PersistentDataSetTest, UnitTextsAreRebuiltForEveryVariableWhereverTheRecordsEnd)
{
    constexpr std::int32_t kLacking = 12;
    const auto record = [](const CDDObjectVariable& variable) {
        return Bytes([&variable](std::ostream& out) { variable.WriteObjectData(out); });
    };
    // Three records written alone: unit 1 (mbar), textunit "l/s", and flow, which names textunit
    // as its unit variable.
    const std::string unitRecord = record(MakeVariable(kUnit, "unit", ddvTEnumerator, CDDCommonVariant(1L)));
    const std::string textUnitRecord = record(MakeVariable(kTextUnit, "textunit", ddvTASCII, CDDCommonVariant("l/s")));
    const std::string flowRecord =
        record(WithUnit(MakeVariable(kFlow, "flow", ddvTFloat, CDDCommonVariant(2.0f)), kTextUnit, "textunit"));
    // damaged breaks off halfway through flow's record, so that case throws after the unit record
    // was read.
    std::string damaged = std::string("\x17\x00\x00\x00", 4) + flowRecord.substr(0, flowRecord.size() / 2);
    const struct {
        const char* label;
        std::string records;
        bool renamed;
        bool fails;
        const char* flowUnit;
    } cases[] = {
        {"records in ID order", unitRecord + textUnitRecord + flowRecord + TrailerBytes(), false, false, "l/s"},
        {"records out of ID order", flowRecord + textUnitRecord + unitRecord + TrailerBytes(), false, false, "l/s"},
        {"records that end damaged after the first", unitRecord + damaged, false, true, "m3/h"},
        {"records that end before the variables with units", unitRecord + TrailerBytes(), false, false, "m3/h"},
        {"a store with a renamed object", unitRecord + textUnitRecord + TrailerBytes(), true, false, "l/s"},
    };
    for (const auto& c : cases) {
        CFilledPair loaded;
        CDDVariable lacking =
            WithUnit(MakeVariable(kLacking, "lacking", ddvTFloat, CDDCommonVariant(0.5f)), kTextUnit, "textunit");
        loaded.Fill({&lacking});
        // The braces make every element std::int32_t. The enumerators alone have the enum's type,
        // and the list could not be deduced together with kLacking.
        for (std::int32_t id : {std::int32_t {kPressure}, std::int32_t {kFlow}, kLacking}) {
            // Every variable with a unit variable starts with "stale", so each expectation below
            // proves its text was rebuilt.
            CDDVariable stale = loaded.Variable(i_ddmaTOffline, id);
            stale.putVariableUnit("stale");
            loaded.Write(i_ddmaTOffline, stale);
        }
        // The rename touches plain, which has no unit, so only the way the load finds objects
        // changes.
        if (c.renamed)
            loaded.Write(i_ddmaTOffline, MakeVariable(kPlain, "renamed", ddvTInt, CDDCommonVariant(0)));
        std::stringstream stream(std::string("\x02\x00\x00\x00", 4) + c.records);
        if (c.fails)
            EXPECT_THROW(loaded.m_offline.ReadPersistentData(stream), ESerializeException) << c.label;
        else
            EXPECT_NO_THROW(loaded.m_offline.ReadPersistentData(stream)) << c.label;
        // Pressure reads "mbar" in every case because unitRecord, which sets unit to 1, is read in
        // each.
        EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kPressure).getVariableUnit(), CStrPP("mbar")) << c.label;
        EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kFlow).getVariableUnit(), CStrPP(c.flowUnit)) << c.label;
        EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kLacking).getVariableUnit(), CStrPP(c.flowUnit))
            << c.label << ": a variable the data set lacks";
    }
}

// A memory stream's bytes are parsed where they lie: what is loaded, the
// error a damaged part gives and the stream's end are those of any stream.
TEST_F(PersistentDataSetTest, MemoryStreamLoadsAsAnyStream)
{
    ChangeSaved();
    const std::string whole = Saved();
    // A cut of 40 drops bytes from the offline part's end, so only the offline read can fail.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{40}}) {
        const std::string bytes = whole.substr(0, whole.size() - cut);
        const std::string label = cut ? "a part cut short" : "the whole part";
        // Both pairs start identical, so any difference comes from the kind of stream.
        CFilledPair fromStream;
        CFilledPair fromMemory;
        std::string streamError;
        std::string memoryError;
        std::stringstream stream(bytes);
        CDDIMemoryStream memory(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        // Both tuples are cast to the same element types so one initializer list holds them; each
        // is taken by value, a copy of three pointers.
        for (auto [stores, in, error] : {std::tuple{&fromStream, static_cast<std::istream*>(&stream), &streamError},
                                         std::tuple{&fromMemory, static_cast<std::istream*>(&memory), &memoryError}}) {
            try {
                stores->m_online.ReadPersistentData(*in);
                stores->m_offline.ReadPersistentData(*in);
            } catch (const ESerializeException& failure) {
                *error = failure.getErrorDescription().ptr();
            }
        }
        EXPECT_EQ(memoryError, streamError) << label;
        // The whole part loads without error and the cut one fails. Either way the memory reader
        // ends in the string stream's state and at its end.
        EXPECT_EQ(memoryError.empty(), cut == 0) << label;
        EXPECT_EQ(memory.rdstate(), stream.rdstate()) << label << ": read to the end";
        EXPECT_EQ(memory.get(), std::char_traits<char>::eof()) << label;
        for (std::int32_t id : {kUnit, kPressure, kUnknown, kTextUnit, kFlow, kPlain}) {
            const CDDVariable expected = fromStream.Variable(i_ddmaTOffline, id);
            const CDDVariable loaded = fromMemory.Variable(i_ddmaTOffline, id);
            EXPECT_EQ(*loaded.getcValuePlain(), *expected.getcValuePlain()) << label << ", ID " << id;
            EXPECT_EQ(loaded.getVariableUnit(), expected.getVariableUnit()) << label << ", ID " << id;
            EXPECT_EQ(loaded.getErrorCode(), expected.getErrorCode()) << label << ", ID " << id;
        }
        EXPECT_EQ(fromMemory.Array(i_ddmaTOffline, kTable).getNumberOfElements(),
                  fromStream.Array(i_ddmaTOffline, kTable).getNumberOfElements())
            << label;
    }
}

TEST_F(PersistentDataSetTest, ReservedAndGsdNamesAreFiltered)
{
    ChangeSaved();
    CFilledPair loaded;
    Load(loaded, Saved());
    // Ident and online state keep the described 0 because their records were skipped. The
    // channel-setup and dynamic-availability records are applied, giving 47 and 37.
    EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kIdent).getcValuePlain()->getInt(), 0);
    EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kOnlineState).getcValuePlain()->getInt(), 0);
    EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kChannel).getcValuePlain()->getInt(), 40 + kChannel);
    EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kDynAvailability).getcValuePlain()->getInt(), 40 + kDynAvailability);

    struct SName {
        const char* name;
        bool skipped;
    };
    // The filter is not a plain prefix test. The bare GSD prefix and the ident name are skipped,
    // but two other GSD names are not, and the online-state name is skipped only when exact.
    for (const SName& c : {SName{"_KVXGSD_identNumber", true}, SName{"_KVXGSD_ChannelSetup", false},
                           SName{"_KVXGSD_ChannelProtectionSlot3", false}, SName{"__KVX__DTMOnlineState", true},
                           SName{"__KVX__DTMOnlineStateX", false}, SName{"_other", false}, SName{"plain", false},
                           SName{"_KVXGSD_", true}})
        EXPECT_EQ(CPersistentDataSet::IsSkippedName(c.name), c.skipped) << c.name;
}

TEST_F(PersistentDataSetTest, VariableNamedUnknownKeepsItsSavedValueNotTheTrailers)
{
    ChangeSaved();
    CFilledPair loaded;
    Load(loaded, Saved());
    // The trailer's definition is also named "unknown", but it closes the part and is not applied,
    // so the saved 45 and last-set time stay.
    const CDDVariable unknown = loaded.Variable(i_ddmaTOffline, kUnknown);
    EXPECT_EQ(unknown.getcValuePlain()->getInt(), 40 + kUnknown);
    EXPECT_EQ(unknown.getLastSetTime(), m_saved.Variable(i_ddmaTOffline, kUnknown).getLastSetTime());
}

TEST_F(PersistentDataSetTest, NewerOnlinePartIsReportedAndChangesNothing)
{
    std::stringstream stream;
    // A version the reader refuses, followed by two limits. It throws after the version and leaves
    // both limits at their initial value and the modified flag set.
    binio::WriteInt32(stream, 7);
    binio::WriteInt32(stream, 11);
    binio::WriteInt32(stream, 12);
    CFilledPair loaded;
    loaded.m_online.PutModified(true);
    EXPECT_THROW(loaded.m_online.ReadPersistentData(stream), ESerializeException);
    EXPECT_EQ(loaded.m_online.GetDynamicAvailability(), CDataStore::kInitialAvailability);
    EXPECT_EQ(loaded.m_online.GetStaticAvailability(), CDataStore::kInitialAvailability);
    EXPECT_TRUE(loaded.m_online.GetModified());
    // Only the four-byte version was consumed before the refusal.
    EXPECT_EQ(stream.tellg(), 4);
}

TEST_F(PersistentDataSetTest, OfflinePartOfUnknownVersionIsIgnored)
{
    // Versions 0, -3, 3 and 7 are all unknown for the offline part. The reader returns quietly,
    // leaves the flag set and never asks the model to CheckDataCategory.
    for (std::int32_t version : {0, -3, 3, 7}) {
        std::stringstream stream;
        binio::WriteInt32(stream, version);
        stream << TrailerBytes();
        CFilledPair loaded;
        loaded.m_offline.PutModified(true);
        EXPECT_NO_THROW(loaded.m_offline.ReadPersistentData(stream)) << version;
        EXPECT_TRUE(loaded.m_offline.GetModified()) << version;
        EXPECT_EQ(loaded.m_model.Count("CheckDataCategory"), 0u) << version;
    }
}

TEST_F(PersistentDataSetTest, ReadingClearsTheModifiedFlagWhenNothingMatches)
{
    std::stringstream stream;
    binio::WriteInt32(stream, 2);
    // Nothing here matches: no object is named "stranger", and pressure's record is an array while
    // the store holds a variable.
    MakeVariable(99, "stranger", ddvTInt, CDDCommonVariant(1)).WriteObjectData(stream);
    MakeArray(kPressure, "pressure", {1}).WriteObjectData(stream);
    binio::WriteInt32(stream, 12345);
    stream << TrailerBytes();
    CFilledPair loaded;
    loaded.m_offline.PutModified(true);
    loaded.m_offline.ReadPersistentData(stream);
    // The read still clears the modified flag though it applied nothing.
    EXPECT_FALSE(loaded.m_offline.GetModified());
    EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kPressure).getcValuePlain()->getFloat(), 1.5f)
        << "a record whose kind changed is skipped";
}

TEST_F(PersistentDataSetTest, DamagedRecordIsReportedAndEarlierRecordsStay)
{
    std::stringstream stream;
    binio::WriteInt32(stream, 2);
    // A good record for plain, then a record that breaks off after its signature, then a good one
    // for unknown that is never reached.
    CDDVariable plain = MakeVariable(kPlain, "plain", ddvTInt, CDDCommonVariant(77));
    plain.WriteObjectData(stream);
    binio::WriteInt32(stream, 23);
    binio::WriteInt32(stream, 4242);
    MakeVariable(kUnknown, "unknown", ddvTInt, CDDCommonVariant(88)).WriteObjectData(stream);
    stream << TrailerBytes();

    CFilledPair loaded;
    loaded.m_offline.PutModified(true);
    try {
        loaded.m_offline.ReadPersistentData(stream);
        FAIL() << "a damaged record is reported";
    } catch (const ESerializeException& error) {
        // The error names the reader as its source and counts the complete records read before the
        // damage: one.
        EXPECT_EQ(error.getErrorSource(), CStrPP("CDataStore::ReadPersistentData"));
        EXPECT_NE(std::string(error.getErrorDescription()).find("after 1 complete records"), std::string::npos)
            << error.getErrorDescription().ptr();
    }
    // Plain's 77 stays applied and unknown keeps its described 5. The flag is cleared, unlike the
    // wrong-type refusals below, which leave the store untouched.
    EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kPlain).getcValuePlain()->getInt(), 77);
    EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kUnknown).getcValuePlain()->getInt(), 5);
    EXPECT_FALSE(loaded.m_offline.GetModified());
}

TEST_F(PersistentDataSetTest, EveryTruncationFailsAndAppliesOnlyCompleteRecords)
{
    ChangeSaved();
    const std::string bytes = Saved();
    // Where each record of the offline part ends, in stream offsets.
    std::vector<std::pair<std::size_t, std::int32_t>> recordEnds;
    // The online part is 12 bytes and the offline version 4 more, so the first record starts at
    // offset 16.
    std::size_t offset = 12 + 4;
    const CStoredObjects& objects = m_saved.m_offline.getcObjects();
    // Objects are walked in ID order, as the records are written; the menu is not a variable and
    // writes no record.
    for (auto entry = objects.getcBegin(); entry != objects.getcEnd(); ++entry) {
        const auto* variable = dynamic_cast<const CDDObjectVariable*>(entry->second.getcPtr());
        if (!variable)
            continue;
        offset += Bytes([variable](std::ostream& out) { variable->WriteObjectData(out); }).size();
        recordEnds.emplace_back(offset, entry->first);
    }
    // The record ends plus the trailer must add up to the saved size, or the offsets above would
    // be wrong.
    ASSERT_EQ(offset + TrailerBytes().size(), bytes.size());

    CFilledPair fresh;
    // Every prefix shorter than the whole part fails, even one missing only part of the trailer.
    // Length 16 holds both versions but no whole record, so every object keeps the fresh pair's
    // state.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        CFilledPair loaded;
        EXPECT_THROW(Load(loaded, bytes.substr(0, length)), ESerializeException) << length;
        for (const auto& [end, id] : recordEnds) {
            const auto kind = id == kTable ? ddoKArrayDef : ddoKVariableDef;
            // A record counts as applied once its last byte lies inside the prefix, except the
            // skipped ident and online-state records.
            const bool applied = end <= length && id != kIdent && id != kOnlineState;
            // Objects are looked up with an ID and kind only, under an empty name.
            const std::unique_ptr<CDDObject> object = loaded.m_offline.ReadObject(CDDDefinition(id, "", kind));
            const std::unique_ptr<CDDObject> expected =
                (applied ? m_saved : fresh).m_offline.ReadObject(CDDDefinition(id, "", kind));
            // Arrays and variables both cast to CDDObjectVariable, so the last-set time is
            // compared for each; values are compared only for variables.
            const auto& restored = dynamic_cast<const CDDObjectVariable&>(*object);
            const auto& wanted = dynamic_cast<const CDDObjectVariable&>(*expected);
            EXPECT_EQ(restored.getLastSetTime(), wanted.getLastSetTime()) << "length " << length << " id " << id;
            if (const CDDVariable* variable = object->CastToVariable()) {
                EXPECT_EQ(*variable->getcValuePlain(), *expected->CastToVariable()->getcValuePlain())
                    << "length " << length << " id " << id;
            }
        }
    }
}

TEST_F(PersistentDataSetTest, UnitTextThatCannotBeMadeIsReported)
{
    CStorePair stores;
    // A Time variable used as a unit variable. The part is written and read back on the same
    // stream, and rebuilding timed's unit text fails with error 2100.
    const CDDVariable time = MakeVariable(1, "time", ddvTTime, CDDCommonVariant(0.0));
    const CDDVariable timed = WithUnit(MakeVariable(2, "timed", ddvTInt, CDDCommonVariant(3)), 1, "time");
    stores.Fill({&time, &timed});
    std::stringstream stream;
    stores.m_offline.WritePersistentData(stream);
    stores.m_offline.PutModified(true);
    try {
        stores.m_offline.ReadPersistentData(stream);
        FAIL() << "a Time unit variable has no text";
    } catch (const ECommonException& error) {
        EXPECT_EQ(error.getErrorNumber(), 2100u);
    }
    // The failure leaves the modified flag as it was before the read.
    EXPECT_TRUE(stores.m_offline.GetModified());
}

TEST_F(PersistentDataSetTest, VersionOneObjectPointersAreRead)
{
    std::stringstream stream;
    // A version-1 offline part holds serialized object pointers: a variable, an empty pointer, a
    // menu and an array.
    binio::WriteInt32(stream, 1);
    CDDVariable plain = MakeVariable(kPlain, "plain", ddvTInt, CDDCommonVariant(31));
    plain.putVariableUnit("kg");
    plain.putErrorCode(3);
    CDDObjectPtr(plain.GetObjectCopy()).Serialize(stream);
    CDDObjectPtr().Serialize(stream);
    binio::WriteInt32(stream, 5);
    CDDObjectPtr(CDDMenu(CDDDefinition(kMenu, "menu", ddoKMenuDef)).GetObjectCopy()).Serialize(stream);
    CDDObjectPtr(MakeArray(kTable, "table", {4, 4}).GetObjectCopy()).Serialize(stream);

    CFilledPair loaded;
    loaded.m_offline.ReadPersistentData(stream);
    // The version-1 object brings its own unit text "kg", which version-2 records do not carry,
    // and its error code 3.
    const CDDVariable restored = loaded.Variable(i_ddmaTOffline, kPlain);
    EXPECT_EQ(restored.getcValuePlain()->getInt(), 31);
    EXPECT_EQ(restored.getVariableUnit(), CStrPP("kg"));
    EXPECT_EQ(restored.getErrorCode(), 3);
    // The two loaded elements replace the described three.
    EXPECT_EQ(loaded.Array(i_ddmaTOffline, kTable).getNumberOfElements(), 2);
}

// A record whose value does not fit its variable's type would put a text into
// a numeric variable (or the reverse) and make the data set unreadable later:
// the part is refused and none of its records is applied, not even the ones
// before it.
TEST_F(PersistentDataSetTest, ValueOfTheWrongTypeIsRefusedAndNothingIsApplied)
{
    struct SCase {
        const char* label;
        CDDVariable record;
    };
    const SCase cases[] = {
        {"text for a float", MakeVariable(kPressure, "pressure", ddvTFloat, CDDCommonVariant("2.5"))},
        {"text for an enumeration", MakeVariable(kUnit, "unit", ddvTEnumerator, CDDCommonVariant("bar"))},
        {"number for a text", MakeVariable(kTextUnit, "textunit", ddvTASCII, CDDCommonVariant(3))},
    };
    for (const SCase& item : cases) {
        std::stringstream stream;
        binio::WriteInt32(stream, 2);
        // A good plain record comes before the one that does not fit.
        MakeVariable(kPlain, "plain", ddvTInt, CDDCommonVariant(77)).WriteObjectData(stream);
        item.record.WriteObjectData(stream);
        stream << TrailerBytes();

        CFilledPair loaded;
        loaded.m_offline.PutModified(true);
        try {
            loaded.m_offline.ReadPersistentData(stream);
            ADD_FAILURE() << item.label << ": the record is refused";
        } catch (const ESerializeException& error) {
            EXPECT_EQ(error.getErrorSource(), CStrPP("CDataStore::ReadPersistentData")) << item.label;
            EXPECT_NE(std::string(error.getErrorDescription()).find(item.record.getcDefinition()->getName().ptr()),
                      std::string::npos)
                << item.label << ": " << error.getErrorDescription().ptr();
        }
        // Plain stays at its described 0 although its record came first and fitted.
        EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kPlain).getcValuePlain()->getInt(), 0)
            << item.label << ": the record before is not applied either";
        const std::int32_t id = item.record.getcDefinition()->getID();
        // The refused variable keeps what a freshly filled pair holds for it.
        EXPECT_EQ(*loaded.Variable(i_ddmaTOffline, id).getcValuePlain(), *CFilledPair().Variable(i_ddmaTOffline, id).getcValuePlain())
            << item.label;
        EXPECT_TRUE(loaded.m_offline.GetModified()) << item.label << ": the store is left as it was";
    }
}

TEST_F(PersistentDataSetTest, ValueOfTheWrongTypeBeforeADamagedRecordIsWhatIsReported)
{
    std::stringstream stream;
    binio::WriteInt32(stream, 2);
    MakeVariable(kPlain, "plain", ddvTInt, CDDCommonVariant(77)).WriteObjectData(stream);
    // Pressure's text value fails before flow's record breaks off halfway, so the report is about
    // pressure and not the damage.
    MakeVariable(kPressure, "pressure", ddvTFloat, CDDCommonVariant("2.5")).WriteObjectData(stream);
    const std::string flow = Bytes([](std::ostream& out) {
        MakeVariable(kFlow, "flow", ddvTFloat, CDDCommonVariant(8.0f)).WriteObjectData(out);
    });
    stream << flow.substr(0, flow.size() / 2);

    CFilledPair loaded;
    loaded.m_offline.PutModified(true);
    try {
        loaded.m_offline.ReadPersistentData(stream);
        ADD_FAILURE() << "the part is refused";
    } catch (const ESerializeException& error) {
        EXPECT_NE(std::string(error.getErrorDescription()).find("nothing of the data set was applied"), std::string::npos)
            << error.getErrorDescription().ptr();
        EXPECT_NE(std::string(error.getErrorDescription()).find("pressure"), std::string::npos)
            << error.getErrorDescription().ptr();
    }
    EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kPlain).getcValuePlain()->getInt(), 0) << "the record before";
    EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kFlow).getcValuePlain()->getFloat(), 0.0f) << "the damaged record";
    EXPECT_TRUE(loaded.m_offline.GetModified()) << "the store is left as it was";
}

// Each value is checked when its record is matched: the part is refused
// for the first record that does not fit, whichever reader read it (a
// record with named parameters is read by the model's reader), and nothing
// of it is applied.
TEST_F(PersistentDataSetTest, TheFirstValueThatDoesNotFitIsReportedWhicheverReaderReadIt)
{
    CDDNamedVariantList parameters;
    parameters.Add(CDDNamedVariant("scale", 2));
    // Same wrong value as pressureText; only the named parameters on the definition differ.
    CDDVariable pressureWithParameters = MakeVariable(kPressure, "pressure", ddvTFloat, CDDCommonVariant("2.5"));
    pressureWithParameters.getDefinition()->putNamedParameters(parameters);
    const CDDVariable pressureText = MakeVariable(kPressure, "pressure", ddvTFloat, CDDCommonVariant("2.5"));
    const CDDVariable textUnitNumber = MakeVariable(kTextUnit, "textunit", ddvTASCII, CDDCommonVariant(3));
    const CDDVariable plain = MakeVariable(kPlain, "plain", ddvTInt, CDDCommonVariant(77));
    const struct {
        const char* label;
        std::vector<CDDVariable> records;
        const char* refused;
    } cases[] = {
        {"two plain records that do not fit", {plain, pressureText, textUnitNumber}, "\"pressure\""},
        {"the later of them first", {textUnitNumber, pressureText, plain}, "\"textunit\""},
        {"a record the model's reader read", {plain, pressureWithParameters}, "\"pressure\""},
        {"a plain record after it", {pressureWithParameters, textUnitNumber}, "\"pressure\""},
    };
    for (const auto& c : cases) {
        std::stringstream stream;
        binio::WriteInt32(stream, 2);
        for (const CDDVariable& record : c.records)
            record.WriteObjectData(stream);
        stream << TrailerBytes();

        CFilledPair loaded;
        loaded.m_offline.PutModified(true);
        try {
            loaded.m_offline.ReadPersistentData(stream);
            ADD_FAILURE() << c.label << ": the part is refused";
        } catch (const ESerializeException& error) {
            EXPECT_NE(std::string(error.getErrorDescription()).find(c.refused), std::string::npos)
                << c.label << ": " << error.getErrorDescription().ptr();
        }
        // Whatever the case, plain, pressure and textunit end with their described 0, 1.5 and
        // "m3/h", and the flag stays set.
        EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kPlain).getcValuePlain()->getInt(), 0) << c.label;
        EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kPressure).getcValuePlain()->getFloat(), 1.5f) << c.label;
        EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kTextUnit).getcValuePlain()->getString(), CStrPP("m3/h"))
            << c.label;
        EXPECT_TRUE(loaded.m_offline.GetModified()) << c.label << ": the store is left as it was";
    }
}

// A plain record's value stays in the part's bytes until it is applied: the
// value the variable gets, kept beside a shared variable or stored in one
// the store already owns, is the record's, and outlives the bytes.
TEST_F(PersistentDataSetTest, ValueLeftInTheRecordsBytesIsAppliedAsTheRecordHoldsIt)
{
    struct SCase {
        const char* label;
        CDDVariable record;
    };
    const SCase cases[] = {
        {"integer", MakeVariable(kPlain, "plain", ddvTInt, CDDCommonVariant(-12))},
        {"float", MakeVariable(kPressure, "pressure", ddvTFloat, CDDCommonVariant(2.75f))},
        {"double for a float", MakeVariable(kFlow, "flow", ddvTFloat, CDDCommonVariant(-0.5))},
        {"text", MakeVariable(kTextUnit, "textunit", ddvTASCII, CDDCommonVariant("l/min"))},
        {"empty text", MakeVariable(kTextUnit, "textunit", ddvTASCII, CDDCommonVariant(""))},
        {"empty value", MakeVariable(kPlain, "plain", ddvTInt, CDDCommonVariant())},
    };
    for (const SCase& item : cases) {
        for (const bool owned : {false, true}) {
            const std::string label = std::string(item.label) + (owned ? ", owned variable" : ", shared variable");
            const std::int32_t id = item.record.getcDefinition()->getID();
            CFilledPair loaded;
            // For the owned case, the variable is written back first with error code 3, so the
            // store holds its own copy. The record must then reset that code to 0.
            if (owned) {
                CDDVariable before = loaded.Variable(i_ddmaTOffline, id);
                before.putErrorCode(3);
                loaded.Write(i_ddmaTOffline, before);
            }
            std::stringstream stream;
            binio::WriteInt32(stream, 2);
            item.record.WriteObjectData(stream);
            stream << TrailerBytes();
            // The reader's copy of the part's bytes is gone once it returns.
            EXPECT_NO_THROW(loaded.m_offline.ReadPersistentData(stream)) << label;
            const CDDVariable applied = loaded.Variable(i_ddmaTOffline, id);
            // The value's type is kept as the record holds it, so the double -0.5 stays a double
            // in the float variable flow.
            EXPECT_EQ(applied.getcValuePlain()->getVariantType(), item.record.getcValuePlain()->getVariantType())
                << label;
            EXPECT_EQ(*applied.getcValuePlain(), *item.record.getcValuePlain()) << label;
            EXPECT_EQ(applied.getErrorCode(), 0) << label;
        }
    }
}

TEST_F(PersistentDataSetTest, EmptyAndFittingValuesOfEveryKindAreTaken)
{
    struct SCase {
        const char* label;
        CDDVariable record;
    };
    // Each value fits its variable: an empty value, a long for an enumeration, an integer for a
    // float and a text for a text. Each is taken unchanged.
    const SCase cases[] = {
        {"empty value for a float", MakeVariable(kPressure, "pressure", ddvTFloat, CDDCommonVariant())},
        {"long for an enumeration", MakeVariable(kUnit, "unit", ddvTEnumerator, CDDCommonVariant(1L))},
        {"integer for a float", MakeVariable(kPressure, "pressure", ddvTFloat, CDDCommonVariant(3))},
        {"text for a text", MakeVariable(kTextUnit, "textunit", ddvTASCII, CDDCommonVariant("l/s"))},
    };
    for (const SCase& item : cases) {
        std::stringstream stream;
        binio::WriteInt32(stream, 2);
        item.record.WriteObjectData(stream);
        stream << TrailerBytes();
        CFilledPair loaded;
        EXPECT_NO_THROW(loaded.m_offline.ReadPersistentData(stream)) << item.label;
        const std::int32_t id = item.record.getcDefinition()->getID();
        EXPECT_EQ(*loaded.Variable(i_ddmaTOffline, id).getcValuePlain(), *item.record.getcValuePlain()) << item.label;
    }
}

// Records are matched by name, as the name index resolves it, whatever their
// IDs, their order or the form of their definitions.
TEST_F(PersistentDataSetTest, RecordsReachTheObjectTheirNameNames)
{
    struct SValue {
        std::int32_t id;
        int value;
    };
    struct SCase {
        const char* label;
        std::vector<CDDVariable> stored;
        std::vector<CDDVariable> records;
        std::vector<SValue> expected;
    };
    CDDVariable withoutParameters = MakeVariable(2, "b", ddvTInt, CDDCommonVariant(22));
    // b's definition has its named-parameter list removed, not just emptied.
    withoutParameters.getDefinition()->setNamedParameters(nullptr);
    const auto variable = [](std::int32_t id, const char* name, int value) {
        return MakeVariable(id, name, ddvTInt, CDDCommonVariant(value));
    };
    // In the twin case, IDs 3 and 5 are both named twin. ID 5 is filled after ID 3, so the record
    // with ID 3 sets ID 5 to 77 and ID 3 stays 0. In "the name decides", record ID 2 named a sets
    // ID 1.
    const SCase cases[] = {
        {"a repeated name names the later object",
         {variable(3, "twin", 0), variable(5, "twin", 0)},
         {variable(3, "twin", 77)},
         {{3, 0}, {5, 77}}},
        {"records out of ID order",
         {variable(1, "a", 0), variable(2, "b", 0), variable(3, "c", 0)},
         {variable(3, "c", 33), variable(1, "a", 11), variable(2, "b", 22)},
         {{1, 11}, {2, 22}, {3, 33}}},
        {"the name decides, not the ID",
         {variable(1, "a", 0), variable(2, "b", 0)},
         {variable(2, "a", 11)},
         {{1, 11}, {2, 0}}},
        {"a name no object has",
         {variable(1, "a", 0), variable(2, "b", 0)},
         {variable(1, "x", 11), variable(2, "b", 22)},
         {{1, 0}, {2, 22}}},
        {"a definition without named parameters",
         {variable(1, "a", 0), variable(2, "b", 0)},
         {withoutParameters},
         {{1, 0}, {2, 22}}},
    };
    for (const SCase& item : cases) {
        CStorePair stores;
        for (const CDDVariable& object : item.stored)
            stores.Fill({&object});
        std::stringstream stream;
        binio::WriteInt32(stream, 2);
        for (const CDDVariable& record : item.records)
            record.WriteObjectData(stream);
        stream << TrailerBytes();
        EXPECT_NO_THROW(stores.m_offline.ReadPersistentData(stream)) << item.label;
        for (const SValue& expected : item.expected) {
            EXPECT_EQ(stores.Variable(i_ddmaTOffline, expected.id).getcValuePlain()->getInt(), expected.value)
                << item.label << ", ID " << expected.id;
        }
    }
}

// What follows a record's name (no list of named parameters, an empty one
// or one with parameters, no unit variable or one with or without named
// parameters) is read alike, and a record cut short anywhere is not applied.
TEST_F(PersistentDataSetTest, ARecordLoadsAlikeWhateverFollowsItsName)
{
    CDDNamedVariantList parameters;
    parameters.Add(CDDNamedVariant("scale", 2));
    // Either puts the one-entry list on the definition or removes the list entirely.
    const auto withParameters = [&parameters](CDDVariable variable, bool list) {
        if (list)
            variable.getDefinition()->putNamedParameters(parameters);
        else
            variable.getDefinition()->setNamedParameters(nullptr);
        return variable;
    };
    CDDDefinition unitWithParameters(kUnit, "unit", ddoKVariableDef);
    unitWithParameters.putNamedParameters(parameters);
    // Plain's unit variable has a definition that carries named parameters.
    CDDVariable numberWithUnit = MakeVariable(kPlain, "plain", ddvTInt, CDDCommonVariant(77));
    numberWithUnit.putUnitVariable(unitWithParameters);
    const CDDVariable number = MakeVariable(kPlain, "plain", ddvTInt, CDDCommonVariant(77));
    const CDDVariable text = MakeVariable(kTextUnit, "textunit", ddvTASCII, CDDCommonVariant("l/min"));
    const struct {
        const char* label;
        CDDVariable record;
    } cases[] = {
        {"an empty list of named parameters", number},
        {"no list of named parameters", withParameters(number, false)},
        {"named parameters", withParameters(number, true)},
        {"a unit variable", WithUnit(number, kUnit, "unit")},
        {"no list and a unit variable", WithUnit(withParameters(number, false), kUnit, "unit")},
        {"a unit variable with named parameters", numberWithUnit},
        {"a text and no list", withParameters(text, false)},
        {"a text and a unit variable", WithUnit(text, kUnit, "unit")},
    };
    for (const auto& c : cases) {
        const std::int32_t id = c.record.getcDefinition()->getID();
        // A part for this record alone: version, record, trailer.
        const std::string bytes =
            std::string("\x02\x00\x00\x00", 4)
            + Bytes([&c](std::ostream& out) { c.record.WriteObjectData(out); }) + TrailerBytes();
        CFilledPair loaded;
        std::stringstream stream(bytes);
        EXPECT_NO_THROW(loaded.m_offline.ReadPersistentData(stream)) << c.label;
        EXPECT_EQ(*loaded.Variable(i_ddmaTOffline, id).getcValuePlain(), *c.record.getcValuePlain()) << c.label;
        // The described value that every cut read must leave in place.
        const CDDCommonVariant before = *CFilledPair().Variable(i_ddmaTOffline, id).getcValuePlain();
        // Lengths run from the bare version (4 bytes) to the last byte before the trailer, so
        // every cut leaves the record incomplete.
        for (std::size_t length = 4; length < bytes.size() - TrailerBytes().size(); ++length) {
            CFilledPair cut;
            std::stringstream cutStream(bytes.substr(0, length));
            EXPECT_THROW(cut.m_offline.ReadPersistentData(cutStream), ESerializeException)
                << c.label << ", " << length << " bytes";
            EXPECT_EQ(*cut.Variable(i_ddmaTOffline, id).getcValuePlain(), before) << c.label << ", " << length << " bytes";
        }
    }
}

// A variable's record repeated in a data set: the records apply in turn, the
// later one last, whether the store shares the variable or holds a copy of
// its own, and whether or not the earlier record made a shared variable the
// store's own. The shared variable itself stays as it was.
TEST_F(PersistentDataSetTest, RepeatedRecordAppliesLastToSharedAndCopiedVariables)
{
    struct SCase {
        const char* label;
        CDDCommonVariant first;
        CDDCommonVariant second;
    };
    const SCase cases[] = {
        {"a value, then another", CDDCommonVariant(11), CDDCommonVariant(22)},
        {"an empty value, then a value", CDDCommonVariant(), CDDCommonVariant(22)},
        {"a value, then an empty value", CDDCommonVariant(11), CDDCommonVariant()},
    };
    // The record is written twice with the case's two values. The copying store adds the variable
    // as a copy; the sharing store adds the shared object itself.
    const CDDVariable described = MakeVariable(1, "repeated", ddvTInt, CDDCommonVariant(1));
    const CDDDefinition definition(1, "repeated", ddoKVariableDef);
    const auto bytesOf = [](const CDDObject& object) {
        std::ostringstream stream;
        object.Serialize(stream);
        return stream.str();
    };
    for (const SCase& item : cases) {
        std::stringstream dataSet;
        binio::WriteInt32(dataSet, 2);
        // Each record is the described variable with only its value replaced.
        for (const CDDCommonVariant* value : {&item.first, &item.second}) {
            CDDVariable record = described;
            *record.getValuePlain() = *value;
            record.WriteObjectData(dataSet);
        }
        dataSet << TrailerBytes();
        const auto shared = std::make_shared<CDDVariable>(described);
        // The shared variable's serialized form before any load, to show later that nothing wrote
        // into it.
        const std::string sharedBytes = bytesOf(*shared);
        CStorePair copying;
        CStorePair sharing;
        copying.m_offline.AddObject(described);
        sharing.m_offline.AddSharedObject(shared);
        for (CStorePair* stores : {&copying, &sharing}) {
            // Each store reads its own istringstream over the same part.
            std::istringstream in(dataSet.str());
            EXPECT_NO_THROW(stores->m_offline.ReadPersistentData(in)) << item.label;
        }
        const std::unique_ptr<CDDObject> copied = copying.m_offline.ReadObject(definition);
        const CDDCommonVariant& loaded = *copied->CastToVariable()->getcValuePlain();
        EXPECT_EQ(loaded.getVariantType(), item.second.getVariantType()) << item.label << ": the later value's type";
        // A null value has no integer to compare, so only its type is checked.
        if (item.second.getVariantType() != vtNull) {
            EXPECT_EQ(loaded.getInt(), item.second.getInt()) << item.label << ": the later value";
        }
        // Serialized forms are compared, so every field, not just the value, must match between
        // the two stores.
        EXPECT_EQ(bytesOf(*sharing.m_offline.ReadObject(definition)), bytesOf(*copied))
            << item.label << ": the sharing store shows what the copying one does";
        EXPECT_EQ(bytesOf(*shared), sharedBytes) << item.label << ": the shared variable is unchanged";
    }
}

// The fields a load keeps beside shared variables lie in blocks the store
// owns, and a variable made the store's own gives its fields back for the
// next variable to take: each variable shows its own value after every
// step, texts (whose buffers the kept values reuse) included, as does a
// store whose objects were all replaced (ReadState) and loaded again. Forty
// variables fill more than one block.
TEST_F(PersistentDataSetTest, KeptFieldsGivenBackAreTakenByOtherVariables)
{
    constexpr std::int32_t kCount = 40;
    const auto nameOf = [](std::int32_t id) { return "text" + std::to_string(id); };
    // valueOf gives 1 + (id + load) % 7 copies of the letter 'a' + load, then a dash and the ID.
    // For example, valueOf(3, 0) is "aaaa-3" and valueOf(10, 1) is "bbbbb-10". Because lengths
    // differ between IDs and loads, a reused text buffer cannot hide a mix-up.
    const auto valueOf = [](std::int32_t id, int load) {
        return std::string(static_cast<std::size_t>(1 + (id + load) % 7), static_cast<char>('a' + load)) + "-"
             + std::to_string(id);
    };
    CStorePair stores;
    // All forty start as shared variables with empty texts.
    for (std::int32_t id = 1; id <= kCount; ++id) {
        stores.m_offline.AddSharedObject(
            std::make_shared<CDDVariable>(MakeVariable(id, nameOf(id).c_str(), ddvTASCII, CDDCommonVariant(""))));
    }
    // A data set of the variables first to last, with the values of the load.
    const auto dataSet = [&](std::int32_t first, std::int32_t last, int load) {
        std::stringstream stream;
        binio::WriteInt32(stream, 2);
        for (std::int32_t id = first; id <= last; ++id) {
            MakeVariable(id, nameOf(id).c_str(), ddvTASCII, CDDCommonVariant(valueOf(id, load).c_str()))
                .WriteObjectData(stream);
        }
        stream << TrailerBytes();
        return stream.str();
    };
    // Checks all forty IDs after each step, so a field taken by the wrong variable shows wherever
    // it landed.
    const auto expectValues = [&](const char* step, const std::function<std::string(std::int32_t)>& expected) {
        for (std::int32_t id = 1; id <= kCount; ++id) {
            EXPECT_EQ(std::string(stores.Variable(i_ddmaTOffline, id).getcValuePlain()->getString().ptr()),
                      expected(id))
                << step << ", ID " << id;
        }
    };
    const auto load = [&](std::int32_t first, std::int32_t last, int number) {
        std::istringstream in(dataSet(first, last, number));
        EXPECT_NO_THROW(stores.m_offline.ReadPersistentData(in)) << "load " << number;
    };

    // IDs 31 to 40 get no record in this load and keep their empty text.
    load(1, 30, 0);
    expectValues("the first load", [&](std::int32_t id) { return id <= 30 ? valueOf(id, 0) : std::string(); });

    // The first ten become the store's own and give their fields back.
    for (std::int32_t id = 1; id <= 10; ++id) {
        CDDVariable owned = stores.Variable(i_ddmaTOffline, id);
        owned.putValue(CDDCommonVariant(("own-" + std::to_string(id)).c_str()));
        // The write makes the variable the store's own. A write refused as not locked would leave
        // the later steps meaningless, so the test stops there.
        ASSERT_NE(stores.Write(i_ddmaTOffline, owned), i_kvxwoRNotLocked) << "write of ID " << id;
    }
    const auto ownOrLoaded = [&](std::int32_t id) {
        return id <= 10 ? "own-" + std::to_string(id) : valueOf(id, 1);
    };
    expectValues("after the writes", [&](std::int32_t id) {
        return id <= 10 ? "own-" + std::to_string(id) : id <= 30 ? valueOf(id, 0) : std::string();
    });

    // The last ten keep fields for the first time: those given back first.
    load(11, kCount, 1);
    expectValues("the second load", ownOrLoaded);

    // ReadState replaces every object of the store. Values must survive it, and a full load
    // afterwards must still fill all forty.
    std::stringstream state;
    stores.m_offline.WriteState(state);
    stores.m_offline.ReadState(state);
    expectValues("the whole state read back", ownOrLoaded);
    load(1, kCount, 2);
    expectValues("a load after the state", [&](std::int32_t id) { return valueOf(id, 2); });
}

// A store that took its shared objects as one run (a later instance's)
// keeps a loaded record's fields beside the shared variable, as a store that
// added the objects one by one does: the variable stays shared.
TEST_F(PersistentDataSetTest, StoreThatTookARunKeepsLoadedFieldsBesideItsSharedVariables)
{
    // One shared variable, delivered in an object set that CSharedStoreRun::Of turns into a run.
    const auto shared = std::make_shared<CDDVariable>(MakeVariable(1, "kept", ddvTInt, CDDCommonVariant(1)));
    CDDObjectSet delivered;
    delivered.Add(CDDObjectPtr::Sharing(shared));
    const std::shared_ptr<const CSharedStoreRun> run = CSharedStoreRun::Of(delivered);
    ASSERT_NE(run, nullptr);
    CStorePair addedOneByOne;
    CStorePair tookTheRun;
    addedOneByOne.m_offline.AddSharedObject(shared);
    ASSERT_TRUE(tookTheRun.m_offline.TakeSharedRun(*run));
    std::stringstream dataSet;
    binio::WriteInt32(dataSet, 2);
    MakeVariable(1, "kept", ddvTInt, CDDCommonVariant(42)).WriteObjectData(dataSet);
    dataSet << TrailerBytes();
    for (CStorePair* stores : {&addedOneByOne, &tookTheRun}) {
        const char* label = stores == &tookTheRun ? "the store that took the run" : "the store added to one by one";
        std::istringstream in(dataSet.str());
        EXPECT_NO_THROW(stores->m_offline.ReadPersistentData(in)) << label;
        EXPECT_EQ(stores->Variable(i_ddmaTOffline, 1).getcValuePlain()->getInt(), 42) << label;
        // The loaded 42 is held beside the variable; the stored item is still shared.
        EXPECT_TRUE(stores->m_offline.getcObjects().getcItem(1)->IsShared()) << label << ": still shared";
    }
}

// A store whose object was replaced by one of another name finds records by
// the names the objects have now: the old name names nothing, and the new
// one, now repeated, names the later object, as a repeated name does.
TEST_F(PersistentDataSetTest, RenamedObjectIsFoundByItsNewName)
{
    CStorePair stores;
    const CDDVariable first = MakeVariable(1, "a", ddvTInt, CDDCommonVariant(0));
    const CDDVariable second = MakeVariable(2, "b", ddvTInt, CDDCommonVariant(0));
    stores.Fill({&first, &second});
    // ID 1 is replaced by a variable named b, so two objects carry b and none carries a. The
    // replaced one counts as the later of the two.
    stores.Write(i_ddmaTOffline, MakeVariable(1, "b", ddvTInt, CDDCommonVariant(0)));

    std::stringstream stream;
    binio::WriteInt32(stream, 2);
    MakeVariable(1, "b", ddvTInt, CDDCommonVariant(11)).WriteObjectData(stream);
    // No object is named a now, so this record reaches nothing though its ID is 2.
    MakeVariable(2, "a", ddvTInt, CDDCommonVariant(22)).WriteObjectData(stream);
    stream << TrailerBytes();
    stores.m_offline.ReadPersistentData(stream);
    EXPECT_EQ(stores.Variable(i_ddmaTOffline, 1).getcValuePlain()->getInt(), 11) << "\"b\" names the later ID 1";
    EXPECT_EQ(stores.Variable(i_ddmaTOffline, 2).getcValuePlain()->getInt(), 0) << "\"a\" names no object now";
}

namespace {

std::string HexOf(const std::string& bytes)
{
    // Two lowercase digits per byte, high nibble first: a byte 0x2C becomes "2c".
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        hex += kDigits[value >> 4];
        hex += kDigits[value & 0xF];
    }
    return hex;
}

} // namespace

// The bytes of a saved data set, as stored files hold them: the online part,
// then the offline records of a float with a unit variable, an enumerator,
// an array, integers, a text and the closing record. Loading them gives the
// saved state back.
TEST_F(PersistentDataSetTest, SavedBytesStayAsStoredFilesHoldThem)
{
    // Compared both ways: the state ChangeSaved leaves must save to exactly these bytes, and these
    // bytes must load back to the values below.
    static const std::string kStoredHex =
        "02000000fa000000ee020000020000001700000031000000010000000300000000250000000000000007000000010000"
        "0000000000fdffffff160000005f5f4b56585f5f44796e417661696c6162696c69747900120100000100000000000000"
        "071000000000000000008813000017000000310000000100000003000000002600000000000000070000000100000000"
        "000000feffffff150000005f5f4b56585f5f44544d4f6e6c696e65537461746500120100000100000000000000071000"
        "000000000000008813000017000000310000000100000004000000000100000000000000070000000100000000000000"
        "0100000004000000756e6974001201000001000000000000000710000000000000000088130000170000003100000001"
        "000000050000000000002040000000000700000001000000000000000200000008000000707265737375726500120100"
        "0001000000000000000700000001000000000000000100000004000000756e6974001201000001000000000000000001"
        "070000008813000001000000000100000100000005000000310000000100000004000000000900000000000000310000"
        "000100000004000000000800000000000000310000000100000004000000000700000000000000310000000100000004"
        "000000000600000000000000310000000100000004000000000500000000000000070000000100000008000000040000"
        "00050000007461626c650012010000010000000000000007100000000000000000000000001700000031000000010000"
        "0003000000002d000000000000000700000001000000000000000500000007000000756e6b6e6f776e00120100000100"
        "000000000000071000000000000000008813000017000000310000000100000003000000002e00000000000000070000"
        "00010000000000000006000000130000005f4b56584753445f6964656e744e756d626572001201000001000000000000"
        "00071000000000000000008813000017000000310000000100000003000000002f000000000000000700000001000000"
        "00000000070000001a0000005f4b56584753445f4368616e6e656c53657475704f66536c6f7400120100000100000000"
        "00000007100000000000000000881300001700000031000000010000000900000000040000006d332f68070000000100"
        "000000000000090000000800000074657874756e69740012010000010000000000000007100000000000000000000000"
        "00170000003100000001000000050000000000008040000000000700000001000000000000000a00000004000000666c"
        "6f7700120100000100000000000000070000000100000000000000090000000800000074657874756e69740012010000"
        "010000000000000001000000000088130000170000003100000001000000030000000033000000000000000700000001"
        "000000000000000b00000005000000706c61696e00120100000100000000000000071000000000000000008813000017"
        "000000310000000100000001000000000000000000000000070000000100000000000000ffffffff07000000756e6b6e"
        "6f776e001201000001000000000000000710000000000000000000000000";
    ChangeSaved();
    EXPECT_EQ(HexOf(Saved()), kStoredHex) << "saved";

    std::string stored;
    // Each pair of hex digits becomes one byte, rebuilding the stored bytes.
    for (std::size_t at = 0; at < kStoredHex.size(); at += 2)
        stored += static_cast<char>(std::stoi(kStoredHex.substr(at, 2), nullptr, 16));
    CFilledPair loaded;
    Load(loaded, stored);
    const struct {
        std::int32_t id;
        CDDCommonVariant value;
    } expected[] = {{kUnit, CDDCommonVariant(1L)},   {kPressure, CDDCommonVariant(2.5f)},
                    {kUnknown, CDDCommonVariant(45)}, {kTextUnit, CDDCommonVariant("m3/h")},
                    {kFlow, CDDCommonVariant(4.0f)},  {kPlain, CDDCommonVariant(51)}};
    for (const auto& [id, value] : expected)
        EXPECT_EQ(*loaded.Variable(i_ddmaTOffline, id).getcValuePlain(), value) << "loaded variable " << id;
    EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kPressure).getErrorCode(), 7) << "loaded error code";
    EXPECT_TRUE(loaded.Variable(i_ddmaTOffline, kPressure).getToBeWritten()) << "loaded to-be-written flag";
    EXPECT_EQ(loaded.Variable(i_ddmaTOffline, kPressure).getLastSetTime(), 5000u) << "loaded last-set time";
    EXPECT_EQ(loaded.Array(i_ddmaTOffline, kTable).getNumberOfElements(), 5) << "loaded array";
    EXPECT_EQ(loaded.m_online.GetStaticAvailability(), 750) << "loaded online part";
}
