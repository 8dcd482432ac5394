// The processing model's marshal face over the sample device: each member
// through byte buffers answers what the same member answers through
// IDDProcessingModel, over definitions of every kind (a member asked for
// the wrong kind fails alike on both faces), the same steps of reads,
// sessions, transactions, methods, relations and writes give the same
// transcript through both faces, and task memory is given back after every
// call. An online read's value gives its float as a VARIANT on both roads.
#include "core/automation/tests/AutomationTestSupport.h"
#include "core/com/ComProcessingModel.h"
#include "core/com/ObjectBuffer.h"
#include "core/com/TypedBuffer.h"
#include "devices/demo/tests/DemoDeviceModel.h"
#include "devices/demo/testsupport/SampleImageBytes.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/TaskMemory.h"
#include "testsupport/platform/ScriptClient.h"
#include "testsupport/platform/TestClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using demo::EDemoObjectId;

// What one face answered: its HRESULT and the result's typed bytes.
struct SMarshalDemoAnswer {
    // Stays S_OK when a face gives no HRESULT of its own; the tests always overwrite it with the
    // call's result.
    HRESULT hr = S_OK;
    // Empty when the call gave no object; a result that is present is copied here, so the answer
    // owns its bytes after the face's memory is gone.
    std::vector<BYTE> bytes;
    // Defaulted equality compares the HRESULT and then the byte vectors element by element, so two
    // answers match only if both agree on outcome and on every serialized byte.
    bool operator==(const SMarshalDemoAnswer&) const = default;
};

// Serializes `object` into a temporary typed buffer and copies its `nbytes` bytes out before the
// buffer is destroyed. The wrapper face's results are turned into the same typed encoding that the
// marshal face hands back, so the two can be compared byte for byte.
template <typename T>
std::vector<BYTE> TypedBytesOfMarshalDemo(const T& object)
{
    dtm::TypedBuffer<T> buffer(true);
    buffer.Serialize(object);
    return std::vector<BYTE>(buffer.bytes, buffer.bytes + buffer.nbytes);
}

// Binds one ComProcessingModel to the fixture's demo model and a wrapper registry. It then offers
// the same object through its two interfaces, so each comparison asks one object the same question
// twice. `ThroughWrappers` and `ThroughBuffers` turn a definition id into an SMarshalDemoAnswer
// for either face, so a test can set them side by side.
class ProcessingModelMarshalDemoTest : public CDemoDeviceTest<CDemoDeviceModel> {
public:
    // EXPECT_EQ rather than ASSERT_EQ: a failed bind is reported, and the test body still runs and
    // shows the failures that follow from it.
    ProcessingModelMarshalDemoTest() { EXPECT_EQ(m_object->Bind(&m_model, &m_wrappers, nullptr), S_OK); }

    // Both accessors dereference the same `m_object`. Calls made through one face can therefore
    // change state that the other face sees.
    IDDProcessingModel& Automation() { return *m_object.Get(); }
    // The buffer face of the same object; its members take and return serialized blocks instead of
    // interface pointers.
    IDDProcessingModelMarshal& Marshal() { return *m_object.Get(); }

    // The definition-in, object-out member `get` through wrappers.
    template <typename T, typename I, typename Get>
    SMarshalDemoAnswer ThroughWrappers(EDemoObjectId id, Get get)
    {
        // The wrapper face needs an interface pointer. A fresh heap copy of the stored definition
        // is registered in `m_wrappers` and wrapped, so the store's own definition is never handed
        // out.
        const plat::CComPtr<ICDDDefinition> definition =
            WrapFresh<ICDDDefinition>(m_wrappers, new CDDDefinition(Def(id)));
        plat::CComPtr<I> result;
        // The HRESULT is kept whatever it is; bytes start empty and are filled only below.
        SMarshalDemoAnswer answer{get(Automation(), definition.Get(), result.Out()), {}};
        // A failed call, or a successful one that gave a null object, leaves `bytes` empty. The
        // getter test reads that empty-on-success case as "the buffer face must answer E_FAIL".
        if (SUCCEEDED(answer.hr) && result)
            answer.bytes = TypedBytesOfMarshalDemo<T>(*Unwrap(result.Get()));
        return answer;
    }

    // The same member through buffers; the result block is the caller's.
    template <typename Call>
    SMarshalDemoAnswer ThroughBuffers(EDemoObjectId id, Call call)
    {
        // The definition goes to the buffer face in the same typed encoding that
        // `TypedBytesOfMarshalDemo` produces for results.
        dtm::TypedBuffer<CDDDefinition> definition(true);
        definition.Serialize(Def(id));
        // Count 0 and a null pointer mean that a member which sets no result leaves the answer's
        // bytes empty.
        LONG count = 0;
        BYTE* bytes = nullptr;
        // The callee allocates the result block in task memory and reports its length in `count`.
        // The caller owns that block from this point on.
        SMarshalDemoAnswer answer{call(Marshal(), definition.nbytes, definition.bytes, &count, &bytes), {}};
        // Only a block that was actually set is copied; `count` bounds the copy.
        if (bytes)
            answer.bytes.assign(bytes, bytes + count);
        // CoTaskMemFree ignores a null pointer, so this is correct whether or not a block came
        // back. Freeing here keeps the live-block count at its baseline after each call.
        CoTaskMemFree(bytes);
        return answer;
    }

protected:
    // Every wrapper made by the tests and by the bound object is registered here; the scripted
    // roads share it too.
    CObjectRegistry m_wrappers;
    // Created by the default member initializer, which runs before the constructor body. The
    // object therefore exists when the constructor binds it.
    plat::CComPtr<ComProcessingModel> m_object = plat::CreateComObject<ComProcessingModel>();
};

using MarshalDemoFace = std::function<SMarshalDemoAnswer(ProcessingModelMarshalDemoTest&, EDemoObjectId)>;

// One row of the getter grid: a printable member name for failure messages, and two callables that
// ask that member about a definition id through each face.
struct SMarshalDemoGetterCase {
    const char* member;
    MarshalDemoFace throughWrappers;
    MarshalDemoFace throughBuffers;
};

} // namespace

// Builds one row. `#Member` becomes the printable name. The first lambda calls `AutomationMember`
// on the wrapper face, with `Interface` as the result pointer type and `Class` as the type
// serialized for comparison. The second calls `Member` on the buffer face with the same
// definition. Both use offline access. The lambdas capture nothing, so they convert to
// std::function.
#define MARSHAL_DEMO_GETTER(Member, AutomationMember, Interface, Class)                                          \
    SMarshalDemoGetterCase                                                                                       \
    {                                                                                                            \
        #Member,                                                                                                 \
            [](ProcessingModelMarshalDemoTest& test, EDemoObjectId id) {                                         \
                return test.ThroughWrappers<Class, Interface>(                                                   \
                    id, [](IDDProcessingModel& model, ICDDDefinition* definition, Interface** result) {          \
                        return model.AutomationMember(i_ddmaTOffline, definition, result);                       \
                    });                                                                                          \
            },                                                                                                   \
            [](ProcessingModelMarshalDemoTest& test, EDemoObjectId id) {                                         \
                return test.ThroughBuffers(id, [](IDDProcessingModelMarshal& model, LONG count, BYTE* definition, \
                                                  LONG* resultBytes, BYTE** result) {                            \
                    return model.Member(i_ddmaTOffline, count, definition, resultBytes, result);                 \
                });                                                                                              \
            }                                                                                                    \
    }

