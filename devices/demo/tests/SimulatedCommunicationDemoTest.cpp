// The sample device read and written through the core's communication
// adaptor in mode 3, with the simulated DP-V1 device as the host's main
// communication object: frames cross as frame text through the adaptor's
// callback sink, DP-V1 error responses reach the command response code.
#include "core/automation/ObjectRegistry.h"
#include "core/com/CommunicationAdaptor.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/testsupport/SampleDeviceFixture.h"
#include "devices/demo/testsupport/SampleImageBytes.h"
#include "devices/simulator/SimulatedCommunication.h"
#include "platform/loop/EventLoop.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace sampleimage;

using demo::EDemoObjectId;

constexpr std::int32_t kTransducerSlot = 2;
constexpr std::int32_t kSensorHiLimIndex = 25;
constexpr std::int32_t kCalPointHiIndex = 27;
constexpr std::int32_t kUnitIndex = 34;

class SimulatedCommunicationDemoTest : public CComTest {
protected:
    SimulatedCommunicationDemoTest()
    {
        m_adaptor.putConnectorFactory([] { return plat::CComPtr<IDDCommunication>(); });
        m_session.LoadDeviceLibrary("demo");
        m_adaptor.SetMainCommunicationObject(m_communication.Get());
        m_adaptor.SetCommunicationMode(i_kvxMCommunicate);
        m_session.SetFDTState(i_enFDTOnline);
        // Taken last, after the mode and state are set, so that every wrapper made by the set-up
        // counts as the baseline; tests compare the registry's size with it to show that a run
        // leaves no wrapper behind.
        m_wrappersAtStart = m_objects.getSize();
    }

    // The id must name a definition of the loaded "demo" library, because the definition looked up
    // is dereferenced without a check.
    CDDDefinition Def(EDemoObjectId id) { return *m_session.Online().GetDefinitionById(id); }

    // Reads the variable back from the online store rather than from a run's result, so tests see
    // what a run left there; a missing object gives an empty pointer.
    std::unique_ptr<CDDVariable> Stored(EDemoObjectId id)
    {
        std::unique_ptr<CDDObject> object = m_session.Online().ReadObject(Def(id));
        return std::unique_ptr<CDDVariable>(object ? object.release()->CastToVariable() : nullptr);
    }

    // The online read command of the variable, found through the model and owned by the caller.
    std::unique_ptr<CDDTransactionDef> ReadCommandOf(EDemoObjectId id)
    {
        return m_model.FindReadCommand(i_ddmaTOnline, Def(id), nullptr);
    }

    // The simulated device's side: its image holds records by slot and index, and its exchange log
    // records each request with its reply and response code.
    CSimulatedDeviceSide& Device() { return m_communication->Device(); }

    CTestRegistry m_registry;
    CScopedEnvironmentVariable m_folder {kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    CRecordingCoreGUI m_gui;
    CRecordingCoreTracer m_tracer;
    CRecordingErrorHandler m_errors;
    CObjectRegistry m_objects;
    CCommunicationAdaptor m_adaptor {&m_objects, false};
    // Members are built in declaration order, so the adaptor and the simulated communication exist
    // before the session that is given the adaptor.
    plat::CComPtr<CSimulatedCommunication> m_communication = plat::CreateComObject<CSimulatedCommunication>();
    CDeviceSession m_session {{.gui = &m_gui, .tracer = &m_tracer, .errorHandler = &m_errors, .communication = &m_adaptor},
                              std::make_unique<CActionlessModel>()};
    // The session was built over a CActionlessModel, which makes this downcast of its model valid.
    CActionlessModel& m_model {static_cast<CActionlessModel&>(m_session.Model())};
    // The adaptor's address description is wrapped on the registry.
    std::size_t m_wrappersAtStart = 0;
};

} // namespace

