// The simulated DP-V1 device behind the sample device: the addressing forms
// of its commands, and answers that come late, never or negatively, on a
// virtual clock.
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "devices/demo/DemoObjectIds.h"
#include "platform/base/Clock.h"
#include "devices/demo/testsupport/SampleDeviceFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using demo::EDemoObjectId;

// Big-endian float bytes; the read of the primary value maximum decodes kFloat1500 as 1500.0f.
const CDeviceImage::CBytes kFloat1500{0x44, 0xBB, 0x80, 0x00};
const CDeviceImage::CBytes kFloat250{0x43, 0x7A, 0x00, 0x00};
constexpr std::int32_t kPhysicalSlot = 1;
constexpr std::int32_t kEventIndex = 30;
// kEventIndex is relative to the block's start, so the event record lies at kBlockStartIndex +
// kEventIndex.
constexpr std::int32_t kPrimaryValueMaxIndex = 35;
constexpr std::int32_t kSensorHiLimIndex = 25;
constexpr std::int32_t kTransducerBlockSlot = 2;

// Event 3, "Overpressure" padded with blanks to 16 characters.
CDeviceImage::CBytes EventRecord()
{
    // One byte of event number, then 16 characters with no terminating zero.
    CDeviceImage::CBytes bytes{0x03};
    const std::string text = "Overpressure    ";
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

class SimulatedDeviceTest : public CSampleDeviceFixture<CActionlessModel> {
protected:
    SimulatedDeviceTest() : CSampleDeviceFixture(DEMO_DEVICE_FOLDER) {}

    CDDDefinition Def(EDemoObjectId id) { return *m_online.GetDefinitionById(id); }

    std::unique_ptr<CDDVariable> Read(EDemoObjectId id) { return m_model.ReadVariable(i_ddmaTOnline, Def(id)); }

    // Runs the read command itself and returns the builtin response, so a failure shows as
    // i_BI_COMM_ERR instead of a variable.
    i_enumDDBuiltinResponses ReadCommandOf(EDemoObjectId id)
    {
        const std::unique_ptr<CDDTransactionDef> transaction = m_model.FindReadCommand(i_ddmaTOnline, Def(id), nullptr);
        return m_model.ExecuteTransaction(i_ddmaTOnline, *transaction);
    }

    // The newest entry of the device's log; it exists only after an exchange has been logged.
    const CSimulatedDevice::SExchange& LastExchange() const { return m_device.Exchanges().back(); }

    // The virtual clock starts at 1000 ms and is installed for the test's lifetime, so delays and
    // timeouts advance it instead of waiting.
    plat::CVirtualClock m_clock{1000};
    plat::CScopedClock m_scopedClock{m_clock};
};

} // namespace

// Slot 0, with the command's number as index; the bytes 00 01 00 05 read as the long 0x00010005.
TEST_F(SimulatedDeviceTest, ACommandAddressedByNumberReadsSlotZeroAtItsNumber)
{
    m_device.Image().Put(0, demo::kAdditionalStatusCommand, {0x00, 0x01, 0x00, 0x05});
    EXPECT_EQ(Read(demo::kDiagnosisExtension)->getcValue()->getLong(), 0x00010005);
    EXPECT_EQ(LastExchange().slot, 0);
    EXPECT_EQ(LastExchange().index, demo::kAdditionalStatusCommand);
}

TEST_F(SimulatedDeviceTest, ACommandAddressedByBlockReadsFromWhereTheBlockIsPlaced)
{
    m_device.PlaceBlock(ddbTPhysical, 1, kPhysicalSlot, demo::kBlockStartIndex);
    m_device.Image().Put(kPhysicalSlot, demo::kBlockStartIndex + kEventIndex, EventRecord());
    EXPECT_STREQ(Read(demo::kEventText)->getcValue()->getString(), "Overpressure    ");
    EXPECT_EQ(LastExchange().slot, kPhysicalSlot);
    EXPECT_EQ(LastExchange().index, demo::kBlockStartIndex + kEventIndex);

    // Placing the block again moves it: the command now names slot 7 and index 100 + kEventIndex,
    // which hold no record, so the read fails with kInvalidIndex.
    m_device.PlaceBlock(ddbTPhysical, 1, 7, 100);
    EXPECT_EQ(ReadCommandOf(demo::kEventText), i_BI_COMM_ERR) << "no record where the block now lies";
    EXPECT_EQ(LastExchange().responseCode, CSimulatedDevice::kInvalidIndex);
}

