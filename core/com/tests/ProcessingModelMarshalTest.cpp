// The processing model's marshal face over a recording model: the
// out-argument checks before anything is read, a typed null result against
// a member getter's null, damaged argument buffers that never reach the
// model (every truncation and random byte changes of the argument buffers
// of several classes), a typed argument read as the member's class
// whatever its signature, and task memory given back after every call.
#include "core/com/ComProcessingModel.h"

#include "core/automation/ObjectRegistry.h"
#include "core/com/TypedBuffer.h"
#include "core/com/tests/ComTestObjects.h"
#include "core/model/DDArray.h"
#include "core/model/DDDataItemList.h"
#include "core/model/DDDefinitionList.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDMenu.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "platform/com/Bstr.h"
#include "platform/com/TaskMemory.h"
#include "testsupport/RecordingProcessingModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Fixture for every marshal test. It binds a fresh ComProcessingModel to a recording model and a
// registry, and serializes one definition (id 11, "PRESSURE") as the good typed argument that most
// calls pass.
class ProcessingModelMarshalTest : public ::testing::Test {
protected:
    ProcessingModelMarshalTest()
    {
        EXPECT_EQ(m_object->Bind(&m_model, &m_registry, nullptr), S_OK);
        m_definition.Serialize(CDDDefinition(11, "PRESSURE", ddoKVariableDef));
    }

    // Hands out the object's marshal interface by reference; the fixture's smart pointer keeps the
    // object alive for the whole test.
    IDDProcessingModelMarshal& Marshal() { return *m_object.Get(); }

    // Members initialise in declaration order, so this count is read before m_definition allocates
    // its task-memory block. That block is the "+1" that every test expects at its end.
    long m_blocksBefore = plat::LiveTaskMemoryBlocks();
    CRecordingProcessingModel m_model;
    CObjectRegistry m_registry;
    // Made anew for each test, so no call count or state carries over from one test to the next.
    plat::CComPtr<ComProcessingModel> m_object = plat::CreateComObject<ComProcessingModel>();
    // Holds the serialized definition's byte count and bytes, passed unchanged wherever a test
    // needs a whole argument.
    dtm::TypedBuffer<CDDDefinition> m_definition{true};
};

} // namespace

// Each call below passes a bad out-argument, and the recording model must see none of them.
TEST_F(ProcessingModelMarshalTest, OutArgumentsAreCheckedBeforeAnythingIsReadOrCalled)
{
    BYTE* bytes = nullptr;
    // A count of 5 on entry is refused: the byte-count slot must hold 0 before the call.
    LONG preset = 5;
    EXPECT_EQ(Marshal().Array(i_ddmaTOffline, m_definition.nbytes, m_definition.bytes, &preset, &bytes), E_POINTER)
        << "a byte count not 0 on entry";
    EXPECT_EQ(Marshal().Array(i_ddmaTOffline, m_definition.nbytes, m_definition.bytes, nullptr, &bytes), E_POINTER)
        << "no byte count";
    EXPECT_EQ(Marshal().MenuValidity(i_ddmaTOffline, m_definition.nbytes, m_definition.bytes, nullptr), E_POINTER)
        << "no scalar slot";
    LONG count = 0;
    EXPECT_EQ(Marshal().Program(i_ddmaTOffline, m_definition.nbytes, m_definition.bytes, &count, nullptr), E_POINTER)
        << "Program needs its bytes pointer";
    // All four refusals happen before the argument buffer is read or the model is called.
    EXPECT_TRUE(m_model.Calls().empty()) << "nothing reached the model";

    // Set back to 5 so that Program sees the same non-zero count that Array refused.
    preset = 5;
    // Program skips the count check, so it reaches the model, and its null program turns into
    // E_FAIL.
    EXPECT_EQ(Marshal().Program(i_ddmaTOffline, m_definition.nbytes, m_definition.bytes, &preset, &bytes), E_FAIL)
        << "Program ignores the byte count; the model's null program fails";
    EXPECT_EQ(m_model.Count("GetProgram"), 1u);
    // The one live block is m_definition's, so the failed Program call left no result block
    // behind.
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), m_blocksBefore + 1) << "only the caller's argument block lives";
}