// Crosses every typed getter with every listed definition. For each pair it checks that the buffer
// face gives the same bytes and the same HRESULT, except that a successful null on the wrapper
// face is expected to be E_FAIL through buffers. Task memory must be back to its baseline after
// each pair.
TEST_F(ProcessingModelMarshalDemoTest, EveryTypedGetterThroughBuffersAnswersAsThroughWrappers)
{
    // Nineteen getters. SafeCommand shares Command's interface and class, and ReadVariableValue
    // returns a CDDCommonVariant rather than a definition-shaped object.
    const std::vector<SMarshalDemoGetterCase> cases = {
        MARSHAL_DEMO_GETTER(Array, get_Array, ICDDArray, CDDArray),
        MARSHAL_DEMO_GETTER(Block, get_Block, ICDDBlock, CDDBlock),
        MARSHAL_DEMO_GETTER(Collection, get_Collection, ICDDCollection, CDDCollection),
        MARSHAL_DEMO_GETTER(Connection, get_Connection, ICDDConnection, CDDConnection),
        MARSHAL_DEMO_GETTER(Command, get_Command, ICDDCommand, CDDCommand),
        MARSHAL_DEMO_GETTER(SafeCommand, get_SafeCommand, ICDDCommand, CDDCommand),
        MARSHAL_DEMO_GETTER(Domain, get_Domain, ICDDDomain, CDDDomain),
        MARSHAL_DEMO_GETTER(EditDisplay, get_EditDisplay, ICDDEditDisplay, CDDEditDisplay),
        MARSHAL_DEMO_GETTER(ItemArray, get_ItemArray, ICDDItemArray, CDDItemArray),
        MARSHAL_DEMO_GETTER(Menu, get_Menu, ICDDMenu, CDDMenu),
        MARSHAL_DEMO_GETTER(Method, get_Method, ICDDMethod, CDDMethod),
        MARSHAL_DEMO_GETTER(Program, get_Program, ICDDProgram, CDDProgram),
        MARSHAL_DEMO_GETTER(Record, get_Record, ICDDRecord, CDDRecord),
        MARSHAL_DEMO_GETTER(Refresh, get_Refresh, ICDDRefresh, CDDRefresh),
        MARSHAL_DEMO_GETTER(Unit, get_Unit, ICDDUnit, CDDUnit),
        MARSHAL_DEMO_GETTER(Variable, get_Variable, ICDDVariable, CDDVariable),
        MARSHAL_DEMO_GETTER(ReadVariableValue, ReadVariableValue, ICDDCommonVariant, CDDCommonVariant),
        MARSHAL_DEMO_GETTER(VariableList, get_VariableList, ICDDVariableList, CDDVariableList),
        MARSHAL_DEMO_GETTER(WriteAsOne, get_WriteAsOne, ICDDWriteAsOne, CDDWriteAsOne),
    };
    // Fifteen definitions; with nineteen getters the grid asks 285 questions, and every one is
    // checked.
    const std::vector<EDemoObjectId> definitions = {
        demo::kTagDesc,         demo::kAiOutScale,      demo::kPhysicalBlock,   demo::kPrimaryValueCollection,
        demo::kIdentificationList, demo::kFirmwareDomain, demo::kSelfTestProgram, demo::kRefreshAiOut,
        demo::kUnitPrimaryValue, demo::kZeroPointAdjustment, demo::kCalibrationDisplay, demo::kAiOutScaleGroup,
        demo::kDeviceMenu,      demo::kDpv1Connection, demo::kPaResponseCodes,
    };
    // Baseline for the leak checks inside the loop; any block still held after a pair shows up as
    // a difference here.
    const long blocksBefore = plat::LiveTaskMemoryBlocks();
    // Counts pairs where the buffer face gave bytes, so that a grid in which every call fails
    // cannot pass quietly.
    int answered = 0;
    for (const SMarshalDemoGetterCase& c : cases) {
        for (const EDemoObjectId id : definitions) {
            const SMarshalDemoAnswer wrapped = c.throughWrappers(*this, id);
            const SMarshalDemoAnswer marshalled = c.throughBuffers(*this, id);
            // Expected HRESULT: a wrapper success with empty bytes maps to E_FAIL, and anything
            // else must match exactly. For example, S_OK with an object expects S_OK, S_OK with a
            // null expects E_FAIL, and E_FAIL expects E_FAIL.
            EXPECT_EQ(marshalled.hr, SUCCEEDED(wrapped.hr) && wrapped.bytes.empty() ? E_FAIL : wrapped.hr)
                << c.member << " of object " << id << " (a typed null fails through buffers)";
            // Because failures and nulls give no bytes on either side, this also requires the
            // buffer face to return no block when it fails.
            EXPECT_EQ(marshalled.bytes, wrapped.bytes) << c.member << " of object " << id;
            // A pair counts only when the buffer face returned a non-empty block.
            if (!marshalled.bytes.empty())
                ++answered;
            // Checked per pair, so a leak is reported against the exact member and object that
            // caused it.
            EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocksBefore) << c.member << " of object " << id;
        }
    }
    // At least 12 of the 285 pairs must have returned an object; otherwise the byte comparisons
    // above would prove little.
    EXPECT_GE(answered, 12) << "most getters found an object of their kind";
}

// A collection's member is the member's object as the store holds it,
// through either face; a name the collection lacks fails on both.
TEST_F(ProcessingModelMarshalDemoTest, ACollectionMemberIsFoundInTheCollectionTheStoreHolds)
{
    // The wrapper face receives the collection definition as a fresh wrapped copy.
    const plat::CComPtr<ICDDDefinition> collection =
        WrapFresh<ICDDDefinition>(m_wrappers, new CDDDefinition(Def(demo::kPrimaryValueCollection)));
    // The same definition, serialized once and reused for every name in the cases below.
    dtm::TypedBuffer<CDDDefinition> buffer(true);
    buffer.Serialize(Def(demo::kPrimaryValueCollection));
    // Each case pairs an identifier with the definition id expected for the member; id 0 marks a
    // name that the collection should not contain.
    const struct {
        const char16_t* ident;
        std::int32_t id;
    } cases[] = {{u"VALUE", demo::kPrimaryValue}, {u"UNIT", demo::kPrimaryValueUnit}, {u"NONE", 0}};
    for (const auto& c : cases) {
        // The identifier is converted to UTF-8 for the trace, so every failure in this iteration
        // names its case.
        SCOPED_TRACE(plat::Utf16ToUtf8(c.ident));
        // One BSTR serves both faces, so they are given exactly the same name.
        const plat::CBstr ident(c.ident);
        plat::CComPtr<ICDDObject> member;
        const HRESULT found = Automation().get_CollectionMember(i_ddmaTOffline, collection.Get(), ident.Get(),
                                                                member.Out());
        LONG count = 0;
        BYTE* bytes = nullptr;
        // The buffer face returns the member as a pointer-framed block, not a typed one, so it is
        // rebuilt with BufferToObject below.
        const HRESULT marshalled = Marshal().CollectionMember(i_ddmaTOffline, buffer.nbytes, buffer.bytes, ident.Get(),
                                                              &count, &bytes);
        // Rebuilt only when a block came back; otherwise an empty CDDObjectPtr stands in.
        const CDDObjectPtr rebuilt = bytes ? dtm::BufferToObject(count, bytes, true) : CDDObjectPtr();
        // A missing name must fail with exactly E_FAIL on both faces. Nothing else is checked for
        // it.
        if (c.id == 0) {
            EXPECT_EQ(found, E_FAIL) << "wrapper face";
            EXPECT_EQ(marshalled, E_FAIL) << "marshal face";
            continue;
        }
        // ASSERT rather than EXPECT: the lines that follow dereference the member, so a failure
        // here must stop the iteration's checks.
        ASSERT_EQ(found, S_OK) << "wrapper face";
        ASSERT_NE(member.Get(), nullptr) << "wrapper face";
        // The unwrapped member's definition id must equal the id the store holds for that member.
        // For example, VALUE must be the primary value's definition.
        EXPECT_EQ(Unwrap(member.Get())->getDefinitionID(), c.id) << "wrapper face";
        ASSERT_EQ(marshalled, S_OK) << "marshal face";
        // The rebuilt object must exist before its definition id is read on the next line.
        ASSERT_NE(rebuilt.getcPtr(), nullptr) << "marshal face";
        EXPECT_EQ(rebuilt.getcPtr()->getDefinitionID(), c.id) << "marshal face";
    }
}