// With no block placed there is no slot to address, so the read fails with kInvalidSlot rather
// than kInvalidIndex.
TEST_F(SimulatedDeviceTest, ABlockTheDeviceDoesNotKnowIsAnInvalidSlot)
{
    EXPECT_EQ(ReadCommandOf(demo::kEventText), i_BI_COMM_ERR);
    EXPECT_EQ(LastExchange().responseCode, CSimulatedDevice::kInvalidSlot);
}

TEST_F(SimulatedDeviceTest, ASlotGivenByAVariableFollowsTheVariablesValue)
{
    m_device.Image().Put(kTransducerBlockSlot, kPrimaryValueMaxIndex, kFloat1500);
    m_device.Image().Put(5, kPrimaryValueMaxIndex, kFloat250);
    EXPECT_FLOAT_EQ(Read(demo::kPrimaryValueMax)->getcValue()->getFloat(), 1500.0f);
    EXPECT_EQ(LastExchange().slot, kTransducerBlockSlot) << "the slot variable's default";

    // Writing 5 into the slot variable moves the next read of the same record to slot 5, where
    // kFloat250 lies.
    m_model.WriteVariableValue(i_ddmaTOnline, Def(demo::kTransducerSlot), CDDCommonVariant(5UL));
    EXPECT_EQ(ReadCommandOf(demo::kPrimaryValueMax), i_BI_SUCCESS);
    EXPECT_EQ(LastExchange().slot, 5);
}

TEST_F(SimulatedDeviceTest, AnAnswerThatComesLateButInTimeGoesThroughAfterItsDelay)
{
    m_device.Image().Put(kTransducerBlockSlot, kSensorHiLimIndex, kFloat1500);
    m_device.putAnswerDelay(1200);
    EXPECT_EQ(ReadCommandOf(demo::kSensorHiLim), i_BI_SUCCESS);
    // A synchronous exchange moves the clock by the answer's delay: 1000 + 1200 = 2200.
    EXPECT_EQ(m_clock.NowMs(), 2200u);
}

TEST_F(SimulatedDeviceTest, AnAnswerThatNeverComesOrComesTooLateTimesOut)
{
    m_device.Image().Put(kTransducerBlockSlot, kSensorHiLimIndex, kFloat1500);
    const struct {
        const char* what;
        bool silent;
        std::uint32_t delay;
    } cases[] = {
        {"silent", true, 0},
        {"later than the timeout", false, 6000},
    };
    // A silent device and a delay longer than the timeout end alike: exactly kDefaultTimeoutMs
    // pass, the response code is kTimedOut, and the stored variable keeps i_BI_COMM_ERR.
    for (const auto& c : cases) {
        m_device.putSilent(c.silent);
        m_device.putAnswerDelay(c.delay);
        const std::uint64_t before = m_clock.NowMs();
        EXPECT_EQ(ReadCommandOf(demo::kSensorHiLim), i_BI_COMM_ERR) << c.what;
        EXPECT_EQ(m_clock.NowMs() - before, CSimulatedDevice::kDefaultTimeoutMs) << c.what;
        EXPECT_EQ(LastExchange().responseCode, CSimulatedDevice::kTimedOut) << c.what;
        const std::unique_ptr<CDDObject> stored = m_online.ReadObject(Def(demo::kSensorHiLim));
        EXPECT_EQ(stored->CastToVariable()->getErrorCode(), i_BI_COMM_ERR) << c.what;
    }
}

// Both exchanges start at the same time, one answering after 300 ms and one silent. CompleteDue
// ends only those that are due when it is called.
TEST_F(SimulatedDeviceTest, AsynchronousExchangesEndWhenTheirAnswerOrTimeoutIsDue)
{
    m_device.Image().Put(kTransducerBlockSlot, kSensorHiLimIndex, kFloat1500);
    m_device.putAnswerDelay(300);
    const auto start = [this] {
        return m_model.AsyncExecuteTransactionStart(
            i_ddmaTOnline, m_model.FindReadCommand(i_ddmaTOnline, Def(demo::kSensorHiLim), nullptr));
    };
    ASSERT_EQ(start(), i_BI_SUCCESS);
    m_device.putSilent(true);
    ASSERT_EQ(start(), i_BI_SUCCESS);

    // At 299 ms neither is due; at 300 ms the delayed one succeeds; after the timeout the silent
    // one fails with kTimedOut.
    m_clock.Advance(299);
    m_device.CompleteDue();
    EXPECT_EQ(m_device.PendingCount(), 2u) << "nothing is due yet";
    m_clock.Advance(1);
    m_device.CompleteDue();
    EXPECT_EQ(m_device.PendingCount(), 1u);
    EXPECT_EQ(LastExchange().result, BI_SUCCESS);
    m_clock.Advance(CSimulatedDevice::kDefaultTimeoutMs);
    m_device.CompleteDue();
    EXPECT_EQ(m_device.PendingCount(), 0u);
    EXPECT_EQ(LastExchange().result, BI_COMM_ERR);
    EXPECT_EQ(LastExchange().responseCode, CSimulatedDevice::kTimedOut);
}

