#pragma once
// CSampleDeviceFixture: a test fixture with the sample device library
// ("demo") loaded into a device session with recording GUI, tracer and
// error handler, the simulated DP-V1 device behind it and the FDT state
// "online", so that transactions reach the device. The model type decides
// what the actions of the transactions do; CActionlessModel skips them.
#include "core/processing/AttributeCalculation.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "core/processing/DeviceSession.h"
#include "core/processing/ProcessingModel.h"
#include "devices/simulator/SimulatedDevice.h"
#include "testsupport/RecordingCoreGUI.h"
#include "testsupport/RecordingCoreTracer.h"
#include "testsupport/RecordingErrorHandler.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <memory>

// The actions of the sample device's transactions are compiled methods of
// their own; tests that look at the transaction road let them succeed
// without running.
class CActionlessModel : public CProcessingModel {
public:
    CActionlessModel() : CProcessingModel(std::make_unique<CAttributeCalculation>()) {}

    i_enumDDBuiltinResponses ExecutePreReads(i_enumDDAccessType, CDDDataItemList&) override { return i_BI_SUCCESS; }
    i_enumDDBuiltinResponses ExecutePostReads(i_enumDDAccessType, CDDDataItemList&) override { return i_BI_SUCCESS; }
    i_enumDDBuiltinResponses ExecutePreWrites(i_enumDDAccessType, CDDDataItemList&) override { return i_BI_SUCCESS; }
    i_enumDDBuiltinResponses ExecutePostWrites(i_enumDDAccessType, CDDDataItemList&) override { return i_BI_SUCCESS; }
};

template <class Model>
class CSampleDeviceFixture : public ::testing::Test {
protected:
    // `deviceFolder` holds the sample device library.
    explicit CSampleDeviceFixture(const char* deviceFolder) : m_folder(kDeviceLibraryPathVariable, deviceFolder)
    {
        m_session.LoadDeviceLibrary("demo");
        m_session.SetFDTState(i_enFDTOnline);
    }

    void SetFDTState(i_enumFDTDTMState state) { m_session.SetFDTState(state); }

    CTestRegistry m_registry;
    CScopedEnvironmentVariable m_folder;
    CRecordingCoreGUI m_gui;
    CRecordingCoreTracer m_tracer;
    CRecordingErrorHandler m_errors;
    CSimulatedDevice m_device;
    CDeviceSession m_session {{.gui = &m_gui, .tracer = &m_tracer, .errorHandler = &m_errors, .communication = &m_device},
                              std::make_unique<Model>()};
    Model& m_model {static_cast<Model&>(m_session.Model())};
    CDataStore& m_offline {m_session.Offline()};
    CDataStore& m_online {m_session.Online()};
    CLibraryContext& m_context {m_session.Context()};
};