// Compares the three validity queries on both faces for three definitions, then drives a menu
// session through buffers alone. It checks that the only task-memory block still live at the end
// is the menu definition's.
TEST_F(ProcessingModelMarshalDemoTest, ValiditiesAndAMenuSessionAnswerAsThroughWrappers)
{
    // Taken before any buffer is made; the final check allows exactly one extra block above it.
    const long blocksBefore = plat::LiveTaskMemoryBlocks();
    // A variable, a menu and a method definition: each validity query meets one definition of its
    // own kind and two of other kinds.
    for (const EDemoObjectId id : {demo::kTagDesc, demo::kDeviceMenu, demo::kZeroPointAdjustment}) {
        // Serialized per iteration; this buffer is destroyed at the end of each pass, so its block
        // does not count at the final check.
        dtm::TypedBuffer<CDDDefinition> definition(true);
        definition.Serialize(Def(id));
        const plat::CComPtr<ICDDDefinition> wrapped = WrapFresh<ICDDDefinition>(m_wrappers, new CDDDefinition(Def(id)));
        // Both outputs start at 3, which is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0). A
        // face that never writes its output is therefore caught when only the other one does.
        VARIANT_BOOL viaWrapper = static_cast<VARIANT_BOOL>(3);
        VARIANT_BOOL viaBuffer = static_cast<VARIANT_BOOL>(3);
        // The HRESULTs of the two faces are compared directly. The outputs are compared on the
        // next line, so both the outcome and the value must agree.
        EXPECT_EQ(Automation().get_VariableValidity(i_ddmaTOffline, wrapped.Get(), &viaWrapper),
                  Marshal().VariableValidity(i_ddmaTOffline, definition.nbytes, definition.bytes, &viaBuffer))
            << "VariableValidity of " << id;
        EXPECT_EQ(viaBuffer, viaWrapper) << "VariableValidity of " << id;
        // The same output variables are reused. If neither face writes this time, both keep the
        // previous query's answer and still compare equal.
        EXPECT_EQ(Automation().get_MenuValidity(i_ddmaTOffline, wrapped.Get(), &viaWrapper),
                  Marshal().MenuValidity(i_ddmaTOffline, definition.nbytes, definition.bytes, &viaBuffer))
            << "MenuValidity of " << id;
        EXPECT_EQ(viaBuffer, viaWrapper) << "MenuValidity of " << id;
        EXPECT_EQ(Automation().get_MethodValidity(i_ddmaTOffline, wrapped.Get(), &viaWrapper),
                  Marshal().MethodValidity(i_ddmaTOffline, definition.nbytes, definition.bytes, &viaBuffer))
            << "MethodValidity of " << id;
        EXPECT_EQ(viaBuffer, viaWrapper) << "MethodValidity of " << id;
    }

    // A separate buffer for the session, kept alive to the end of the test; it is the one block
    // that the final check allows.
    dtm::TypedBuffer<CDDDefinition> menuDefinition(true);
    menuDefinition.Serialize(Def(demo::kDeviceMenu));
    LONG count = 0;
    BYTE* bytes = nullptr;
    // StartMenu returns the session's menu object as a task-memory block. The later calls take
    // that block as input, so it must stay alive until the menu objects have been left.
    ASSERT_EQ(Marshal().StartMenu(i_ddmaTOffline, menuDefinition.nbytes, menuDefinition.bytes, &count, &bytes), S_OK);
    ASSERT_NE(bytes, nullptr);
    VARIANT_BOOL entered = VARIANT_FALSE;
    // Entry 0 of the started menu, passed as the block StartMenu returned.
    EXPECT_EQ(Marshal().EnterMenuObject(i_ddmaTOffline, count, bytes, 0, &entered), S_OK) << "the started menu";
    VARIANT_BOOL left = VARIANT_FALSE;
    // Leaving entry 0 uses the same block, so it must not be freed before this call.
    EXPECT_EQ(Marshal().ExitMenuObject(i_ddmaTOffline, count, bytes, 0, &left), S_OK);
    // Freed only after the last call that reads it. After this point the count is back to the
    // baseline plus the definition buffer.
    CoTaskMemFree(bytes);
    VARIANT_BOOL exited = VARIANT_FALSE;
    // ExitMenu identifies the session by its definition, not by the session block that was just
    // freed.
    EXPECT_EQ(Marshal().ExitMenu(i_ddmaTOffline, menuDefinition.nbytes, menuDefinition.bytes, &exited), S_OK);
    // At this point the loop's buffers and the session block have all been freed, and
    // `menuDefinition` is still in scope, so the expected count is the baseline plus one.
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocksBefore + 1) << "only the definition's block lives";
}

namespace {

// One line per step: the HRESULT and what the step answered.
using MarshalDemoTranscript = std::vector<std::string>;

// Renders a step as the HRESULT in eight upper-case hex digits, a space, then the answer. For
// example, E_FAIL with an empty answer gives "80004005 " and S_OK with "12" gives "00000000 12".
// Sixteen chars hold the eight digits and the terminator.
std::string MarshalDemoStep(HRESULT hr, const std::string& answer)
{
    char code[16];
    // Casting to unsigned prints a failing HRESULT as its bit pattern rather than as a negative
    // number.
    std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(hr));
    return std::string(code) + " " + answer;
}

// Upper-case hex, two digits per byte: {0x0A, 0xFF} gives "0AFF". A null pointer gives "" whatever
// the count is, and a count of zero or less gives "" as well.
std::string MarshalDemoHex(const BYTE* bytes, LONG count)
{
    std::string text;
    // Two digits plus the terminator snprintf writes.
    char digits[3];
    for (LONG i = 0; bytes && i < count; ++i) {
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        text += digits;
    }
    return text;
}

// A result block received through the marshal face, freed with the holder.
struct SMarshalDemoBlock {
    // Owns a result block from the buffer face. Copying is deleted, so each block has exactly one
    // holder and is freed exactly once.
    SMarshalDemoBlock() = default;
    SMarshalDemoBlock(const SMarshalDemoBlock&) = delete;
    SMarshalDemoBlock& operator=(const SMarshalDemoBlock&) = delete;
    // A holder whose call returned nothing still holds null, and freeing null does nothing.
    ~SMarshalDemoBlock() { CoTaskMemFree(bytes); }

    // Renders the call's HRESULT together with the block as hex. A missing block renders as an
    // empty answer, which is what TypedStep gives for a null on the wrapper side.
    std::string Step(HRESULT hr) const { return MarshalDemoStep(hr, MarshalDemoHex(bytes, count)); }

    // Passed by address as the out-parameters of a marshal call; the callee sets the pair.
    LONG count = 0;
    BYTE* bytes = nullptr;
};

// The pointer-framed argument buffer of an object, freed with the holder.
struct SMarshalDemoFramed {
    // ObjectToBuffer frames the object into a task-memory block owned by this holder. The tests
    // also pass nullptr here, to build the argument that stands for "no object".
    explicit SMarshalDemoFramed(CDDObject* object) { dtm::ObjectToBuffer(object, &count, &bytes); }
    SMarshalDemoFramed(const SMarshalDemoFramed&) = delete;
    SMarshalDemoFramed& operator=(const SMarshalDemoFramed&) = delete;
    // Frees the framed block when the holder leaves scope, so argument buffers do not remain in
    // the live-block count.
    ~SMarshalDemoFramed() { CoTaskMemFree(bytes); }

    LONG count = 0;
    BYTE* bytes = nullptr;
};

// One instance of the sample device over a simulated device of its own,
// with the processing model's automation object bound to it.
struct SMarshalDemoRoad {
    // Loads the demo library, sets the FDT state to online, then binds the road's own automation
    // object to this session's model. Each road therefore reads and writes its own stores and its
    // own simulated device.
    explicit SMarshalDemoRoad(CObjectRegistry& wrappers)
    {
        session.LoadDeviceLibrary("demo");
        session.SetFDTState(i_enFDTOnline);
        // The shared registry is passed in, so wrappers made on either road live in the fixture's
        // single CObjectRegistry.
        EXPECT_EQ(object->Bind(&session.Model(), &wrappers, nullptr), S_OK);
    }

    IDDProcessingModel& Automation() { return *object.Get(); }
    IDDProcessingModelMarshal& Marshal() { return *object.Get(); }
    // Definitions are always copied out of the online store, whichever access a step uses.
    CDDDefinition Def(EDemoObjectId id) { return *session.Online().GetDefinitionById(id); }
    // Reads the stored object for a definition from the online store for i_ddmaTOnline and from
    // the offline store for any other access. It returns the object only when it is a variable.
    std::unique_ptr<CDDVariable> Stored(EDemoObjectId id, i_enumDDAccessType access)
    {
        CDataStore& store = access == i_ddmaTOnline ? session.Online() : session.Offline();
        // The read returns an owned object; it is released below only when it is handed on.
        std::unique_ptr<CDDObject> read = store.ReadObject(Def(id));
        CDDVariable* variable = read ? read->CastToVariable() : nullptr;
        // On a successful cast, ownership moves from `read` to the returned pointer. Otherwise
        // `read` still owns the object, deletes it on return, and the result is null.
        if (variable)
            read.release();
        return std::unique_ptr<CDDVariable>(variable);
    }

    // The recorders and the device are declared before `session`, which keeps their addresses.
    // Members are destroyed in reverse order, so the session is destroyed before anything it
    // points to.
    CRecordingCoreGUI gui;
    CRecordingCoreTracer tracer;
    CRecordingErrorHandler errors;
    CSimulatedDevice device;
    // The session is wired to this road's recorders and device and gets its own CDemoDeviceModel,
    // so the two roads share no device state.
    CDeviceSession session{{.gui = &gui, .tracer = &tracer, .errorHandler = &errors, .communication = &device},
                           std::make_unique<CDemoDeviceModel>()};
    // Declared after `session`, so the bound object is destroyed before the session whose model it
    // uses.
    plat::CComPtr<ComProcessingModel> object = plat::CreateComObject<ComProcessingModel>();
};

// Runs one script through the wrapper face on one road and through the buffer face on another, and
// compares the two transcripts line by line. `Road()` points a script's calls at the road being
// run. The Wrapped* and *Step helpers render wrapper results in the same text as
// SMarshalDemoBlock::Step renders buffer results.
class ProcessingModelMarshalDemoScriptTest : public ProcessingModelMarshalDemoTest {
protected:
    using Script = std::function<MarshalDemoTranscript()>;

