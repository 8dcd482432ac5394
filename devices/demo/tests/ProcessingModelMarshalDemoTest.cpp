// The processing model's marshal face over the sample device: each member
// through byte buffers answers what the same member answers through
// IDDProcessingModel, over definitions of every kind (a member asked for
// the wrong kind fails alike on both faces), and task memory is given back
// after every call.
#include "core/automation/tests/AutomationTestSupport.h"
#include "core/com/ComProcessingModel.h"
#include "core/com/TypedBuffer.h"
#include "devices/demo/tests/DemoDeviceModel.h"
#include "platform/com/TaskMemory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using demo::EDemoObjectId;

// What one face answered: its HRESULT and the result's typed bytes.
struct SMarshalDemoAnswer {
    HRESULT hr = S_OK;
    std::vector<BYTE> bytes;
    bool operator==(const SMarshalDemoAnswer&) const = default;
};

template <typename T>
std::vector<BYTE> TypedBytesOfMarshalDemo(const T& object)
{
    dtm::TypedBuffer<T> buffer(true);
    buffer.Serialize(object);
    return std::vector<BYTE>(buffer.bytes, buffer.bytes + buffer.nbytes);
}

class ProcessingModelMarshalDemoTest : public CDemoDeviceTest<CDemoDeviceModel> {
public:
    ProcessingModelMarshalDemoTest() { EXPECT_EQ(m_object->Bind(&m_model, &m_wrappers, nullptr), S_OK); }

    IDDProcessingModel& Automation() { return *m_object.Get(); }
    IDDProcessingModelMarshal& Marshal() { return *m_object.Get(); }

    // The definition-in, object-out member `get` through wrappers.
    template <typename T, typename I, typename Get>
    SMarshalDemoAnswer ThroughWrappers(EDemoObjectId id, Get get)
    {
        const plat::CComPtr<ICDDDefinition> definition =
            WrapFresh<ICDDDefinition>(m_wrappers, new CDDDefinition(Def(id)));
        plat::CComPtr<I> result;
        SMarshalDemoAnswer answer{get(Automation(), definition.Get(), result.Out()), {}};
        if (SUCCEEDED(answer.hr) && result)
            answer.bytes = TypedBytesOfMarshalDemo<T>(*Unwrap(result.Get()));
        return answer;
    }

    // The same member through buffers; the result block is the caller's.
    template <typename Call>
    SMarshalDemoAnswer ThroughBuffers(EDemoObjectId id, Call call)
    {
        dtm::TypedBuffer<CDDDefinition> definition(true);
        definition.Serialize(Def(id));
        LONG count = 0;
        BYTE* bytes = nullptr;
        SMarshalDemoAnswer answer{call(Marshal(), definition.nbytes, definition.bytes, &count, &bytes), {}};
        if (bytes)
            answer.bytes.assign(bytes, bytes + count);
        CoTaskMemFree(bytes);
        return answer;
    }

protected:
    CObjectRegistry m_wrappers;
    plat::CComPtr<ComProcessingModel> m_object = plat::CreateComObject<ComProcessingModel>();
};

using MarshalDemoFace = std::function<SMarshalDemoAnswer(ProcessingModelMarshalDemoTest&, EDemoObjectId)>;

struct SMarshalDemoGetterCase {
    const char* member;
    MarshalDemoFace throughWrappers;
    MarshalDemoFace throughBuffers;
};

} // namespace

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