// The unit record is put as well because the read of the limit first exchanges the unit variable,
// giving two exchanges.
TEST_F(SimulatedCommunicationDemoTest, AReadCrossesTheSinkAsFrameTextAndLandsInTheStore)
{
    Device().Image().Put(kTransducerSlot, kUnitIndex, kUnitBar);
    Device().Image().Put(kTransducerSlot, kSensorHiLimIndex, kFloat1500);

    const std::unique_ptr<CDDVariable> read = m_model.ReadVariable(i_ddmaTOnline, Def(demo::kSensorHiLim));

    EXPECT_FLOAT_EQ(read->getcValue()->getFloat(), 1500.0f);
    EXPECT_EQ(std::string(read->getVariableUnit().ptr()), "bar");
    EXPECT_EQ(read->getErrorCode(), 0);
    ASSERT_EQ(Device().Exchanges().size(), 2u);
    EXPECT_EQ(Device().Exchanges()[0].index, kUnitIndex) << "the unit variable first";
    EXPECT_EQ(Device().Exchanges()[1].reply, CStrPP("44 BB 80 00"));
    EXPECT_FLOAT_EQ(Stored(demo::kSensorHiLim)->getcValue()->getFloat(), 1500.0f);
    EXPECT_EQ(m_objects.getSize(), m_wrappersAtStart) << "no wrapper of the runs is left";
}

// A successful write leaves the new bytes in the device's image, logs one request frame and clears
// the stored variable's to-be-written flag.
TEST_F(SimulatedCommunicationDemoTest, AWriteTakesTheRequestFrameFromTheSinkIntoTheRecord)
{
    Device().Image().Put(kTransducerSlot, kCalPointHiIndex, kFloat1500);

    EXPECT_EQ(m_model.WriteVariableValue(i_ddmaTOnline, Def(demo::kCalPointHi), CDDCommonVariant(250.0f)),
              i_BI_SUCCESS);

    EXPECT_EQ(*Device().Image().Read(kTransducerSlot, kCalPointHiIndex), kFloat250);
    ASSERT_EQ(Device().Exchanges().size(), 1u);
    EXPECT_EQ(Device().Exchanges()[0].request, CStrPP("43 7A 00 00"));
    EXPECT_FALSE(Stored(demo::kCalPointHi)->getToBeWritten());
}

// One error case: scriptedError of zero scripts no error, and responseCode is what both the
// transaction and the device's log must show.
struct SDP1ErrorCase {
    const char* label;
    bool write;
    // The record of the variable as the device holds it; empty: none.
    CDeviceImage::CBytes record;
    std::int32_t scriptedError;
    std::int32_t responseCode;
};

TEST_F(SimulatedCommunicationDemoTest, DP1ErrorResponsesReachTheCommandResponseCode)
{
    // An empty record removes it, so the device answers with an invalid index; putting the unit
    // record at the calibration point's index makes a write's length differ from the record's,
    // giving the length error.
    const SDP1ErrorCase cases[] = {
        {"read, scripted access error", false, kFloat1500, CSimulatedDeviceSide::kAccessDenied,
         CSimulatedDeviceSide::kAccessDenied},
        {"read, no such record", false, {}, 0, CSimulatedDeviceSide::kInvalidIndex},
        {"write, no such record", true, {}, 0, CSimulatedDeviceSide::kInvalidIndex},
        {"write, record of another length", true, kUnitBar, 0, CSimulatedDeviceSide::kWriteLengthError},
        {"write, scripted access error", true, kFloat1500, CSimulatedDeviceSide::kAccessDenied,
         CSimulatedDeviceSide::kAccessDenied},
    };
    // Each case first removes the record and clears any scripted error, so nothing from the
    // previous case carries over.
    for (const SDP1ErrorCase& c : cases) {
        Device().Image().Remove(kTransducerSlot, kCalPointHiIndex);
        Device().ClearError(kTransducerSlot, kCalPointHiIndex);
        if (!c.record.empty())
            Device().Image().Put(kTransducerSlot, kCalPointHiIndex, c.record);
        if (c.scriptedError)
            Device().RespondWithError(kTransducerSlot, kCalPointHiIndex, c.scriptedError);
        const std::unique_ptr<CDDTransactionDef> transaction =
            c.write ? m_model.FindWriteCommand(i_ddmaTOnline, Def(demo::kCalPointHi), nullptr)
                    : ReadCommandOf(demo::kCalPointHi);
        ASSERT_TRUE(transaction) << c.label;

        EXPECT_EQ(m_model.ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_COMM_ERR) << c.label;

        EXPECT_EQ(transaction->getCommandResponseCode(), c.responseCode) << c.label;
        EXPECT_EQ(Device().Exchanges().back().responseCode, c.responseCode) << c.label << ": logged";
        EXPECT_EQ(Stored(demo::kCalPointHi)->getErrorCode(), i_BI_COMM_ERR) << c.label << ": the variable marked";
    }
    // The error text is the one left by the last case, the write with a scripted access denial.
    EXPECT_EQ(std::string(Stored(demo::kCalPointHi)->getErrorText().ptr()),
              "Write Error (DP/DP E):\nResponse from Device: \"Access Error - Access Denied (80 B6 00)\"");
}

