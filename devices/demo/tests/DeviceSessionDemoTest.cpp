// The device session's FDT state over the sample device: going online needs
// a communication and a device that answers.
#include "core/model/DDVariable.h"
#include "core/processing/DeviceSession.h"
#include "core/values/CommonException.h"
#include "devices/demo/testsupport/SampleDeviceFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the sample device from DEMO_DEVICE_FOLDER under CSampleDeviceFixture with CActionlessModel.
class DeviceSessionDemoTest : public CSampleDeviceFixture<CActionlessModel> {
protected:
    DeviceSessionDemoTest() : CSampleDeviceFixture(DEMO_DEVICE_FOLDER) {}

    // Reads the state back from the online side: it finds the definition of the session's FDT
    // state variable, reads that object, and takes its value as a long.
    long FDTState()
    {
        const std::unique_ptr<CDDDefinition> definition = m_session.FindDefinition(CDeviceSession::kFDTStateVariable);
        const std::unique_ptr<CDDObject> object = m_online.ReadObject(*definition);
        return object->CastToVariable()->getcValue()->getLong();
    }
};

} // namespace

TEST_F(DeviceSessionDemoTest, GoingOnlineNeedsADeviceThatAnswers)
{
    // The test starts from the communication-set state, so only the device's answer decides
    // whether GoOnline reaches online.
    SetFDTState(i_enFDTCommunicationSet);
    m_device.putPresent(false);
    EXPECT_FALSE(m_session.GoOnline());
    EXPECT_EQ(FDTState(), i_enFDTCommunicationSet) << "no answer leaves the state";

    m_device.putPresent(true);
    EXPECT_TRUE(m_session.GoOnline());
    EXPECT_EQ(FDTState(), i_enFDTOnline);
}

TEST_F(DeviceSessionDemoTest, WithoutCommunicationASessionStaysWhereItIs)
{
    // A session built with only a GUI has no communication, so GoOnline fails even with the
    // library loaded.
    CDeviceSession bare({.gui = &m_gui});
    bare.LoadDeviceLibrary("demo");
    EXPECT_FALSE(bare.GoOnline());
}

TEST_F(DeviceSessionDemoTest, TheFDTStateNeedsALoadedDescription)
{
    // An empty session has no loaded description, so setting the FDT state throws
    // ECommonException.
    CDeviceSession empty({});
    EXPECT_THROW(empty.SetFDTState(i_enFDTOnline), ECommonException);
}