TEST_F(SimulatedDeviceTest, ANegativeResponseAnswersEveryAddressingForm)
{
    m_device.PlaceBlock(ddbTPhysical, 1, kPhysicalSlot, demo::kBlockStartIndex);
    m_device.Image().Put(kPhysicalSlot, demo::kBlockStartIndex + kEventIndex, EventRecord());
    m_device.Image().Put(0, demo::kAdditionalStatusCommand, {0x00, 0x00, 0x00, 0x01});
    m_device.Image().Put(kTransducerBlockSlot, kPrimaryValueMaxIndex, kFloat1500);
    const struct {
        const char* what;
        EDemoObjectId read;
        std::int32_t slot;
        std::int32_t index;
    } cases[] = {
        {"by number", demo::kDiagnosisExtension, 0, demo::kAdditionalStatusCommand},
        {"by block", demo::kEventText, kPhysicalSlot, demo::kBlockStartIndex + kEventIndex},
        {"by slot variable", demo::kPrimaryValueMax, kTransducerBlockSlot, kPrimaryValueMaxIndex},
    };
    // Each form addresses its own record, so the scripted error must be put on and cleared at that
    // form's slot and index; once cleared, the same read succeeds.
    for (const auto& c : cases) {
        m_device.RespondWithError(c.slot, c.index, CSimulatedDevice::kAccessDenied);
        EXPECT_EQ(ReadCommandOf(c.read), i_BI_COMM_ERR) << c.what;
        EXPECT_EQ(LastExchange().responseCode, CSimulatedDevice::kAccessDenied) << c.what;
        m_device.ClearError(c.slot, c.index);
        EXPECT_EQ(ReadCommandOf(c.read), i_BI_SUCCESS) << c.what;
    }
}

TEST_F(SimulatedDeviceTest, AnExchangeIsCountedWhetherOrNotTheLogTakesIt)
{
    m_device.Image().Put(kTransducerBlockSlot, kSensorHiLimIndex, kFloat1500);
    const CDDDefinition sensorHiLim = Def(demo::kSensorHiLim);
    // Marks the variable unavailable before each read, so the read goes to the device instead of a
    // stored value.
    const auto staleRead = [&] {
        m_online.SetVariableAvailable(false, &sensorHiLim);
        return Read(demo::kSensorHiLim);
    };

    std::size_t logged = m_device.Exchanges().size();
    std::size_t counted = m_device.ExchangeCount();
    ASSERT_EQ(staleRead()->getErrorCode(), 0) << "a read with the log on";
    ASSERT_GT(m_device.Exchanges().size(), logged) << "logged while the log is on";
    EXPECT_EQ(m_device.ExchangeCount() - counted, m_device.Exchanges().size() - logged)
        << "counted as logged while the log is on";

    m_device.putLogsExchanges(false);
    logged = m_device.Exchanges().size();
    counted = m_device.ExchangeCount();
    for (int read = 0; read < 3; ++read)
        ASSERT_EQ(staleRead()->getErrorCode(), 0) << "read " << read << " with the log off";
    EXPECT_EQ(m_device.Exchanges().size(), logged) << "the log keeps what it held and takes no more";
    // At least three, since a read may take more than one exchange.
    EXPECT_GE(m_device.ExchangeCount() - counted, 3u) << "every exchange counted with the log off";

    m_device.putLogsExchanges(true);
    // The next exchange fails; logged still indexes the first exchange after the log was switched
    // back on, and that exchange is the failed one.
    m_device.FailNext(1);
    counted = m_device.ExchangeCount();
    staleRead();
    ASSERT_GT(m_device.Exchanges().size(), logged) << "logged again once switched on";
    EXPECT_EQ(m_device.Exchanges()[logged].result, BI_COMM_ERR) << "the failed exchange is logged as failed";
    EXPECT_EQ(m_device.ExchangeCount() - counted, m_device.Exchanges().size() - logged)
        << "counted as logged once switched on";
}