// The start only queues the run on the simulated communication; the exchange and the store's
// update happen when the loop runs its pending work.
TEST_F(SimulatedCommunicationDemoTest, AnAsynchronousReadEndsLaterOnTheLoop)
{
    Device().Image().Put(kTransducerSlot, kSensorHiLimIndex, kFloat1500);

    EXPECT_EQ(m_model.AsyncExecuteTransactionStart(i_ddmaTOnline, ReadCommandOf(demo::kSensorHiLim)), i_BI_SUCCESS);
    EXPECT_EQ(m_communication->PendingCount(), 1u);
    EXPECT_TRUE(Device().Exchanges().empty()) << "nothing ran inside the start";

    plat::CEventLoop::Current().RunPending();

    EXPECT_EQ(m_communication->PendingCount(), 0u);
    ASSERT_EQ(Device().Exchanges().size(), 1u);
    const std::unique_ptr<CDDVariable> stored = Stored(demo::kSensorHiLim);
    EXPECT_FLOAT_EQ(stored->getcValue()->getFloat(), 1500.0f);
    EXPECT_TRUE(stored->getAvailable());
    EXPECT_EQ(m_objects.getSize(), m_wrappersAtStart) << "the run's copy went with its wrapper";
}

// With the device absent, the adaptor reports offline, a synchronous run fails with no device, and
// an asynchronous one is refused without being taken.
TEST_F(SimulatedCommunicationDemoTest, WithoutTheDeviceRunsFailAndAsynchronousOnesAreRefused)
{
    Device().putPresent(false);
    EXPECT_FALSE(m_adaptor.IsOnline());
    const std::unique_ptr<CDDTransactionDef> transaction = ReadCommandOf(demo::kSensorHiLim);
    EXPECT_EQ(m_model.ExecuteTransaction(i_ddmaTOnline, *transaction), i_BI_NO_DEVICE);

    std::unique_ptr<CDDTransactionDef> refused = ReadCommandOf(demo::kSensorHiLim);
    EXPECT_FALSE(m_adaptor.AsyncExecuteTransaction(i_ddmaTOnline, refused.get()));
    // The refused transaction stays with the test's unique_ptr and keeps the same transaction
    // number as an untouched one.
    EXPECT_EQ(refused->getTransNumber(), transaction->getTransNumber()) << "still the caller's";
    EXPECT_EQ(m_communication->PendingCount(), 0u);
}

TEST_F(SimulatedCommunicationDemoTest, DisconnectLetsGoOfPostedRuns)
{
    // release hands the transaction to the adaptor, which owns it once the run is accepted.
    EXPECT_TRUE(m_adaptor.AsyncExecuteTransaction(i_ddmaTOnline, ReadCommandOf(demo::kSensorHiLim).release()));
    EXPECT_EQ(m_communication->PendingCount(), 1u);
    m_adaptor.Disconnect();
    EXPECT_EQ(m_communication->PendingCount(), 0u);
    // After Disconnect the registry is empty, below the baseline, so the address description's
    // wrapper goes with the posted run.
    EXPECT_EQ(m_objects.getSize(), 0u);
    plat::CEventLoop::Current().RunPending();
    EXPECT_TRUE(Device().Exchanges().empty()) << "the posted end found nothing to run";
}
