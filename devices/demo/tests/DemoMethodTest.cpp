// A method's sequence through the builtin library against the sample device:
// the real model, stores and transaction road, and the simulated DP-V1
// device behind the communication adaptor.
#include "core/builtins/BuiltinLibrary.h"
#include "core/model/DDVariable.h"
#include "core/processing/DataStore.h"
#include "core/processing/ObjectLock.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/testsupport/SampleDeviceFixture.h"
#include "devices/demo/testsupport/SampleImageBytes.h"

#include <gtest/gtest.h>

namespace {

using namespace sampleimage;

// Slot and index in the simulated device image where the lower calibration point is held; the
// zero-point tests read and write this pair.
constexpr std::int32_t kTransducerSlot = 2;
constexpr std::int32_t kCalPointLoIndex = 28;

// Slot and index of the restart parameter that the restart method writes.
constexpr std::int32_t kPhysicalSlot = 1;
constexpr std::int32_t kFactoryResetIndex = 35;
// Seeded before a restart so a later read shows whether the method wrote anything at this index.
const CDeviceImage::CBytes kNothingWritten{0x00, 0x00};
// The bytes a confirmed restart is expected to leave at the restart index.
const CDeviceImage::CBytes kWarmStart{0x09, 0xCA};
// Unit codes as the primary value unit variable stores them; the scaling method is expected to
// turn a psi setting into the kPa code.
constexpr std::int32_t kKiloPascalCode = 1133;
constexpr std::int32_t kPsiCode = 1141;
// A unit of the output, not of the sensor.
constexpr std::int32_t kPercentCode = 1342;

// The fixture constructor seeds 1500 into the lower calibration point. Tests that cancel or are
// refused can then check that the value is still there.
class DemoMethodTest : public CSampleDeviceFixture<CActionlessModel> {
protected:
    DemoMethodTest() : CSampleDeviceFixture(DEMO_DEVICE_FOLDER)
    {
        m_device.Image().Put(kTransducerSlot, kCalPointLoIndex, kFloat1500);
    }

    // Returns a builtin library bound online to the zero-point method's definition, so a test can
    // call read, assign and write builtins one by one without running the method. The caller owns
    // it, and the tests close it in a block before checking the device and the store.
    std::unique_ptr<IKVXBuiltinLibrary> ZeroPointMethod()
    {
        std::unique_ptr<IKVXBuiltinLibrary> library = m_context.getBuiltinLibrary(0);
        library->Initialize(i_ddmaTOnline, &m_context, *m_online.GetDefinitionById(demo::kZeroPointAdjustment),
                            nullptr);
        return library;
    }

    // Looks the method up in the store that matches the access type and executes it there. The
    // lookup result is dereferenced unchecked, so the id must exist in that store.
    i_enumDDBuiltinResponses Run(i_enumDDAccessType access, std::int32_t method)
    {
        return m_model.ExecuteMethod(access, *Store(access).GetDefinitionById(method), nullptr, false);
    }

    // Any access type other than online selects the offline store.
    CDataStore& Store(i_enumDDAccessType access) { return access == i_ddmaTOnline ? m_online : m_offline; }

    // Read, change and write back. A copy of the object is read and given the new value. The lock
    // is taken only for the write and is released when the function returns. The id must be
    // defined in the chosen store.
    void PutValue(i_enumDDAccessType access, std::int32_t id, const CDDCommonVariant& value)
    {
        const std::unique_ptr<CDDDefinition> definition = Store(access).GetDefinitionById(id);
        const std::unique_ptr<CDDObject> object = Store(access).ReadObject(*definition);
        object->CastToVariable()->putValue(value);
        const std::unique_ptr<CObjectLock> lock = Store(access).LockObject(*definition);
        Store(access).WriteObject(*lock, *object);
    }

    // The object that was read is kept in m_read so the returned reference stays valid. The next
    // call of Value replaces that object.
    const CDDCommonVariant& Value(i_enumDDAccessType access, std::int32_t id)
    {
        m_read = Store(access).ReadObject(*Store(access).GetDefinitionById(id));
        return *m_read->CastToVariable()->getcValue();
    }

