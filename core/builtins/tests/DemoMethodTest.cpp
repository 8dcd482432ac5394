// A method's sequence through the builtin library against the sample device:
// the real model, stores and transaction road, and the simulated DP-V1
// device behind the communication adaptor.
#include "core/builtins/BuiltinLibrary.h"
#include "core/model/DDVariable.h"
#include "core/processing/AttributeCalculation.h"
#include "core/processing/DataStore.h"
#include "core/processing/LibraryContext.h"
#include "core/processing/ProcessingModel.h"
#include "devices/demo/DemoObjectIds.h"
#include "platform/registry/DeviceLibraryFolders.h"
#include "platform/registry/Registry.h"
#include "testsupport/RecordingCoreGUI.h"
#include "testsupport/RecordingCoreTracer.h"
#include "testsupport/RecordingErrorHandler.h"
#include "testsupport/ScopedEnvironmentVariable.h"
#include "frame/simulator/SimulatedDevice.h"

#include <gtest/gtest.h>

namespace {

// The status item that the constructor sets to kStateOnline, through the model, before any method
// runs.
constexpr std::int32_t kFDTStateId = -20;
constexpr std::int32_t kStateOnline = 7;
// Slot and index of the lower calibration point in the simulated device image; every test reads or
// writes there.
constexpr std::int32_t kTransducerSlot = 2;
constexpr std::int32_t kCalPointLoIndex = 28;

// Image bytes at that slot and index: kFloat1500 is preloaded and expected again wherever a write
// must not reach the device, and kFloat0 is expected after a committed write of 0.0.
const CDeviceImage::CBytes kFloat1500{0x44, 0xBB, 0x80, 0x00};
const CDeviceImage::CBytes kFloat0{0x00, 0x00, 0x00, 0x00};

// The actions of the transactions are compiled methods of their own, not
// what this test runs.
class CDemoModel : public CProcessingModel {
public:
    CDemoModel() : CProcessingModel(std::make_unique<CAttributeCalculation>()) { }

    // All four hooks return success without running anything, so only the method's own steps reach
    // the device.
    i_enumDDBuiltinResponses ExecutePreReads(i_enumDDAccessType, CDDDataItemList&) override { return i_BI_SUCCESS; }
    i_enumDDBuiltinResponses ExecutePostReads(i_enumDDAccessType, CDDDataItemList&) override { return i_BI_SUCCESS; }
    i_enumDDBuiltinResponses ExecutePreWrites(i_enumDDAccessType, CDDDataItemList&) override { return i_BI_SUCCESS; }
    i_enumDDBuiltinResponses ExecutePostWrites(i_enumDDAccessType, CDDDataItemList&) override { return i_BI_SUCCESS; }
};

class DemoMethodTest : public ::testing::Test {
protected:
    // The stores, GUI, tracer, device and model are handed to the context before the demo library
    // is loaded and the model initialized; the status write and the image preload come after both.
    DemoMethodTest()
    {
        m_context.putGUI(&m_gui);
        m_context.putTracer(&m_tracer);
        m_context.putErrorHandler(&m_errors);
        m_context.putDataStore(i_ddmaTOffline, &m_offline);
        m_context.putDataStore(i_ddmaTOnline, &m_online);
        m_context.putCommunication(&m_device);
        m_context.putProcessingModel(&m_model);
        m_context.LoadDeviceLibrary("demo");
        m_context.InitProcessingModel();
        m_model.writeValueToStatus(i_ddmaTOnline, *m_online.GetDefinitionById(kFDTStateId),
                                   CDDCommonVariant(kStateOnline));
        m_device.Image().Put(kTransducerSlot, kCalPointLoIndex, kFloat1500);
    }

    // Disconnecting in the destructor ends the context while the members it points at still exist.
    ~DemoMethodTest() override { m_context.Disconnect(); }

    // A library from the context's factory, bound to the zero-point adjustment method without an
    // object, on which a test calls builtins directly instead of running the method.
    std::unique_ptr<IKVXBuiltinLibrary> ZeroPointMethod()
    {
        std::unique_ptr<IKVXBuiltinLibrary> library = m_context.getBuiltinLibrary(0);
        library->Initialize(i_ddmaTOnline, &m_context, *m_online.GetDefinitionById(demo::kZeroPointAdjustment),
                            nullptr);
        return library;
    }