TEST_F(ProcessingModelMarshalTest, ATypedNullResultFailsWhileAMemberGettersNullIsTheBufferWithoutObject)
{
    LONG count = 0;
    BYTE* bytes = nullptr;
    // The recording model answers null here, and Array reports that as E_FAIL.
    EXPECT_EQ(Marshal().Array(i_ddmaTOffline, m_definition.nbytes, m_definition.bytes, &count, &bytes), E_FAIL);
    // A failed call leaves both out-arguments as they were on entry.
    EXPECT_EQ(count, 0) << "typed null";
    EXPECT_EQ(bytes, nullptr) << "typed null";

    const plat::CBstr ident(u"MEMBER");
    // CollectionMember reports the same null as S_OK, with a buffer that frames a null pointer.
    EXPECT_EQ(Marshal().CollectionMember(i_ddmaTOffline, m_definition.nbytes, m_definition.bytes, ident.Get(),
                                         &count, &bytes),
              S_OK);
    // 12 bytes is the framing of a null pointer; compare it with the typed null above, which has
    // no buffer at all.
    EXPECT_EQ(count, 12) << "pointer-framed null";
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(dtm::BufferToObject(count, bytes, true).getPtr(), nullptr) << "no object";
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), m_blocksBefore + 1) << "the caller freed its result block";
}

// Every truncation of a readable definition buffer must fail before the model is called.
TEST_F(ProcessingModelMarshalTest, EveryTruncationOfAnArgumentFailsWithoutCallingTheModel)
{
    // Preset to 1 so that reading -1 (VARIANT_TRUE) afterwards proves the call wrote the slot.
    VARIANT_BOOL valid = static_cast<VARIANT_BOOL>(1);
    ASSERT_EQ(Marshal().MenuValidity(i_ddmaTOffline, m_definition.nbytes, m_definition.bytes, &valid), S_OK);
    EXPECT_EQ(valid, -1);
    // One good call is the baseline that the counts at the end are checked against.
    ASSERT_EQ(m_model.Count("GetMenuValidity"), 1u);
    // Lengths 0 to nbytes-1, so for an n-byte buffer this makes n calls, and every one must fail.
    for (LONG length = 0; length < m_definition.nbytes; ++length) {
        const std::vector<BYTE> truncated(m_definition.bytes, m_definition.bytes + length);
        // Preset to 7; finding 7 afterwards shows a failed read leaves the out slot untouched.
        VARIANT_BOOL result = static_cast<VARIANT_BOOL>(7);
        EXPECT_EQ(Marshal().MenuValidity(i_ddmaTOffline, length, const_cast<BYTE*>(truncated.data()), &result), E_FAIL)
            << "length " << length;
        EXPECT_EQ(result, 7) << "length " << length;
    }
    LONG count = 0;
    BYTE* bytes = nullptr;
    const std::vector<BYTE> shortItem(m_definition.bytes, m_definition.bytes + 3);
    // Two faults at once: the menu argument is a definition buffer, and the item is only the first
    // 3 bytes.
    EXPECT_EQ(Marshal().ExecuteMenuObject(i_ddmaTOffline, m_definition.nbytes, m_definition.bytes, 3,
                                          const_cast<BYTE*>(shortItem.data()), 0, &valid),
              E_FAIL)
        << "a menu buffer read as a menu from a definition, and a short item";
    // A count of -1 is refused before any byte is read.
    EXPECT_EQ(Marshal().Variable(i_ddmaTOffline, -1, m_definition.bytes, &count, &bytes), E_FAIL) << "negative count";
    EXPECT_EQ(m_model.Count("GetMenuValidity"), 1u) << "no damaged buffer reached the model";
    EXPECT_EQ(m_model.Count("ExecuteMenuObject"), 0u);
    EXPECT_EQ(m_model.Count("GetVariable"), 0u);
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), m_blocksBefore + 1);
}

// Changing the buffer's signature does not change the class the member reads the buffer as.
TEST_F(ProcessingModelMarshalTest, ATypedArgumentIsReadAsTheMembersClassWhateverItsSignature)
{
    // Each of the first two bytes is XORed with 0xFF, so its value changes while the rest of the
    // buffer stays whole.
    std::vector<BYTE> otherSignature(m_definition.bytes, m_definition.bytes + m_definition.nbytes);
    otherSignature[0] ^= 0xFF;
    otherSignature[1] ^= 0xFF;
    VARIANT_BOOL valid = VARIANT_FALSE;
    // Still S_OK, and still one model call: the member read the buffer as its own argument class.
    EXPECT_EQ(Marshal().VariableValidity(i_ddmaTOffline, static_cast<LONG>(otherSignature.size()),
                                         otherSignature.data(), &valid),
              S_OK);
    EXPECT_EQ(valid, -1);
    EXPECT_EQ(m_model.Count("GetVariableValidity"), 1u);
}