    // Runs the same steps through the wrappers on one device instance and
    // through buffers on another, each from the same state on a virtual
    // clock started anew, and compares their transcripts; task memory is
    // back after each run.
    void ExpectSameTranscripts(const char* label, const Script& throughWrappers, const Script& throughBuffers)
    {
        // One baseline serves both runs, so each run must give back everything it allocated before
        // the next starts.
        const long blocks = plat::LiveTaskMemoryBlocks();
        // The wrapper run goes first; the buffer run starts from its own road, which the wrapper
        // run never touched.
        const MarshalDemoTranscript wrapped = RunOn(m_wrapperRoad, throughWrappers);
        EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks) << label << " through wrappers";
        const MarshalDemoTranscript marshalled = RunOn(m_bufferRoad, throughBuffers);
        EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks) << label << " through buffers";
        // ASSERT so that the loop below never indexes past the shorter transcript.
        ASSERT_EQ(marshalled.size(), wrapped.size()) << label;
        for (std::size_t step = 0; step < wrapped.size(); ++step)
            EXPECT_EQ(marshalled[step], wrapped[step]) << label << ", step " << step;
        // Two empty transcripts would match trivially, so at least one step is required.
        EXPECT_FALSE(wrapped.empty()) << label;
    }

    // The device instance the steps run on.
    SMarshalDemoRoad& Road() { return *m_road; }

    // The same bytes in both simulated devices.
    void PutImage(std::int32_t slot, std::int32_t index, const CDeviceImage::CBytes& bytes)
    {
        // The image is written into both devices before either run, so both roads start reading
        // from the same data.
        for (SMarshalDemoRoad* road : {&m_wrapperRoad, &m_bufferRoad})
            road->device.Image().Put(slot, index, bytes);
    }

    // ---- through the wrappers --------------------------------------------

    plat::CComPtr<ICDDDefinition> WrappedDef(EDemoObjectId id)
    {
        // Copies the definition from the current road's online store and wraps the copy in the
        // shared registry.
        return WrapFresh<ICDDDefinition>(m_wrappers, new CDDDefinition(Road().Def(id)));
    }
    template <typename I, typename T>
    plat::CComPtr<I> WrappedCopy(const T& object)
    {
        // Wraps a heap copy, so the caller's object and any stored object stay untouched by what
        // the wrapper face does.
        return WrapFresh<I>(m_wrappers, new T(object));
    }
    // A typed result as its bytes; a null one is what the marshal face
    // answers for it, E_FAIL without bytes.
    template <typename T, typename I>
    static std::string TypedStep(HRESULT hr, const plat::CComPtr<I>& result)
    {
        // A successful null is written as E_FAIL with no bytes, which is how the buffer face
        // reports the same case. The two transcript lines can then be compared verbatim.
        if (SUCCEEDED(hr) && !result)
            return MarshalDemoStep(E_FAIL, "");
        // A failure without a result records only its HRESULT.
        if (!result)
            return MarshalDemoStep(hr, "");
        // Any returned object is serialized as `T`, matching the typed block the buffer face
        // returns for the same member.
        const std::vector<BYTE> bytes = TypedBytesOfMarshalDemo<T>(*Unwrap(result.Get()));
        return MarshalDemoStep(hr, MarshalDemoHex(bytes.data(), static_cast<LONG>(bytes.size())));
    }
    // A member getter's result, pointer-framed (null: the buffer without object).
    static std::string FramedStep(HRESULT hr, const plat::CComPtr<ICDDObject>& result)
    {
        // A failed getter records only its HRESULT. Otherwise the result, null included, is framed
        // the way the buffer face frames member results.
        if (FAILED(hr))
            return MarshalDemoStep(hr, "");
        const SMarshalDemoFramed framed(Unwrap(result.Get()));
        return MarshalDemoStep(hr, MarshalDemoHex(framed.bytes, framed.count));
    }
    // The value is printed in decimal. For example, S_OK with VARIANT_TRUE gives "00000000 -1".
    static std::string ScalarStep(HRESULT hr, long value) { return MarshalDemoStep(hr, std::to_string(value)); }

    // ---- through buffers -------------------------------------------------

    std::unique_ptr<dtm::TypedBuffer<CDDDefinition>> DefBuffer(EDemoObjectId id)
    {
        // A copy taken from the current road, so each road serializes its own store's definition.
        const CDDDefinition definition = Road().Def(id);
        // The returned unique_ptr owns the typed buffer and its block, which are released when the
        // script's local variable goes out of scope.
        return dtm::NewTypedBuffer(&definition);
    }

    // Each call's answer and the user messages it raised.
    MarshalDemoTranscript RequestSteps(const std::vector<std::function<HRESULT(i_enumDDBuiltinResponses*)>>& calls)
    {
        // One line per call: the HRESULT, the response as an integer, then "messages" and how many
        // ShowUserMessage calls that one call added on this road.
        MarshalDemoTranscript steps;
        for (const auto& call : calls) {
            // Counted before each call, so only the messages raised by this call are recorded.
            const std::size_t messages = Road().gui.Count("ShowUserMessage");
            // Preset to i_BI_ERROR on both faces, so a call that leaves the response unset shows
            // the same value in both transcripts.
            i_enumDDBuiltinResponses response = i_BI_ERROR;
            const HRESULT hr = call(&response);
            steps.push_back(ScalarStep(hr, response) + " messages "
                            + std::to_string(Road().gui.Count("ShowUserMessage") - messages));
        }
        return steps;
    }

    // The item the sessions execute: a stored variable.
    std::unique_ptr<CDDVariable> Item(EDemoObjectId id) { return Road().Stored(id, i_ddmaTOffline); }

private:
    // Points Road() at the given road for the length of the script, runs it under a fresh virtual
    // clock, then restores the wrapper road. Code outside a run, such as test bodies and setup,
    // therefore always addresses the wrapper road.
    MarshalDemoTranscript RunOn(SMarshalDemoRoad& road, const Script& script)
    {
        // A local clock that lives for exactly one run, so both scripts see the same time sequence
        // from their first step.
        const CTestClock<> clock;
        m_road = &road;
        MarshalDemoTranscript transcript = script();
        // Restored after every run, which leaves the buffer road reachable only from inside a run.
        m_road = &m_wrapperRoad;
        return transcript;
    }

    // Both instances load on the same virtual time.
    CTestClock<> m_loadClock;
    // `m_wrappers` belongs to the base fixture, which is constructed before these members, so the
    // reference is valid while the roads load and bind.
    SMarshalDemoRoad m_wrapperRoad{m_wrappers};
    SMarshalDemoRoad m_bufferRoad{m_wrappers};
    // The wrapper road is the default, so tests that call Road() directly use it.
    SMarshalDemoRoad* m_road = &m_wrapperRoad;
};

} // namespace

