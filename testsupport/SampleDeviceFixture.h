#pragma once
// CSampleDeviceFixture: a test fixture with the sample device library
// ("demo") loaded through the loader into a library context with real
// online and offline stores, recording GUI, tracer and error handler, the
// simulated DP-V1 device behind it and the FDT state "online", so that
// transactions reach the device. The model type decides what the actions
// of the transactions do; CActionlessModel skips them.
#include "core/processing/AttributeCalculation.h"
#include "core/processing/DataStore.h"
#include "core/processing/LibraryContext.h"
#include "core/processing/ProcessingModel.h"
#include "devices/simulator/SimulatedDevice.h"
#include "platform/registry/DeviceLibraryFolders.h"
#include "platform/registry/Registry.h"
#include "testsupport/RecordingCoreGUI.h"
#include "testsupport/RecordingCoreTracer.h"
#include "testsupport/RecordingErrorHandler.h"
#include "testsupport/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <cstdint>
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
    static constexpr std::int32_t kFDTStateId = -20;
    static constexpr std::int32_t kStateOnline = 7;

    // `deviceFolder` holds the sample device library.
    explicit CSampleDeviceFixture(const char* deviceFolder) : m_folder(plat::kDeviceLibraryPathVariable, deviceFolder)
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
        SetFDTState(kStateOnline);
    }

    ~CSampleDeviceFixture() override { m_context.Disconnect(); }

    void SetFDTState(std::int32_t state)
    {
        m_model.writeValueToStatus(i_ddmaTOnline, *m_online.GetDefinitionById(kFDTStateId), CDDCommonVariant(state));
    }

    plat::CRegistryStore m_registry;
    plat::CScopedRegistry m_scopedRegistry {m_registry};
    CScopedEnvironmentVariable m_folder;
    CRecordingCoreGUI m_gui;
    CRecordingCoreTracer m_tracer;
    CRecordingErrorHandler m_errors;
    CDataStore m_offline {i_ddmaTOffline};
    CDataStore m_online {i_ddmaTOnline};
    CSimulatedDevice m_device;
    Model m_model;
    CLibraryContext m_context;
};
