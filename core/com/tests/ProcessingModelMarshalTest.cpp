// The processing model's marshal face over a recording model: the
// out-argument checks before anything is read, a typed null result against
// a member getter's null, damaged argument buffers that never reach the
// model, a typed argument read as the member's class whatever its
// signature, and task memory given back after every call.
#include "core/com/ComProcessingModel.h"

#include "core/automation/ObjectRegistry.h"
#include "core/com/TypedBuffer.h"
#include "platform/com/Bstr.h"
#include "platform/com/TaskMemory.h"
#include "testsupport/RecordingProcessingModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ProcessingModelMarshalTest : public ::testing::Test {
protected:
    ProcessingModelMarshalTest()
    {
        EXPECT_EQ(m_object->Bind(&m_model, &m_registry, nullptr), S_OK);
        m_definition.Serialize(CDDDefinition(11, "PRESSURE", ddoKVariableDef));
    }

    IDDProcessingModelMarshal& Marshal() { return *m_object.Get(); }

    long m_blocksBefore = plat::LiveTaskMemoryBlocks();
    CRecordingProcessingModel m_model;
    CObjectRegistry m_registry;
    plat::CComPtr<ComProcessingModel> m_object = plat::CreateComObject<ComProcessingModel>();
    dtm::TypedBuffer<CDDDefinition> m_definition{true};
};

} // namespace

TEST_F(ProcessingModelMarshalTest, OutArgumentsAreCheckedBeforeAnythingIsReadOrCalled)
{
    BYTE* bytes = nullptr;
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
    EXPECT_TRUE(m_model.Calls().empty()) << "nothing reached the model";

    preset = 5;
    EXPECT_EQ(Marshal().Program(i_ddmaTOffline, m_definition.nbytes, m_definition.bytes, &preset, &bytes), E_FAIL)
        << "Program ignores the byte count; the model's null program fails";
    EXPECT_EQ(m_model.Count("GetProgram"), 1u);
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), m_blocksBefore + 1) << "only the caller's argument block lives";
}

TEST_F(ProcessingModelMarshalTest, ATypedNullResultFailsWhileAMemberGettersNullIsTheBufferWithoutObject)
{
    LONG count = 0;
    BYTE* bytes = nullptr;
    EXPECT_EQ(Marshal().Array(i_ddmaTOffline, m_definition.nbytes, m_definition.bytes, &count, &bytes), E_FAIL);
    EXPECT_EQ(count, 0) << "typed null";
    EXPECT_EQ(bytes, nullptr) << "typed null";

    const plat::CBstr ident(u"MEMBER");
    EXPECT_EQ(Marshal().CollectionMember(i_ddmaTOffline, m_definition.nbytes, m_definition.bytes, ident.Get(),
                                         &count, &bytes),
              S_OK);
    EXPECT_EQ(count, 12) << "pointer-framed null";
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(dtm::BufferToObject(count, bytes, true).getPtr(), nullptr) << "no object";
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), m_blocksBefore + 1) << "the caller freed its result block";
}

TEST_F(ProcessingModelMarshalTest, EveryTruncationOfAnArgumentFailsWithoutCallingTheModel)
{
    VARIANT_BOOL valid = 1;
    ASSERT_EQ(Marshal().MenuValidity(i_ddmaTOffline, m_definition.nbytes, m_definition.bytes, &valid), S_OK);
    EXPECT_EQ(valid, -1);
    ASSERT_EQ(m_model.Count("GetMenuValidity"), 1u);
    for (LONG length = 0; length < m_definition.nbytes; ++length) {
        const std::vector<BYTE> truncated(m_definition.bytes, m_definition.bytes + length);
        VARIANT_BOOL result = 7;
        EXPECT_EQ(Marshal().MenuValidity(i_ddmaTOffline, length, const_cast<BYTE*>(truncated.data()), &result), E_FAIL)
            << "length " << length;
        EXPECT_EQ(result, 7) << "length " << length;
    }
    LONG count = 0;
    BYTE* bytes = nullptr;
    const std::vector<BYTE> shortItem(m_definition.bytes, m_definition.bytes + 3);
    EXPECT_EQ(Marshal().ExecuteMenuObject(i_ddmaTOffline, m_definition.nbytes, m_definition.bytes, 3,
                                          const_cast<BYTE*>(shortItem.data()), 0, &valid),
              E_FAIL)
        << "a menu buffer read as a menu from a definition, and a short item";
    EXPECT_EQ(Marshal().Variable(i_ddmaTOffline, -1, m_definition.bytes, &count, &bytes), E_FAIL) << "negative count";
    EXPECT_EQ(m_model.Count("GetMenuValidity"), 1u) << "no damaged buffer reached the model";
    EXPECT_EQ(m_model.Count("ExecuteMenuObject"), 0u);
    EXPECT_EQ(m_model.Count("GetVariable"), 0u);
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), m_blocksBefore + 1);
}

TEST_F(ProcessingModelMarshalTest, ATypedArgumentIsReadAsTheMembersClassWhateverItsSignature)
{
    std::vector<BYTE> otherSignature(m_definition.bytes, m_definition.bytes + m_definition.nbytes);
    otherSignature[0] ^= 0xFF;
    otherSignature[1] ^= 0xFF;
    VARIANT_BOOL valid = 0;
    EXPECT_EQ(Marshal().VariableValidity(i_ddmaTOffline, static_cast<LONG>(otherSignature.size()),
                                         otherSignature.data(), &valid),
              S_OK);
    EXPECT_EQ(valid, -1);
    EXPECT_EQ(m_model.Count("GetVariableValidity"), 1u);
}