// Online variable reads, an asynchronous read, an array read and an offline array write, then
// three elements of the offline array. The same sequence runs on each face.
TEST_F(ProcessingModelMarshalDemoScriptTest, ReadsOfVariablesAndArraysAnswerAlike)
{
    // Both devices receive the same image bytes before either run, so the online reads below
    // return the same data on both roads.
    PutImage(2, 25, sampleimage::kFloat1500);
    ExpectSameTranscripts(
        "online reads",
        [this]() {
            MarshalDemoTranscript steps;
            const auto limit = WrappedDef(demo::kSensorHiLim);
            plat::CComPtr<ICDDVariable> variable;
            // The online read goes to the road's simulated device. Its result is rendered as
            // CDDVariable bytes, matching the typed block ReadVariable returns through buffers.
            HRESULT hr = Road().Automation().ReadVariable(i_ddmaTOnline, limit.Get(), variable.Out());
            steps.push_back(TypedStep<CDDVariable>(hr, variable));
            plat::CComPtr<ICDDCommonVariant> value;
            hr = Road().Automation().ReadVariableValue(i_ddmaTOnline, limit.Get(), value.Out());
            steps.push_back(TypedStep<CDDCommonVariant>(hr, value));
            i_enumDDBuiltinResponses response = i_BI_ERROR;
            // Only the HRESULT and the response are recorded; the response was preset to
            // i_BI_ERROR.
            hr = Road().Automation().AsyncReadVariable(i_ddmaTOnline, limit.Get(), &response);
            steps.push_back(ScalarStep(hr, response));
            const auto scale = WrappedDef(demo::kAiPvScale);
            plat::CComPtr<ICDDArray> array;
            // `get_ReadArray` is the wrapper counterpart of the buffer face's `ReadArray`.
            hr = Road().Automation().get_ReadArray(i_ddmaTOnline, scale.Get(), array.Out());
            steps.push_back(TypedStep<CDDArray>(hr, array));
            hr = Road().Automation().AsyncReadARRAY(i_ddmaTOnline, scale.Get(), &response);
            steps.push_back(ScalarStep(hr, response));
            // The write uses offline access on the array definition; its response is recorded.
            hr = Road().Automation().WriteArray(i_ddmaTOffline, scale.Get(), &response);
            steps.push_back(ScalarStep(hr, response));
            plat::CComPtr<ICDDArray> offline;
            // The HRESULT of this getter is not recorded. The array is needed only as the input
            // for the element reads below.
            hr = Road().Automation().get_Array(i_ddmaTOffline, scale.Get(), offline.Out());
            // Indices 0, 1 and 7 each give a step, whatever the array's length, so both faces must
            // agree on every one, including any failure.
            for (LONG index : {0, 1, 7}) {
                plat::CComPtr<ICDDCommonVariant> element;
                hr = Road().Automation().get_ArrayElement(i_ddmaTOffline, offline.Get(), index, element.Out());
                steps.push_back(TypedStep<CDDCommonVariant>(hr, element));
            }
            return steps;
        },
        [this]() {
            MarshalDemoTranscript steps;
            // Each definition is serialized from the buffer road's own store.
            const auto limit = DefBuffer(demo::kSensorHiLim);
            {
                // The block is scoped to this step, so it is freed before the next call.
                SMarshalDemoBlock variable;
                const HRESULT hr = Road().Marshal().ReadVariable(i_ddmaTOnline, limit->nbytes, limit->bytes,
                                                                 &variable.count, &variable.bytes);
                steps.push_back(variable.Step(hr));
            }
            {
                SMarshalDemoBlock value;
                const HRESULT hr = Road().Marshal().ReadVariableValue(i_ddmaTOnline, limit->nbytes, limit->bytes,
                                                                      &value.count, &value.bytes);
                steps.push_back(value.Step(hr));
            }
            i_enumDDBuiltinResponses response = i_BI_ERROR;
            HRESULT hr = Road().Marshal().AsyncReadVariable(i_ddmaTOnline, limit->nbytes, limit->bytes, &response);
            steps.push_back(ScalarStep(hr, response));
            const auto scale = DefBuffer(demo::kAiPvScale);
            {
                SMarshalDemoBlock array;
                hr = Road().Marshal().ReadArray(i_ddmaTOnline, scale->nbytes, scale->bytes, &array.count, &array.bytes);
                steps.push_back(array.Step(hr));
            }
            hr = Road().Marshal().AsyncReadARRAY(i_ddmaTOnline, scale->nbytes, scale->bytes, &response);
            steps.push_back(ScalarStep(hr, response));
            hr = Road().Marshal().WriteArray(i_ddmaTOffline, scale->nbytes, scale->bytes, &response);
            steps.push_back(ScalarStep(hr, response));
            // Kept alive through the loop below, because every element read takes this array block
            // as its input.
            SMarshalDemoBlock offline;
            hr = Road().Marshal().Array(i_ddmaTOffline, scale->nbytes, scale->bytes, &offline.count, &offline.bytes);
            for (LONG index : {0, 1, 7}) {
                SMarshalDemoBlock element;
                // The buffer face takes the array as the block the `Array` member returned, plus
                // the index.
                hr = Road().Marshal().ArrayElement(i_ddmaTOffline, offline.count, offline.bytes, index, &element.count,
                                                   &element.bytes);
                steps.push_back(element.Step(hr));
            }
            return steps;
        });
}

// Each session started, its first item entered, executed and left, the
// session ended: the same answers and the same session objects.
TEST_F(ProcessingModelMarshalDemoScriptTest, EditDisplayRecordWriteAsOneAndMenuSessionsAnswerAlike)
{
// For one session kind: start it from a definition, enter object 0, execute a stored variable in
// it, leave object 0, then make the session's own exit call. `ExitCall` is spliced in after
// `Road().Automation().` or `Road().Marshal().` so it can use the lambda's `definition` and `ok`.
// The wrapper side renders the started session as typed bytes; the buffer side renders its block.
#define MARSHAL_DEMO_SESSION(Session, Interface, Class, SessionId, ItemId, ExitCall, MarshalExitCall)                  \
    ExpectSameTranscripts(                                                                                             \
        #Session " session",                                                                                           \
        [this]() {                                                                                                     \
            MarshalDemoTranscript steps;                                                                               \
            const auto definition = WrappedDef(SessionId);                                                             \
            plat::CComPtr<Interface> session;                                                                          \
            HRESULT hr = Road().Automation().Start##Session(i_ddmaTOffline, definition.Get(), session.Out());          \
            steps.push_back(TypedStep<Class>(hr, session));                                                            \
            VARIANT_BOOL ok = static_cast<VARIANT_BOOL>(7);                                                            \
            hr = Road().Automation().Enter##Session##Object(i_ddmaTOffline, session.Get(), 0, &ok);                    \
            steps.push_back(ScalarStep(hr, ok));                                                                       \
            const auto item = WrappedCopy<ICDDVariable>(*Item(ItemId));                                                \
            hr = Road().Automation().Execute##Session##Object(i_ddmaTOffline, session.Get(),                           \
                                                              reinterpret_cast<ICDDObject*>(item.Get()), 0, &ok);      \
            steps.push_back(ScalarStep(hr, ok));                                                                       \
            hr = Road().Automation().Exit##Session##Object(i_ddmaTOffline, session.Get(), 0, &ok);                     \
            steps.push_back(ScalarStep(hr, ok));                                                                       \
            hr = Road().Automation().ExitCall;                                                                         \
            steps.push_back(ScalarStep(hr, ok));                                                                       \
            return steps;                                                                                              \
        },                                                                                                             \
        [this]() {                                                                                                     \
            MarshalDemoTranscript steps;                                                                               \
            const auto definition = DefBuffer(SessionId);                                                              \
            SMarshalDemoBlock session;                                                                                 \
            HRESULT hr = Road().Marshal().Start##Session(i_ddmaTOffline, definition->nbytes, definition->bytes,        \
                                                         &session.count, &session.bytes);                              \
            steps.push_back(session.Step(hr));                                                                         \
            VARIANT_BOOL ok = static_cast<VARIANT_BOOL>(7);                                                            \
            hr = Road().Marshal().Enter##Session##Object(i_ddmaTOffline, session.count, session.bytes, 0, &ok);        \
            steps.push_back(ScalarStep(hr, ok));                                                                       \
            const std::unique_ptr<CDDVariable> stored = Item(ItemId);                                                  \
            const SMarshalDemoFramed item(stored.get());                                                               \
            hr = Road().Marshal().Execute##Session##Object(i_ddmaTOffline, session.count, session.bytes, item.count,   \
                                                           item.bytes, 0, &ok);                                        \
            steps.push_back(ScalarStep(hr, ok));                                                                       \
            hr = Road().Marshal().Exit##Session##Object(i_ddmaTOffline, session.count, session.bytes, 0, &ok);         \
            steps.push_back(ScalarStep(hr, ok));                                                                       \
            hr = Road().Marshal().MarshalExitCall;                                                                     \
            steps.push_back(ScalarStep(hr, ok));                                                                       \
            return steps;                                                                                              \
        })

    // Each session is given its own definition and a stored variable to execute. Each expansion is
    // a separate pair of runs with its own leak check.
    MARSHAL_DEMO_SESSION(EditDisplay, ICDDEditDisplay, CDDEditDisplay, demo::kCalibrationDisplay, demo::kCalPointLo,
                         ExitEditDisplay(i_ddmaTOffline, definition.Get(), VARIANT_FALSE, &ok),
                         ExitEditDisplay(i_ddmaTOffline, definition->nbytes, definition->bytes, VARIANT_FALSE, &ok));
    // The record session works on the scale record and executes one of its stored members.
    MARSHAL_DEMO_SESSION(Record, ICDDRecord, CDDRecord, demo::kAiOutScale, demo::kAiOutScaleEu100,
                         ExitRecord(i_ddmaTOffline, definition.Get(), &ok),
                         ExitRecord(i_ddmaTOffline, definition->nbytes, definition->bytes, &ok));
    // The write-as-one session gets a group definition and a stored variable to execute.
    MARSHAL_DEMO_SESSION(WriteAsOne, ICDDWriteAsOne, CDDWriteAsOne, demo::kAiOutScaleGroup, demo::kAiOutScaleEu0,
                         ExitWriteAsOne(i_ddmaTOffline, definition.Get(), &ok),
                         ExitWriteAsOne(i_ddmaTOffline, definition->nbytes, definition->bytes, &ok));
    // A menu session on the service menu, executing a stored variable.
    MARSHAL_DEMO_SESSION(Menu, ICDDMenu, CDDMenu, demo::kServiceMenu, demo::kServiceNote,
                         ExitMenu(i_ddmaTOffline, definition.Get(), &ok),
                         ExitMenu(i_ddmaTOffline, definition->nbytes, definition->bytes, &ok));