namespace {

// One damaged-argument case: the argument's good bytes, the call that
// passes them (the member's other arguments good), the model call it
// reaches and what the good call answers.
struct SDamagedArgumentCase {
    // Names the case in failure messages.
    const char* label;
    // The whole, readable argument that each case truncates and changes.
    std::vector<BYTE> bytes;
    // Calls the member with the given count and pointer in the damaged slot; the member's other
    // arguments are bound inside the lambda.
    std::function<HRESULT(IDDProcessingModelMarshal&, LONG, BYTE*)> call;
    // Name of the model call that the recording model counts, showing whether the call got
    // through.
    const char* modelCall;
    // What the member answers for the whole buffer. For the array case this is E_FAIL even though
    // the model is reached, so the checks below tell the outcomes apart by the model count, not by
    // the answer alone.
    HRESULT goodAnswer;
};

// Copies a typed buffer's bytes into a vector that a case can copy and damage freely.
template <typename T>
std::vector<BYTE> TypedArgumentBytes(const T& object)
{
    const auto buffer = dtm::NewTypedBuffer(&object);
    return std::vector<BYTE>(buffer->bytes, buffer->bytes + buffer->nbytes);
}

// Copies a pointer-framed buffer, then frees the task memory right away, so it never shows in the
// task-memory checks.
std::vector<BYTE> FramedArgumentBytes(CDDObject* object)
{
    LONG count = 0;
    BYTE* bytes = nullptr;
    dtm::ObjectToBuffer(object, &count, &bytes);
    std::vector<BYTE> copy(bytes, bytes + count);
    CoTaskMemFree(bytes);
    return copy;
}

} // namespace