    // The third argument of the most recent ShowUserMessage call, which the tests compare with the
    // prompt text.
    std::string LastPrompt() const { return m_gui.Last("ShowUserMessage")->arguments.at(2); }
    std::unique_ptr<CDDObject> m_read;
};

TEST_F(DemoMethodTest, AMethodReadsWritesAndCommitsTheLowerCalibrationPoint)
{
    {
        const std::unique_ptr<IKVXBuiltinLibrary> method = ZeroPointMethod();
        // The read goes to the device, so the builtin sees the 1500 seeded by the fixture.
        method->ReadCommand("READ_CAL_POINT_LO");
        EXPECT_DOUBLE_EQ(method->FloatValue("CAL_POINT_LO"), 1500.0);
        // Assigning changes only the method's copy; the WriteCommand that follows sends it to the
        // device.
        EXPECT_TRUE(method->AssignFloat("CAL_POINT_LO", 0.0F));
        method->WriteCommand("WRITE_CAL_POINT_LO");
        EXPECT_FALSE(method->getAbortRequested());
        EXPECT_EQ(method->SaveValues(), 0);
    }
    // After the block, the device image and the online store both hold zero, and no prompt was
    // raised.
    EXPECT_EQ(*m_device.Image().Read(kTransducerSlot, kCalPointLoIndex), kFloat0);
    const std::unique_ptr<CDDObject> stored = m_online.ReadObject(*m_online.GetDefinitionById(demo::kCalPointLo));
    EXPECT_FLOAT_EQ(stored->CastToVariable()->getcValue()->getFloat(), 0.0F);
    EXPECT_EQ(m_gui.Count("ShowUserMessage"), 0u);
}

TEST_F(DemoMethodTest, ARefusedWriteRequestsTheAbortAndTheValueIsPutBack)
{
    {
        const std::unique_ptr<IKVXBuiltinLibrary> method = ZeroPointMethod();
        // Makes an error response end in an abort request instead of an ordinary return code.
        method->SetAllRespCode(i_ddbhT__ABORT__);
        EXPECT_TRUE(method->AssignFloat("CAL_POINT_LO", 0.0F));
        // The simulated device answers access denied for this one slot and index, so the write
        // below fails.
        m_device.RespondWithError(kTransducerSlot, kCalPointLoIndex, CSimulatedDevice::kAccessDenied);
        method->WriteCommand("WRITE_CAL_POINT_LO");
        EXPECT_TRUE(method->getAbortRequested());
    }
    const std::unique_ptr<CDDObject> stored = m_online.ReadObject(*m_online.GetDefinitionById(demo::kCalPointLo));
    // After the library is gone, the store and the device still hold the seeded 1500.
    EXPECT_FLOAT_EQ(stored->CastToVariable()->getcValuePlain()->getFloat(), 1500.0F);
    EXPECT_EQ(*m_device.Image().Read(kTransducerSlot, kCalPointLoIndex), kFloat1500);
}

TEST_F(DemoMethodTest, TheZeroPointMethodWritesTheZeroOnlyAfterTheUserConfirmedTheVenting)
{
    const std::unique_ptr<CDDDefinition> method = m_online.GetDefinitionById(demo::kZeroPointAdjustment);
    // One abort answer is queued, so the first run is cancelled at its prompt and writes nothing.
    // The second run has nothing queued and is expected to succeed.
    m_gui.Queue("ShowUserMessage", i_BI_ABORT);
    EXPECT_EQ(m_model.ExecuteMethod(i_ddmaTOnline, *method, nullptr, false), i_BI_ABORT);
    EXPECT_EQ(*m_device.Image().Read(kTransducerSlot, kCalPointLoIndex), kFloat1500);

    EXPECT_EQ(m_model.ExecuteMethod(i_ddmaTOnline, *method, nullptr, false), i_BI_SUCCESS);
    EXPECT_EQ(*m_device.Image().Read(kTransducerSlot, kCalPointLoIndex), kFloat0);
    const std::unique_ptr<CDDObject> stored = m_online.ReadObject(*m_online.GetDefinitionById(demo::kCalPointLo));
    EXPECT_FLOAT_EQ(stored->CastToVariable()->getcValue()->getFloat(), 0.0F);
    // One prompt per run; the second prompt's arguments are checked below.
    ASSERT_EQ(m_gui.Count("ShowUserMessage"), 2u);
    const std::vector<std::string>& shown = m_gui.Last("ShowUserMessage")->arguments;
    EXPECT_EQ(shown.at(0), "64");
    EXPECT_EQ(shown.at(1), "Zero point adjustment");
    EXPECT_EQ(shown.at(2), "Vent the sensor to atmosphere, then confirm: the transmitter takes the pressure it "
                           "measures as its zero point.");
}

TEST_F(DemoMethodTest, TheRestartWritesTheWarmStartOnlyAfterTheUserConfirmed)
{
    // Seeded so that both the cancelled run and the refused run can be told apart from a written
    // warm start.
    m_device.Image().Put(kPhysicalSlot, kFactoryResetIndex, kNothingWritten);
    m_gui.Queue("ShowUserMessage", i_BI_ABORT);
    EXPECT_EQ(Run(i_ddmaTOnline, demo::kRestartDevice), i_BI_ABORT);
    EXPECT_EQ(*m_device.Image().Read(kPhysicalSlot, kFactoryResetIndex), kNothingWritten);

    EXPECT_EQ(Run(i_ddmaTOnline, demo::kRestartDevice), i_BI_SUCCESS);
    EXPECT_EQ(*m_device.Image().Read(kPhysicalSlot, kFactoryResetIndex), kWarmStart);
    ASSERT_EQ(m_gui.Count("ShowUserMessage"), 2u);
    EXPECT_EQ(m_gui.Last("ShowUserMessage")->arguments.at(1), "Restart device");
}

TEST_F(DemoMethodTest, ARestartTheDeviceRefusesEndsInAnAbort)
{
    m_device.Image().Put(kPhysicalSlot, kFactoryResetIndex, kNothingWritten);
    // The device refuses the write. The test expects an abort, the image unchanged, and a single
    // exchange: the refused write, with no retry.
    m_device.RespondWithError(kPhysicalSlot, kFactoryResetIndex, CSimulatedDevice::kAccessDenied);
    EXPECT_EQ(Run(i_ddmaTOnline, demo::kRestartDevice), i_BI_ABORT);
    EXPECT_EQ(*m_device.Image().Read(kPhysicalSlot, kFactoryResetIndex), kNothingWritten);
    EXPECT_EQ(m_device.Exchanges().size(), 1u);
}

// The unit's pre-write actions ask with the new unit in the prompt; a
// cancel makes the pass answer i_BI_ABORT.
TEST_F(DemoMethodTest, TheUnitsPreWriteActionAnswersWhetherTheUserConfirmedTheNewUnit)
{
    // Psi is stored first so the pre-write prompt names the new unit.
    PutValue(i_ddmaTOnline, demo::kPrimaryValueUnit, CDDCommonVariant(static_cast<long>(kPsiCode)));
    const std::unique_ptr<CDDObject> unit = m_online.ReadObject(*m_online.GetDefinitionById(demo::kPrimaryValueUnit));
    const CDDDefinitionList& actions = *unit->CastToObjectVariable()->getPreWriteActions();

    m_gui.Queue("ShowUserMessage", i_BI_ABORT);
    // The actions run with the unit object as their context. The queued abort cancels the first
    // pass.
    EXPECT_EQ(m_model.ExecuteActions(i_ddmaTOnline, actions, unit.get()), i_BI_ABORT);
    ASSERT_EQ(m_gui.Count("ShowUserMessage"), 1u);
    EXPECT_EQ(LastPrompt(), "The transmitter rescales its limits and calibration points to the new pressure unit psi. "
                            "Write the unit?");
    // With nothing queued, the second pass succeeds and shows the prompt again.
    EXPECT_EQ(m_model.ExecuteActions(i_ddmaTOnline, actions, unit.get()), i_BI_SUCCESS);
    EXPECT_EQ(m_gui.Count("ShowUserMessage"), 2u);
}

// The limits are stored in kPa; the method reads them in the unit the user
// chose (psi) and converts them back.
TEST_F(DemoMethodTest, TheDefaultOutputScalingIsTheSensorRangeInKiloPascalWithTwoDecimals)
{
    // Inputs go into the offline store. The decimals start at 5 so the test can see the method
    // replace them.
    PutValue(i_ddmaTOffline, demo::kSensorHiLim, CDDCommonVariant(689.4757f));
    PutValue(i_ddmaTOffline, demo::kSensorLoLim, CDDCommonVariant(-99.974f));
    PutValue(i_ddmaTOffline, demo::kPrimaryValueUnit, CDDCommonVariant(static_cast<long>(kPsiCode)));
    PutValue(i_ddmaTOffline, demo::kAiOutScaleDecimals, CDDCommonVariant(5));

    // Worked example: the stored limits 689.4757 and -99.974, rounded to two decimals, give the
    // EU_100 of 689.48 and the EU_0 of -99.97 checked below.
    EXPECT_EQ(Run(i_ddmaTOffline, demo::kDefaultOutScale), i_BI_SUCCESS);
    EXPECT_FLOAT_EQ(Value(i_ddmaTOffline, demo::kAiOutScaleEu100).getFloat(), 689.48f);
    EXPECT_FLOAT_EQ(Value(i_ddmaTOffline, demo::kAiOutScaleEu0).getFloat(), -99.97f);
    EXPECT_EQ(Value(i_ddmaTOffline, demo::kAiOutScaleUnit).getLong(), kKiloPascalCode);
    EXPECT_EQ(Value(i_ddmaTOffline, demo::kAiOutScaleDecimals).getLong(), 2);
    // Offline, the method makes no device exchange and shows no prompt.
    EXPECT_TRUE(m_device.Exchanges().empty());
    EXPECT_EQ(m_gui.Count("ShowUserMessage"), 0u);
}

TEST_F(DemoMethodTest, TheDefaultOutputScalingOfAnUnknownUnitAbortsAndChangesNothing)
{
    // A percent code is not a pressure unit. The method aborts, EU_100 keeps its prior 1000, and
    // the user is told why.
    PutValue(i_ddmaTOffline, demo::kPrimaryValueUnit, CDDCommonVariant(static_cast<long>(kPercentCode)));
    EXPECT_EQ(Run(i_ddmaTOffline, demo::kDefaultOutScale), i_BI_ABORT);
    EXPECT_FLOAT_EQ(Value(i_ddmaTOffline, demo::kAiOutScaleEu100).getFloat(), 1000.0f);
    EXPECT_EQ(LastPrompt(), "The sensor's pressure unit cannot be converted to kPa.");
}

} // namespace