#undef MARSHAL_DEMO_SESSION

    // Recalculates a menu's objects, then looks up a present record member and an absent one. The
    // lookups are framed like member getters.
    ExpectSameTranscripts(
        "menu objects recalculated, record member",
        [this]() {
            MarshalDemoTranscript steps;
            plat::CComPtr<ICDDMenu> menu;
            // The HRESULT of get_Menu is overwritten before it is recorded; the menu only feeds
            // RecalcMenuObjects.
            HRESULT hr = Road().Automation().get_Menu(i_ddmaTOffline, WrappedDef(demo::kServiceMenu).Get(), menu.Out());
            plat::CComPtr<ICDDMenu> recalculated;
            // The recalculated menu is rendered as CDDMenu bytes, matching the typed block the
            // buffer face returns.
            hr = Road().Automation().RecalcMenuObjects(i_ddmaTOffline, menu.Get(), recalculated.Out());
            steps.push_back(TypedStep<CDDMenu>(hr, recalculated));
            plat::CComPtr<ICDDRecord> record;
            hr = Road().Automation().get_Record(i_ddmaTOffline, WrappedDef(demo::kAiOutScale).Get(), record.Out());
            // One name the record should hold and one it should not. Both faces must agree on each
            // answer, failure included.
            for (const char16_t* ident : {u"EU_0", u"NONE"}) {
                plat::CComPtr<ICDDObject> member;
                hr = Road().Automation().get_RecordMember(i_ddmaTOffline, record.Get(), plat::CBstr(ident).Get(),
                                                          member.Out());
                // A framed step records a failure as its HRESULT alone, and a success as the
                // framed member bytes.
                steps.push_back(FramedStep(hr, member));
            }
            return steps;
        },
        [this]() {
            MarshalDemoTranscript steps;
            const auto menuDefinition = DefBuffer(demo::kServiceMenu);
            // Held for the whole script, because the recalculation below reads this block as its
            // input.
            SMarshalDemoBlock menu;
            HRESULT hr = Road().Marshal().Menu(i_ddmaTOffline, menuDefinition->nbytes, menuDefinition->bytes,
                                               &menu.count, &menu.bytes);
            {
                SMarshalDemoBlock recalculated;
                hr = Road().Marshal().RecalcMenuObjects(i_ddmaTOffline, menu.count, menu.bytes, &recalculated.count,
                                                        &recalculated.bytes);
                steps.push_back(recalculated.Step(hr));
            }
            const auto recordDefinition = DefBuffer(demo::kAiOutScale);
            // Kept alive through the member loop, since each RecordMember call reads this block.
            SMarshalDemoBlock record;
            hr = Road().Marshal().Record(i_ddmaTOffline, recordDefinition->nbytes, recordDefinition->bytes,
                                         &record.count, &record.bytes);
            for (const char16_t* ident : {u"EU_0", u"NONE"}) {
                SMarshalDemoBlock member;
                // The buffer face returns record members pointer-framed, the same framing
                // FramedStep applies on the wrapper side.
                hr = Road().Marshal().RecordMember(i_ddmaTOffline, record.count, record.bytes, plat::CBstr(ident).Get(),
                                                   &member.count, &member.bytes);
                steps.push_back(member.Step(hr));
            }
            return steps;
        });
}

// The command finders, then the found read command's transaction run
// synchronously and in both asynchronous halves.
TEST_F(ProcessingModelMarshalDemoScriptTest, CommandFindersAndTransactionsAnswerAlike)
{
    // The same image goes into both devices, so the transaction's reads answer identically on both
    // roads.
    PutImage(2, 25, sampleimage::kFloat1500);
    ExpectSameTranscripts(
        "commands and transactions",
        [this]() {
            MarshalDemoTranscript steps;
            // Counted before the first step, so the last transcript line is the number of device
            // exchanges made by this script alone. Both roads must talk to their device the same
            // number of times.
            const std::size_t exchanges = Road().device.Exchanges().size();
            const auto limit = WrappedDef(demo::kSensorHiLim);
            // An empty transaction definition, wrapped once and passed to both command finders.
            const auto empty = WrappedCopy<ICDDTransactionDef>(CDDTransactionDef());
            plat::CComPtr<ICDDTransactionDef> read;
            // The read command found here is reused by the three transaction calls below, so those
            // calls depend on this step's result.
            HRESULT hr = Road().Automation().FindReadCommand(i_ddmaTOnline, limit.Get(), empty.Get(), read.Out());
            steps.push_back(TypedStep<CDDTransactionDef>(hr, read));
            plat::CComPtr<ICDDTransactionDef> write;
            hr = Road().Automation().FindWriteCommand(i_ddmaTOnline, limit.Get(), empty.Get(), write.Out());
            steps.push_back(TypedStep<CDDTransactionDef>(hr, write));
            // Two command numbers, each looked up and rendered as CDDDefinition bytes, or as
            // E_FAIL when the lookup returns null.
            for (LONG number : {demo::kAdditionalStatusCommand, 4711}) {
                plat::CComPtr<ICDDDefinition> command;
                hr = Road().Automation().FindCommand(i_ddmaTOnline, number, command.Out());
                steps.push_back(TypedStep<CDDDefinition>(hr, command));
            }
            i_enumDDBuiltinResponses response = i_BI_ERROR;
            // The same transaction is run synchronously and then in its two asynchronous halves,
            // start then end, in that order.
            hr = Road().Automation().ExecuteTransaction(i_ddmaTOnline, read.Get(), &response);
            steps.push_back(ScalarStep(hr, response));
            hr = Road().Automation().AsyncExecuteTransactionStart(i_ddmaTOnline, read.Get(), &response);
            steps.push_back(ScalarStep(hr, response));
            hr = Road().Automation().AsyncExecuteTransactionEnd(i_ddmaTOnline, read.Get(), &response);
            steps.push_back(ScalarStep(hr, response));
            // Exchanges made since the script began, in decimal; the buffer side ends with the
            // same line.
            steps.push_back(std::to_string(Road().device.Exchanges().size() - exchanges));
            return steps;
        },
        [this]() {
            MarshalDemoTranscript steps;
            const std::size_t exchanges = Road().device.Exchanges().size();
            const auto limit = DefBuffer(demo::kSensorHiLim);
            // A default CDDTransactionDef serialized once, serving as the empty argument for both
            // finders.
            const CDDTransactionDef none;
            const auto empty = dtm::NewTypedBuffer(&none);
            // Held to the end of the script, because the three transaction calls take this block
            // as their input.
            SMarshalDemoBlock read;
            HRESULT hr = Road().Marshal().FindReadCommand(i_ddmaTOnline, limit->nbytes, limit->bytes, empty->nbytes,
                                                          empty->bytes, &read.count, &read.bytes);
            steps.push_back(read.Step(hr));
            {
                // Scoped, because nothing later uses the write command.
                SMarshalDemoBlock write;
                hr = Road().Marshal().FindWriteCommand(i_ddmaTOnline, limit->nbytes, limit->bytes, empty->nbytes,
                                                       empty->bytes, &write.count, &write.bytes);
                steps.push_back(write.Step(hr));
            }
            for (LONG number : {demo::kAdditionalStatusCommand, 4711}) {
                SMarshalDemoBlock command;
                // FindCommand takes no definition, only the number, and returns a typed block.
                hr = Road().Marshal().FindCommand(i_ddmaTOnline, number, &command.count, &command.bytes);
                steps.push_back(command.Step(hr));
            }
            i_enumDDBuiltinResponses response = i_BI_ERROR;
            hr = Road().Marshal().ExecuteTransaction(i_ddmaTOnline, read.count, read.bytes, &response);
            steps.push_back(ScalarStep(hr, response));
            hr = Road().Marshal().AsyncExecuteTransactionStart(i_ddmaTOnline, read.count, read.bytes, &response);
            steps.push_back(ScalarStep(hr, response));
            hr = Road().Marshal().AsyncExecuteTransactionEnd(i_ddmaTOnline, read.count, read.bytes, &response);
            steps.push_back(ScalarStep(hr, response));
            steps.push_back(std::to_string(Road().device.Exchanges().size() - exchanges));
            return steps;
        });
}