TEST_F(ProcessingModelMarshalDemoTest, EveryTypedGetterThroughBuffersAnswersAsThroughWrappers)
{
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
    const std::vector<EDemoObjectId> definitions = {
        demo::kTagDesc,         demo::kAiOutScale,      demo::kPhysicalBlock,   demo::kPrimaryValueCollection,
        demo::kIdentificationList, demo::kFirmwareDomain, demo::kSelfTestProgram, demo::kRefreshAiOut,
        demo::kUnitPrimaryValue, demo::kZeroPointAdjustment, demo::kCalibrationDisplay, demo::kAiOutScaleGroup,
        demo::kDeviceMenu,      demo::kDpv1Connection, demo::kPaResponseCodes,
    };
    const long blocksBefore = plat::LiveTaskMemoryBlocks();
    int answered = 0;
    for (const SMarshalDemoGetterCase& c : cases) {
        for (const EDemoObjectId id : definitions) {
            const SMarshalDemoAnswer wrapped = c.throughWrappers(*this, id);
            const SMarshalDemoAnswer marshalled = c.throughBuffers(*this, id);
            EXPECT_EQ(marshalled.hr, SUCCEEDED(wrapped.hr) && wrapped.bytes.empty() ? E_FAIL : wrapped.hr)
                << c.member << " of object " << id << " (a typed null fails through buffers)";
            EXPECT_EQ(marshalled.bytes, wrapped.bytes) << c.member << " of object " << id;
            if (!marshalled.bytes.empty())
                ++answered;
            EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocksBefore) << c.member << " of object " << id;
        }
    }
    EXPECT_GE(answered, 12) << "most getters found an object of their kind";
}

TEST_F(ProcessingModelMarshalDemoTest, ValiditiesAndAMenuSessionAnswerAsThroughWrappers)
{
    const long blocksBefore = plat::LiveTaskMemoryBlocks();
    for (const EDemoObjectId id : {demo::kTagDesc, demo::kDeviceMenu, demo::kZeroPointAdjustment}) {
        dtm::TypedBuffer<CDDDefinition> definition(true);
        definition.Serialize(Def(id));
        const plat::CComPtr<ICDDDefinition> wrapped = WrapFresh<ICDDDefinition>(m_wrappers, new CDDDefinition(Def(id)));
        VARIANT_BOOL viaWrapper = 3;
        VARIANT_BOOL viaBuffer = 3;
        EXPECT_EQ(Automation().get_VariableValidity(i_ddmaTOffline, wrapped.Get(), &viaWrapper),
                  Marshal().VariableValidity(i_ddmaTOffline, definition.nbytes, definition.bytes, &viaBuffer))
            << "VariableValidity of " << id;
        EXPECT_EQ(viaBuffer, viaWrapper) << "VariableValidity of " << id;
        EXPECT_EQ(Automation().get_MenuValidity(i_ddmaTOffline, wrapped.Get(), &viaWrapper),
                  Marshal().MenuValidity(i_ddmaTOffline, definition.nbytes, definition.bytes, &viaBuffer))
            << "MenuValidity of " << id;
        EXPECT_EQ(viaBuffer, viaWrapper) << "MenuValidity of " << id;
        EXPECT_EQ(Automation().get_MethodValidity(i_ddmaTOffline, wrapped.Get(), &viaWrapper),
                  Marshal().MethodValidity(i_ddmaTOffline, definition.nbytes, definition.bytes, &viaBuffer))
            << "MethodValidity of " << id;
        EXPECT_EQ(viaBuffer, viaWrapper) << "MethodValidity of " << id;
    }

    dtm::TypedBuffer<CDDDefinition> menuDefinition(true);
    menuDefinition.Serialize(Def(demo::kDeviceMenu));
    LONG count = 0;
    BYTE* bytes = nullptr;
    ASSERT_EQ(Marshal().StartMenu(i_ddmaTOffline, menuDefinition.nbytes, menuDefinition.bytes, &count, &bytes), S_OK);
    ASSERT_NE(bytes, nullptr);
    VARIANT_BOOL entered = 0;
    EXPECT_EQ(Marshal().EnterMenuObject(i_ddmaTOffline, count, bytes, 0, &entered), S_OK) << "the started menu";
    VARIANT_BOOL left = 0;
    EXPECT_EQ(Marshal().ExitMenuObject(i_ddmaTOffline, count, bytes, 0, &left), S_OK);
    CoTaskMemFree(bytes);
    VARIANT_BOOL exited = 0;
    EXPECT_EQ(Marshal().ExitMenu(i_ddmaTOffline, menuDefinition.nbytes, menuDefinition.bytes, &exited), S_OK);
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocksBefore + 1) << "only the definition's block lives";
}
