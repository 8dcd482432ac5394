// The sample device's service parameters end to end: their types on the
// wire and on screen, the actions around their transfers, the abort method,
// the unit table, the commands sent by number, and a confirmation the user
// cancels.
#include "core/model/DDTransactionDef.h"
#include "core/processing/KVXBuiltinLibrary.h"
#include "devices/demo/tests/DemoDeviceModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using demo::EDemoObjectId;

// Slots and the unit index in the simulated device image. The two byte pairs are the unit
// parameter's images before and after the confirmed change.
constexpr std::int32_t kPhysicalSlot = 1;
constexpr std::int32_t kTransducerSlot = 2;
constexpr std::int32_t kAiSlot = 3;
constexpr std::int32_t kUnitIndex = 34;
const CDeviceImage::CBytes kKiloPascal{0x04, 0x6D};
const CDeviceImage::CBytes kBar{0x04, 0x71};

class DemoServiceTest : public CDemoDeviceTest<CDemoDeviceModel> {
protected:
    // A builtin library bound online to the trim method, so Send and SendTrans run in a method's
    // context against the device.
    std::unique_ptr<IKVXBuiltinLibrary> MethodLibrary()
    {
        std::unique_ptr<IKVXBuiltinLibrary> library = m_context.getBuiltinLibrary(0);
        library->Initialize(i_ddmaTOnline, &m_context, Def(demo::kTrimSensor), nullptr);
        return library;
    }

    i_enumDDBuiltinResponses Run(EDemoObjectId method)
    {
        return m_model.ExecuteMethod(i_ddmaTOnline, Def(method), nullptr, false);
    }
};

} // namespace

TEST_F(DemoServiceTest, AUnitChangeTheUserCancelsLeavesTheDeviceAndTheStoreAsTheyWere)
{
    // Seeded as kPa; the assertion confirms the model reads back code 1133 before the change.
    m_device.Image().Put(kTransducerSlot, kUnitIndex, kKiloPascal);
    ASSERT_EQ(m_model.ReadVariable(i_ddmaTOnline, Def(demo::kPrimaryValueUnit))->getcValue()->getLong(), 1133);
    // A snapshot of the exchange count, so the test can show that the cancelled write sent
    // nothing.
    const std::size_t exchanges = m_device.Exchanges().size();

    // The queued abort cancels the unit's confirmation. Device, exchanges and store stay as they
    // were, and the stored unit is not marked to be written.
    m_gui.Queue("ShowUserMessage", std::int32_t{i_BI_ABORT});
    EXPECT_EQ(m_model.WriteVariableValue(i_ddmaTOnline, Def(demo::kPrimaryValueUnit), CDDCommonVariant(1137L)),
              i_BI_ABORT);
    EXPECT_EQ(*m_device.Image().Read(kTransducerSlot, kUnitIndex), kKiloPascal);
    EXPECT_EQ(m_device.Exchanges().size(), exchanges) << "no byte went out";
    const std::unique_ptr<CDDVariable> kept = Stored(demo::kPrimaryValueUnit);
    EXPECT_EQ(kept->getcValue()->getLong(), 1133);
    EXPECT_FALSE(kept->getToBeWritten());

    // With nothing queued, the same write goes through: the device holds the bar bytes and the
    // store holds 1137.
    EXPECT_EQ(m_model.WriteVariableValue(i_ddmaTOnline, Def(demo::kPrimaryValueUnit), CDDCommonVariant(1137L)),
              i_BI_SUCCESS)
        << "confirmed";
    EXPECT_EQ(*m_device.Image().Read(kTransducerSlot, kUnitIndex), kBar);
    EXPECT_EQ(Stored(demo::kPrimaryValueUnit)->getcValue()->getLong(), 1137);
}

TEST_F(DemoServiceTest, TheReservedDataSetRefreshAnswersWhatTheCoreDid)
{
    // Looked up by its reserved name. Running it succeeds without any device setup.
    const std::unique_ptr<CDDDefinition> refresh = m_online.GetDefinition("__KVX__METHOD_REFRESH_DATASET");
    ASSERT_TRUE(refresh);
    EXPECT_EQ(m_model.ExecuteMethod(i_ddmaTOnline, *refresh, nullptr, false), i_BI_SUCCESS);
}