// A method on an object and on none (an empty menu), actions, the pre and
// post actions of a request, relations and writes, the data categories.
TEST_F(ProcessingModelMarshalDemoScriptTest, MethodsActionsRelationsWritesAndCategoriesAnswerAlike)
{
    // Runs a method with no object and then with a stored record member, runs an action list
    // holding that method, then records the member's stored offline value. Both roads must end
    // with the same value.
    ExpectSameTranscripts(
        "methods and actions",
        [this]() {
            MarshalDemoTranscript steps;
            const auto method = WrappedDef(demo::kDefaultOutScale);
            const auto record = WrappedCopy<ICDDVariable>(*Item(demo::kAiOutScaleEu100));
            i_enumDDBuiltinResponses response = i_BI_ERROR;
            HRESULT hr =
                Road().Automation().ExecuteMethod(i_ddmaTOffline, method.Get(), nullptr, VARIANT_FALSE, &response);
            steps.push_back(ScalarStep(hr, response));
            hr = Road().Automation().ExecuteMethod(
                i_ddmaTOffline, method.Get(), reinterpret_cast<ICDDObject*>(record.Get()), VARIANT_FALSE, &response);
            steps.push_back(ScalarStep(hr, response));
            // A list with a single entry: the same method's definition.
            CDDDefinitionList actions;
            actions.Add(Road().Def(demo::kDefaultOutScale));
            const auto list = WrappedCopy<ICDDDefinitionList>(actions);
            hr = Road().Automation().ExecuteActions(i_ddmaTOffline, list.Get(),
                                                    reinterpret_cast<ICDDObject*>(record.Get()), &response);
            steps.push_back(ScalarStep(hr, response));
            // The stored value after the method and actions, printed with std::to_string, so
            // 100.0f would appear as "100.000000".
            steps.push_back(
                std::to_string(Road().Stored(demo::kAiOutScaleEu100, i_ddmaTOffline)->getcValue()->getFloat()));
            return steps;
        },
        [this]() {
            MarshalDemoTranscript steps;
            const auto method = DefBuffer(demo::kDefaultOutScale);
            // A framed null, which is the buffer face's counterpart of the nullptr passed through
            // the wrapper face.
            const SMarshalDemoFramed none(nullptr);
            const std::unique_ptr<CDDVariable> stored = Item(demo::kAiOutScaleEu100);
            // The stored member is framed once and passed to both the method call and the action
            // call.
            const SMarshalDemoFramed record(stored.get());
            i_enumDDBuiltinResponses response = i_BI_ERROR;
            HRESULT hr = Road().Marshal().ExecuteMethod(i_ddmaTOffline, method->nbytes, method->bytes, none.count,
                                                        none.bytes, VARIANT_FALSE, &response);
            steps.push_back(ScalarStep(hr, response));
            hr = Road().Marshal().ExecuteMethod(i_ddmaTOffline, method->nbytes, method->bytes, record.count,
                                                record.bytes, VARIANT_FALSE, &response);
            steps.push_back(ScalarStep(hr, response));
            CDDDefinitionList actions;
            actions.Add(Road().Def(demo::kDefaultOutScale));
            // The action list goes through the buffer face as a typed buffer, not pointer-framed.
            const auto list = dtm::NewTypedBuffer(&actions);
            hr = Road().Marshal().ExecuteActions(i_ddmaTOffline, list->nbytes, list->bytes, record.count, record.bytes,
                                                 &response);
            steps.push_back(ScalarStep(hr, response));
            steps.push_back(
                std::to_string(Road().Stored(demo::kAiOutScaleEu100, i_ddmaTOffline)->getcValue()->getFloat()));
            return steps;
        });

    // The request of the unit's write command carries its pre-write action.
    const std::unique_ptr<CDDTransactionDef> unitWrite(
        m_model.FindWriteCommand(i_ddmaTOnline, Road().Def(demo::kPrimaryValueUnit), nullptr));
    // Found on the base fixture's model; outside a run Road() is the wrapper road, which supplies
    // the definition. ASSERT stops the test before the request is dereferenced.
    ASSERT_NE(unitWrite, nullptr);
    // Copied by value, so both scripts capture a request that outlives both runs.
    const CDDDataItemList request = *unitWrite->getTransaction()->getRequest();
    ExpectSameTranscripts(
        "pre and post actions of a request",
        [this, &request]() {
            // The wrapped list lives in this lambda's frame until RequestSteps returns, so the
            // callables may capture it by reference.
            const auto list = WrappedCopy<ICDDDataItemList>(request);
            // Four calls in a fixed order: pre-writes, post-writes, pre-reads and post-reads. Each
            // contributes its response and the user messages it raised.
            return RequestSteps({
                [&](i_enumDDBuiltinResponses* r) {
                    return Road().Automation().ExecutePreWrites(i_ddmaTOnline, list.Get(), r);
                },
                [&](i_enumDDBuiltinResponses* r) {
                    return Road().Automation().ExecutePostWrites(i_ddmaTOnline, list.Get(), r);
                },
                [&](i_enumDDBuiltinResponses* r) {
                    return Road().Automation().ExecutePreReads(i_ddmaTOnline, list.Get(), r);
                },
                [&](i_enumDDBuiltinResponses* r) {
                    return Road().Automation().ExecutePostReads(i_ddmaTOnline, list.Get(), r);
                },
            });
        },
        [this, &request]() {
            // The request is serialized once per run and read by all four buffer calls.
            const auto list = dtm::NewTypedBuffer(&request);
            return RequestSteps({
                [&](i_enumDDBuiltinResponses* r) {
                    return Road().Marshal().ExecutePreWrites(i_ddmaTOnline, list->nbytes, list->bytes, r);
                },
                [&](i_enumDDBuiltinResponses* r) {
                    return Road().Marshal().ExecutePostWrites(i_ddmaTOnline, list->nbytes, list->bytes, r);
                },
                [&](i_enumDDBuiltinResponses* r) {
                    return Road().Marshal().ExecutePreReads(i_ddmaTOnline, list->nbytes, list->bytes, r);
                },
                [&](i_enumDDBuiltinResponses* r) {
                    return Road().Marshal().ExecutePostReads(i_ddmaTOnline, list->nbytes, list->bytes, r);
                },
            });
        });

    // Refresh and unit relations, then relations on a variable, writes of a text value offline and
    // online, and data-category checks. Each write is followed by the value now held in the
    // matching store.
    ExpectSameTranscripts(
        "relations, writes and categories",
        [this]() {
            MarshalDemoTranscript steps;
            // Preset to 7, which is neither VARIANT_TRUE nor VARIANT_FALSE, so an output that is
            // never written shows up the same way in both transcripts. The variable is reused for
            // every step.
            VARIANT_BOOL ok = static_cast<VARIANT_BOOL>(7);
            // The wrapped definitions are temporaries that live until the end of the full
            // expression, long enough for the call.
            HRESULT hr = Road().Automation().ExecuteRefresh(i_ddmaTOffline, WrappedDef(demo::kRefreshAiOut).Get(),
                                                            WrappedDef(demo::kAiLinType).Get(), &ok);
            steps.push_back(ScalarStep(hr, ok));
            hr = Road().Automation().ExecuteUnit(i_ddmaTOffline, WrappedDef(demo::kUnitPrimaryValue).Get(),
                                                 WrappedDef(demo::kPrimaryValueUnit).Get(), &ok);
            steps.push_back(ScalarStep(hr, ok));
            hr = Road().Automation().ExecuteRelations(i_ddmaTOffline, WrappedDef(demo::kPrimaryValueUnit).Get(), &ok);
            steps.push_back(ScalarStep(hr, ok));
            // Offline first, then online; after each write the tag is read back from the store for
            // that access type and appended to the step.
            for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
                const auto value = WrappedCopy<ICDDCommonVariant>(CDDCommonVariant("TAG 42"));
                i_enumDDBuiltinResponses response = i_BI_ERROR;
                hr = Road().Automation().WriteVariableValue(access, WrappedDef(demo::kTagDesc).Get(), value.Get(),
                                                            &response);
                steps.push_back(ScalarStep(hr, response) + " "
                                + std::string(Road().Stored(demo::kTagDesc, access)->getcValue()->getString()));
            }
            // Three definitions times categories 1, 2 and 4 give nine steps. CheckDataCategory
            // takes no access type.
            for (const EDemoObjectId id : {demo::kServiceNote, demo::kTagDesc, demo::kPrimaryValue})
                for (const SHORT category : {1, 2, 4}) {
                    hr = Road().Automation().CheckDataCategory(WrappedDef(id).Get(), category, &ok);
                    steps.push_back(ScalarStep(hr, ok));
                }
            return steps;
        },
        [this]() {
            MarshalDemoTranscript steps;
            VARIANT_BOOL ok = static_cast<VARIANT_BOOL>(7);
            // Each definition is serialized separately, in the same order as the wrapper side.
            const auto refresh = DefBuffer(demo::kRefreshAiOut);
            const auto linType = DefBuffer(demo::kAiLinType);
            HRESULT hr = Road().Marshal().ExecuteRefresh(i_ddmaTOffline, refresh->nbytes, refresh->bytes,
                                                         linType->nbytes, linType->bytes, &ok);
            steps.push_back(ScalarStep(hr, ok));
            const auto unit = DefBuffer(demo::kUnitPrimaryValue);
            const auto unitVariable = DefBuffer(demo::kPrimaryValueUnit);
            hr = Road().Marshal().ExecuteUnit(i_ddmaTOffline, unit->nbytes, unit->bytes, unitVariable->nbytes,
                                              unitVariable->bytes, &ok);
            steps.push_back(ScalarStep(hr, ok));
            hr = Road().Marshal().ExecuteRelations(i_ddmaTOffline, unitVariable->nbytes, unitVariable->bytes, &ok);
            steps.push_back(ScalarStep(hr, ok));
            const auto tag = DefBuffer(demo::kTagDesc);
            // The tag definition is serialized once and reused for both writes; the value buffer
            // is rebuilt on each pass.
            for (const i_enumDDAccessType access : {i_ddmaTOffline, i_ddmaTOnline}) {
                const CDDCommonVariant text("TAG 42");
                const auto value = dtm::NewTypedBuffer(&text);
                i_enumDDBuiltinResponses response = i_BI_ERROR;
                hr = Road().Marshal().WriteVariableValue(access, tag->nbytes, tag->bytes, value->nbytes, value->bytes,
                                                         &response);
                steps.push_back(ScalarStep(hr, response) + " "
                                + std::string(Road().Stored(demo::kTagDesc, access)->getcValue()->getString()));
            }
            for (const EDemoObjectId id : {demo::kServiceNote, demo::kTagDesc, demo::kPrimaryValue})
                for (const SHORT category : {1, 2, 4}) {
                    // Serialized per iteration, so each category check gets its own buffer, freed
                    // before the next one.
                    const auto definition = DefBuffer(id);
                    hr = Road().Marshal().CheckDataCategory(definition->nbytes, definition->bytes, category, &ok);
                    steps.push_back(ScalarStep(hr, ok));
                }
            return steps;
        });
}