    // The registry scope and the library-folder variable are built before the constructor body, so
    // LoadDeviceLibrary there finds the demo device.
    plat::CRegistryStore m_registry;
    plat::CScopedRegistry m_scopedRegistry{m_registry};
    CScopedEnvironmentVariable m_folder{plat::kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    CRecordingCoreGUI m_gui;
    CRecordingCoreTracer m_tracer;
    CRecordingErrorHandler m_errors;
    CDataStore m_offline{i_ddmaTOffline};
    CDataStore m_online{i_ddmaTOnline};
    CSimulatedDevice m_device;
    CDemoModel m_model;
    CLibraryContext m_context;
};

TEST_F(DemoMethodTest, AMethodReadsWritesAndCommitsTheLowerCalibrationPoint)
{
    {
        // The block ends the library before the checks, so the device image and the online store
        // are examined after the destructor. SaveValues inside it is followed by 0.0 in the online
        // store.
        const std::unique_ptr<IKVXBuiltinLibrary> method = ZeroPointMethod();
        method->ReadCommand("READ_CAL_POINT_LO");
        EXPECT_DOUBLE_EQ(method->FloatValue("CAL_POINT_LO"), 1500.0);
        EXPECT_TRUE(method->AssignFloat("CAL_POINT_LO", 0.0F));
        method->WriteCommand("WRITE_CAL_POINT_LO");
        EXPECT_FALSE(method->getAbortRequested());
        EXPECT_EQ(method->SaveValues(), 0);
    }
    EXPECT_EQ(*m_device.Image().Read(kTransducerSlot, kCalPointLoIndex), kFloat0);
    const std::unique_ptr<CDDObject> stored = m_online.ReadObject(*m_online.GetDefinitionById(demo::kCalPointLo));
    EXPECT_FLOAT_EQ(stored->CastToVariable()->getcValue()->getFloat(), 0.0F);
    EXPECT_EQ(m_gui.Count("ShowUserMessage"), 0u);
}

TEST_F(DemoMethodTest, ARefusedWriteRequestsTheAbortAndTheValueIsPutBack)
{
    {
        const std::unique_ptr<IKVXBuiltinLibrary> method = ZeroPointMethod();
        method->SetAllRespCode(i_ddbhT__ABORT__);
        EXPECT_TRUE(method->AssignFloat("CAL_POINT_LO", 0.0F));
        // Under ABORT handling, the device's access-denied answer to the write requests the abort.
        // After the library ends, the online value is 1500 again and the device image is
        // unchanged.
        m_device.RespondWithError(kTransducerSlot, kCalPointLoIndex, CSimulatedDevice::kAccessDenied);
        method->WriteCommand("WRITE_CAL_POINT_LO");
        EXPECT_TRUE(method->getAbortRequested());
    }
    const std::unique_ptr<CDDObject> stored = m_online.ReadObject(*m_online.GetDefinitionById(demo::kCalPointLo));
    EXPECT_FLOAT_EQ(stored->CastToVariable()->getcValuePlain()->getFloat(), 1500.0F);
    EXPECT_EQ(*m_device.Image().Read(kTransducerSlot, kCalPointLoIndex), kFloat1500);
}

TEST_F(DemoMethodTest, TheZeroPointMethodWritesTheZeroOnlyAfterTheUserConfirmedTheVenting)
{
    const std::unique_ptr<CDDDefinition> method = m_online.GetDefinitionById(demo::kZeroPointAdjustment);
    // Only the first ShowUserMessage answer is queued as an abort, so the first run stops at the
    // venting prompt and the device keeps its value, while the second run finds no queued answer
    // and writes the zero.
    m_gui.Queue("ShowUserMessage", i_BI_ABORT);
    EXPECT_EQ(m_model.ExecuteMethod(i_ddmaTOnline, *method, nullptr, false), i_BI_ABORT);
    EXPECT_EQ(*m_device.Image().Read(kTransducerSlot, kCalPointLoIndex), kFloat1500);

    EXPECT_EQ(m_model.ExecuteMethod(i_ddmaTOnline, *method, nullptr, false), i_BI_SUCCESS);
    EXPECT_EQ(*m_device.Image().Read(kTransducerSlot, kCalPointLoIndex), kFloat0);
    const std::unique_ptr<CDDObject> stored = m_online.ReadObject(*m_online.GetDefinitionById(demo::kCalPointLo));
    EXPECT_FLOAT_EQ(stored->CastToVariable()->getcValue()->getFloat(), 0.0F);
    ASSERT_EQ(m_gui.Count("ShowUserMessage"), 2u);
    const std::vector<std::string>& shown = m_gui.Last("ShowUserMessage")->arguments;
    EXPECT_EQ(shown.at(0), "64");
    EXPECT_EQ(shown.at(1), "Zero point adjustment");
    EXPECT_EQ(shown.at(2), "Vent the sensor to atmosphere, then confirm: the transmitter takes the pressure it "
                           "measures as its zero point.");
}

} // namespace