TEST_F(DemoServiceTest, DatesTimesNumbersAndTextsTravelAndShowInTheirOwnForms)
{
    // Each case puts raw bytes at a slot and index, reads them through the model, and expects no
    // error code and the given display string.
    const struct {
        EDemoObjectId variable;
        std::int32_t slot;
        std::int32_t index;
        CDeviceImage::CBytes bytes;
        const char* shown;
    } cases[] = {
        {demo::kLastCalibrationTime, kTransducerSlot, 36, {0x00, 0x00, 0x00, 0x05, 0x00, 0x00}, "00,0005"},
        {demo::kOperatingHours, kPhysicalSlot, 39, {0x00, 0x00, 0x05, 0xDC, 0x00, 0x02}, "02:1500"},
        {demo::kDeviceClock,
         kPhysicalSlot,
         40,
         {0x00, 0x00, 0x1E, 0x0C, 0x61, 0x03, 0x80},
         "01-03-2028 wed 12:30,0"},
        {demo::kTotalizer, kAiSlot, 45, {0x40, 0x93, 0x4A, 0x00, 0x00, 0x00, 0x00, 0x00}, "1234.50"},
        {demo::kServiceNote,
         kPhysicalSlot,
         41,
         {'S', 'e', 'a', 'l', ' ', 'n', 'e', 'w', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
         "Seal new        "},
    };
    for (const auto& c : cases) {
        m_device.Image().Put(c.slot, c.index, c.bytes);
        const std::unique_ptr<CDDVariable> read = m_model.ReadVariable(i_ddmaTOnline, Def(c.variable));
        EXPECT_EQ(read->getErrorCode(), 0) << c.shown;
        EXPECT_EQ(std::string(read->getDisplayString()), c.shown);
    }
}

TEST_F(DemoServiceTest, APasswordIsWrittenButNeverReadBack)
{
    // The field is pre-filled with eight spaces. The expected image is "0815" padded with spaces
    // to the field's eight bytes.
    m_device.Image().Put(kPhysicalSlot, 42, CDeviceImage::CBytes(8, ' '));
    EXPECT_EQ(m_model.WriteVariableValue(i_ddmaTOnline, Def(demo::kServicePassword), CDDCommonVariant("0815")),
              i_BI_SUCCESS);
    EXPECT_EQ(*m_device.Image().Read(kPhysicalSlot, 42), (CDeviceImage::CBytes{'0', '8', '1', '5', ' ', ' ', ' ', ' '}));
    // No read command is found for the password, so it cannot be read back.
    EXPECT_EQ(m_model.FindReadCommand(i_ddmaTOnline, Def(demo::kServicePassword), nullptr), nullptr);
}

TEST_F(DemoServiceTest, ThePreReadActionRefusesTheTotalizerWhileTheBlockIsOutOfService)
{
    m_device.Image().Put(kAiSlot, 45, {0x40, 0x93, 0x4A, 0x00, 0x00, 0x00, 0x00, 0x00});
    m_device.Image().Put(kAiSlot, 21, {0x80});
    // Reading the target mode brings the device's mode into the store before the totalizer's read
    // command is tried.
    m_model.ReadVariable(i_ddmaTOnline, Def(demo::kAiTargetMode));
    const std::size_t exchanges = m_device.Exchanges().size();

    const std::unique_ptr<CDDTransactionDef> refused
        = m_model.FindReadCommand(i_ddmaTOnline, Def(demo::kTotalizer), nullptr);
    EXPECT_EQ(m_model.ExecuteTransaction(i_ddmaTOnline, *refused), i_BI_ABORT);
    // The refusal happens before any byte is exchanged, and the totalizer stays unavailable.
    EXPECT_EQ(m_device.Exchanges().size(), exchanges);
    EXPECT_FALSE(Stored(demo::kTotalizer)->getAvailablePlain());

    // The device image and the store are both changed to the new mode before the second attempt,
    // which reads the totalizer.
    m_device.Image().Put(kAiSlot, 21, {0x08});
    m_model.WriteVariableValue(i_ddmaTOnline, Def(demo::kAiTargetMode), CDDCommonVariant(0x08L));
    const std::unique_ptr<CDDTransactionDef> allowed
        = m_model.FindReadCommand(i_ddmaTOnline, Def(demo::kTotalizer), nullptr);
    EXPECT_EQ(m_model.ExecuteTransaction(i_ddmaTOnline, *allowed), i_BI_SUCCESS);
    EXPECT_DOUBLE_EQ(Stored(demo::kTotalizer)->getcValue()->getDouble(), 1234.5);
}

TEST_F(DemoServiceTest, PostReadAndPostWriteActionsRunAfterTheirTransfers)
{
    m_device.Image().Put(kPhysicalSlot, 39, {0x00, 0x00, 0x05, 0xDC, 0x00, 0x02});
    m_device.Image().Put(kPhysicalSlot, 40, CDeviceImage::CBytes(7, 0));
    m_model.ReadVariable(i_ddmaTOnline, Def(demo::kOperatingHours));
    // ActionLog accumulates, so each check extends the text of the previous one.
    EXPECT_EQ(ActionLog(), "hours read;");

    const CDDCommonVariant clock = *Stored(demo::kDeviceClock)->getcValue();
    // Writing back the stored clock value unchanged still runs the post-write action.
    EXPECT_EQ(m_model.WriteVariableValue(i_ddmaTOnline, Def(demo::kDeviceClock), clock), i_BI_SUCCESS);
    EXPECT_EQ(ActionLog(), "hours read;clock written;");
}

TEST_F(DemoServiceTest, ACancelledTrimRunsItsAbortMethodAndAConfirmedOneDoesNot)
{
    m_gui.Queue("ShowUserMessage", std::int32_t{i_BI_ABORT});
    EXPECT_EQ(Run(demo::kTrimSensor), i_BI_ABORT);
    EXPECT_EQ(ActionLog(), "trim aborted;");

    EXPECT_EQ(Run(demo::kTrimSensor), i_BI_SUCCESS);
    EXPECT_EQ(ActionLog(), "trim aborted;trimmed;");
}

TEST_F(DemoServiceTest, TheUnitTableMethodGivesTheEngineThePressureUnits)
{
    // Worked numbers: 1 bar gives 100 kPa, and 1 psi gives about 68.94757 mbar within 1e-4.
    EXPECT_DOUBLE_EQ(m_model.ConvertByUnitMap(1.0, "bar", "kPa"), 100.0);
    EXPECT_NEAR(m_model.ConvertByUnitMap(1.0, "psi", "mbar"), 68.94757, 1e-4);
}

TEST_F(DemoServiceTest, CommandsSentByNumberRunTheirTransactionsAgainstTheDevice)
{
    // Slot 0 with the command number as index holds the four reply bytes.
    m_device.Image().Put(0, demo::kAdditionalStatusCommand, {0x00, 0x03, 0x00, 0x07});
    const std::unique_ptr<IKVXBuiltinLibrary> method = MethodLibrary();
    CStrPP status;
    // Send stores the four bytes as one value, 0x00030007. SendTrans with transaction 1 splits the
    // same reply into flags 3 and count 7.
    EXPECT_EQ(method->Send(demo::kAdditionalStatusCommand, status), i_BI_SUCCESS);
    EXPECT_EQ(Stored(demo::kDiagnosisExtension)->getcValue()->getLong(), 0x00030007);
    EXPECT_EQ(method->SendTrans(demo::kAdditionalStatusCommand, 1, status), i_BI_SUCCESS);
    EXPECT_EQ(Stored(demo::kExtensionFlags)->getcValue()->getLong(), 3);
    EXPECT_EQ(Stored(demo::kExtensionCount)->getcValue()->getLong(), 7);
    EXPECT_EQ(m_device.Exchanges().back().index, demo::kAdditionalStatusCommand);

    // An unknown command number gives an error result, and the syntax error text is shown to the
    // user.
    EXPECT_EQ(method->Send(99, status), i_BI_ERROR);
    EXPECT_EQ(LastPrompt(), "DD Syntax Error: Command \"99\" not found!");
}