// The getters whose results are any object: pointer-framed, a missing
// member the buffer without object.
TEST_F(ProcessingModelMarshalDemoScriptTest, MemberGettersAnswerAlike)
{
    // Collection and variable-list members by name, then item-array elements by index; every
    // result is pointer-framed. That gives three names times two lookups plus three indices, nine
    // steps in all.
    ExpectSameTranscripts(
        "member getters",
        [this]() {
            MarshalDemoTranscript steps;
            const auto collection = WrappedDef(demo::kPrimaryValueCollection);
            plat::CComPtr<ICDDVariableList> list;
            // The list's HRESULT is not recorded; the list only serves as the input for the
            // variable-list member lookups.
            HRESULT hr = Road().Automation().get_VariableList(i_ddmaTOffline,
                                                              WrappedDef(demo::kIdentificationList).Get(), list.Out());
            plat::CComPtr<ICDDItemArray> items;
            hr = Road().Automation().get_ItemArray(i_ddmaTOffline, WrappedDef(demo::kAiLimits).Get(), items.Out());
            // Each name is asked of both the collection and the variable list, so a name held by
            // only one of them gives one success and one failure.
            for (const char16_t* ident : {u"VALUE", u"SERIAL", u"NONE"}) {
                const plat::CBstr name(ident);
                plat::CComPtr<ICDDObject> member;
                hr = Road().Automation().get_CollectionMember(i_ddmaTOffline, collection.Get(), name.Get(),
                                                              member.Out());
                steps.push_back(FramedStep(hr, member));
                // `member` is reused here for the list lookup after the collection lookup has been
                // recorded.
                hr = Road().Automation().get_VariableListMember(i_ddmaTOffline, list.Get(), name.Get(), member.Out());
                steps.push_back(FramedStep(hr, member));
            }
            // Indices 0, 1 and 5 each give a step whatever the array's length, so out-of-range
            // answers must match too.
            for (LONG index : {0, 1, 5}) {
                plat::CComPtr<ICDDObject> element;
                hr = Road().Automation().get_ItemArrayElement(i_ddmaTOffline, items.Get(), index, element.Out());
                steps.push_back(FramedStep(hr, element));
            }
            return steps;
        },
        [this]() {
            MarshalDemoTranscript steps;
            const auto collection = DefBuffer(demo::kPrimaryValueCollection);
            const auto listDefinition = DefBuffer(demo::kIdentificationList);
            // Held through the name loop, since every VariableListMember call reads this block.
            SMarshalDemoBlock list;
            HRESULT hr = Road().Marshal().VariableList(i_ddmaTOffline, listDefinition->nbytes, listDefinition->bytes,
                                                       &list.count, &list.bytes);
            const auto itemsDefinition = DefBuffer(demo::kAiLimits);
            // Held through the index loop, since every ItemArrayElement call reads this block.
            SMarshalDemoBlock items;
            hr = Road().Marshal().ItemArray(i_ddmaTOffline, itemsDefinition->nbytes, itemsDefinition->bytes,
                                            &items.count, &items.bytes);
            for (const char16_t* ident : {u"VALUE", u"SERIAL", u"NONE"}) {
                const plat::CBstr name(ident);
                {
                    // Scoped to the collection lookup, so its block is freed before the list
                    // lookup's holder is filled.
                    SMarshalDemoBlock member;
                    hr = Road().Marshal().CollectionMember(i_ddmaTOffline, collection->nbytes, collection->bytes,
                                                           name.Get(), &member.count, &member.bytes);
                    steps.push_back(member.Step(hr));
                }
                // A separate holder for the list lookup, freed at the end of each name's
                // iteration.
                SMarshalDemoBlock member;
                hr = Road().Marshal().VariableListMember(i_ddmaTOffline, list.count, list.bytes, name.Get(),
                                                         &member.count, &member.bytes);
                steps.push_back(member.Step(hr));
            }
            for (LONG index : {0, 1, 5}) {
                SMarshalDemoBlock element;
                hr = Road().Marshal().ItemArrayElement(i_ddmaTOffline, items.count, items.bytes, index, &element.count,
                                                       &element.bytes);
                steps.push_back(element.Step(hr));
            }
            return steps;
        });
}

// The value of a variable read online gives its float as a VARIANT: through
// the wrappers, late bound and rebuilt from the marshal face's buffer.
TEST_F(ProcessingModelMarshalDemoScriptTest, AnOnlineReadsValueAsVariantIsItsFloat)
{
    // Both image entries are written before any read. The expected value is checked against
    // 1500.0f below.
    PutImage(2, 34, sampleimage::kUnitBar);
    PutImage(2, 25, sampleimage::kFloat1500);
    // Compares `fltVal` only when the type is VT_R4, so a wrong type is reported without reading
    // the wrong member of the union.
    auto expectFloat = [](const VARIANT& value, const char* road) {
        EXPECT_EQ(value.vt, VT_R4) << road;
        if (value.vt == VT_R4) {
            EXPECT_FLOAT_EQ(value.fltVal, 1500.0f) << road;
        }
    };

    // This test body runs outside RunOn, so every Road() call here addresses the wrapper road and
    // its device.
    plat::CComPtr<ICDDVariable> read;
    ASSERT_EQ(Road().Automation().ReadVariable(i_ddmaTOnline, WrappedDef(demo::kSensorHiLim).Get(), read.Out()), S_OK);
    ASSERT_NE(read.Get(), nullptr);
    plat::CComPtr<ICDDCommonVariant> value;
    // The value is taken from the variable object that the read returned.
    ASSERT_EQ(read->get_Value(value.Out()), S_OK);
    plat::CVariant early;
    // Early-bound access through the ICDDCommonVariant interface.
    ASSERT_EQ(value->get_ValueAsVariant(&early), S_OK);
    expectFloat(early, "through the wrappers");

    // The same two properties, Value and then ValueAsVariant, reached by name through IDispatch on
    // the read variable.
    const SScriptResult late =
        CScriptObject(plat::CComPtr<IDispatch>(read.Get())).Get(u"Value").Object().Get(u"ValueAsVariant");
    ASSERT_EQ(late.hr, S_OK);
    expectFloat(late.value, "late bound");

    // A second online read, this time asking for the value directly rather than through a
    // variable.
    plat::CComPtr<ICDDCommonVariant> readValue;
    ASSERT_EQ(
        Road().Automation().ReadVariableValue(i_ddmaTOnline, WrappedDef(demo::kSensorHiLim).Get(), readValue.Out()),
        S_OK);
    plat::CVariant direct;
    ASSERT_EQ(readValue->get_ValueAsVariant(&direct), S_OK);
    expectFloat(direct, "the value read");

    // The buffer face is reached on the same wrapper road, so this read goes to the same simulated
    // device as the reads above.
    const auto definition = DefBuffer(demo::kSensorHiLim);
    SMarshalDemoBlock block;
    ASSERT_EQ(
        Road().Marshal().ReadVariable(i_ddmaTOnline, definition->nbytes, definition->bytes, &block.count, &block.bytes),
        S_OK);
    // Rebuilds a CDDVariable from the typed block. The block stays owned by `block` and is freed
    // when the test ends.
    dtm::TypedObjectHolder<CDDVariable> rebuilt;
    rebuilt.ReadFrom(block.count, block.bytes);
    // The rebuilt variable is wrapped as a copy, so its value can be asked for through the same
    // interface as the other three routes.
    const auto wrapped = WrappedCopy<ICDDVariable>(rebuilt.Get());
    plat::CComPtr<ICDDCommonVariant> rebuiltValue;
    ASSERT_EQ(wrapped->get_Value(rebuiltValue.Out()), S_OK);
    plat::CVariant marshalled;
    ASSERT_EQ(rebuiltValue->get_ValueAsVariant(&marshalled), S_OK);
    expectFloat(marshalled, "rebuilt from the buffer");
}