TEST_F(ProcessingModelMarshalTest, DamagedArgumentsOfEveryKindFailWithoutReachingTheModel)
{
    // One synthetic description supplies a real object of each class that the cases need.
    CDDObjectSet objects = synthetic::WholeDescription();
    CDDVariable* variable = FirstOf<CDDVariable>(objects);
    CDDTransactionDef* transaction = FirstOf<CDDTransactionDef>(objects);
    // A data-item list with one item that refers to the variable, used as the pre-write request.
    CDDDataItemList request;
    CDDDataItem item;
    item.putReferencedObject(*variable);
    request.Add(item);
    CDDDefinitionList actions;
    actions.Add(*variable->getDefinition());
    const std::vector<BYTE> menu = TypedArgumentBytes(*FirstOf<CDDMenu>(objects));
    const std::vector<BYTE> definition(m_definition.bytes, m_definition.bytes + m_definition.nbytes);
    // A pointer-framed buffer with no object, passed whole as ExecuteActions' second argument.
    std::vector<BYTE> noObject = FramedArgumentBytes(nullptr);
    VARIANT_BOOL ok = VARIANT_FALSE;
    i_enumDDBuiltinResponses response = i_BI_ERROR;
    // with strips const for the raw pointer the interface takes; size narrows a vector's size to
    // the interface's LONG count.
    auto with = [](const std::vector<BYTE>& bytes) { return const_cast<BYTE*>(bytes.data()); };
    auto size = [](const std::vector<BYTE>& bytes) { return static_cast<LONG>(bytes.size()); };

    const std::vector<SDamagedArgumentCase> cases = {
        {"transaction", TypedArgumentBytes(*transaction),
         [&](IDDProcessingModelMarshal& m, LONG n, BYTE* b) {
             return m.ExecuteTransaction(i_ddmaTOnline, n, b, &response);
         },
         "ExecuteTransaction", S_OK},
        {"transaction to start", TypedArgumentBytes(*transaction),
         [&](IDDProcessingModelMarshal& m, LONG n, BYTE* b) {
             return m.AsyncExecuteTransactionStart(i_ddmaTOnline, n, b, &response);
         },
         "AsyncExecuteTransactionStart", S_OK},
        {"request", TypedArgumentBytes(request),
         [&](IDDProcessingModelMarshal& m, LONG n, BYTE* b) {
             return m.ExecutePreWrites(i_ddmaTOnline, n, b, &response);
         },
         "ExecutePreWrites", S_OK},
        {"edit display", TypedArgumentBytes(*FirstOf<CDDEditDisplay>(objects)),
         [&](IDDProcessingModelMarshal& m, LONG n, BYTE* b) {
             return m.EnterEditDisplayObject(i_ddmaTOnline, n, b, 0, &ok);
         },
         "EnterEditDisplayObject", S_OK},
        {"array", TypedArgumentBytes(*FirstOf<CDDArray>(objects)),
         [&](IDDProcessingModelMarshal& m, LONG n, BYTE* b) {
             LONG count = 0;
             BYTE* element = nullptr;
             const HRESULT hr = m.ArrayElement(i_ddmaTOnline, n, b, 0, &count, &element);
             // Freed inside the case so the task-memory check at the end of each case still holds.
             CoTaskMemFree(element);
             return hr;
         },
         "GetArrayElement", E_FAIL},
        {"value", TypedArgumentBytes(CDDCommonVariant("Temp\xE9rature 20")),
         [&](IDDProcessingModelMarshal& m, LONG n, BYTE* b) {
             // Only the value slot carries the damaged bytes; the definition goes whole each time.
             return m.WriteVariableValue(i_ddmaTOffline, size(definition), with(definition), n, b, &response);
         },
         "WriteVariableValue", S_OK},
        {"pointer-framed item", FramedArgumentBytes(variable),
         [&](IDDProcessingModelMarshal& m, LONG n, BYTE* b) {
             return m.ExecuteMenuObject(i_ddmaTOffline, size(menu), with(menu), n, b, 0, &ok);
         },
         "ExecuteMenuObject", S_OK},
        {"action list", TypedArgumentBytes(actions),
         [&](IDDProcessingModelMarshal& m, LONG n, BYTE* b) {
             return m.ExecuteActions(i_ddmaTOffline, n, b, size(noObject), with(noObject), &response);
         },
         "ExecuteActions", S_OK},
    };
    // A fixed seed, so a failing round repeats the same way on every run.
    std::mt19937 random(40);
    for (const SDamagedArgumentCase& c : cases) {
        std::vector<BYTE> bytes = c.bytes;
        // The whole buffer must first give the good answer, or the damage checks would prove
        // nothing.
        ASSERT_EQ(c.call(Marshal(), size(bytes), bytes.data()), c.goodAnswer) << c.label << ": the whole buffer";
        const std::size_t calls = m_model.Count(c.modelCall);
        // Each case names a different model call, and this is that call's first, so the count is
        // exactly 1.
        ASSERT_EQ(calls, 1u) << c.label << ": the whole buffer reaches the model";

        for (LONG length = 0; length < size(bytes); ++length) {
            const std::vector<BYTE> truncated(bytes.begin(), bytes.begin() + length);
            EXPECT_EQ(c.call(Marshal(), length, with(truncated)), E_FAIL) << c.label << ": length " << length;
        }
        // Every truncation was refused before the model, so the count is unchanged.
        EXPECT_EQ(m_model.Count(c.modelCall), calls) << c.label << ": no truncation reached the model";

        // A changed byte may still leave a readable object, which then goes
        // to the model; anything else fails without reaching it.
        for (int round = 0; round < 200; ++round) {
            std::vector<BYTE> changed = bytes;
            const std::size_t at = random() % changed.size();
            // XOR with 1 to 255 always changes the byte. For example, a draw of 254 gives 1 + 254
            // % 255 = 255, which flips all eight bits.
            changed[at] = static_cast<BYTE>(changed[at] ^ (1 + random() % 255));
            const std::size_t before = m_model.Count(c.modelCall);
            const HRESULT hr = c.call(Marshal(), size(changed), changed.data());
            // Reached means the model count rose by exactly one during this call.
            const bool reached = m_model.Count(c.modelCall) == before + 1;
            // Only two outcomes are allowed: refused without reaching the model, or answered as
            // for the whole buffer after reaching it.
            EXPECT_TRUE((hr == E_FAIL && !reached) || (hr == c.goodAnswer && reached))
                << c.label << ": byte " << at << " changed, answer " << std::hex << hr << ", reached " << reached;
        }
        // After every truncation and all 200 changed buffers, only m_definition's block is still
        // live.
        EXPECT_EQ(plat::LiveTaskMemoryBlocks(), m_blocksBefore + 1) << c.label << ": task memory";
    }
}
