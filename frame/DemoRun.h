#pragma once
// CDemoRun: the demo frame's road through the core with the sample device.
// It loads the device library into a device instance with online and
// offline stores, connects to the simulated PROFIBUS DP-V1 device, reads
// every value of the upload menu online and prints them as a table, writes
// the output filter time online, runs the zero point adjustment, takes the
// upload menu's values into the offline data set, saves that to a file,
// loads the file into a fresh device instance and compares the values.
//
// Failures (a device library that cannot be loaded, a device that does not
// answer, a write or method the device refuses, a data set file that cannot
// be written or read) throw: ECommonException from the core,
// std::runtime_error from the frame.
#include "core/values/StrPP.h"
#include "frame/DemoOptions.h"
#include "frame/DemoRecords.h"
#include "frame/ParameterRow.h"
#include "devices/simulator/SimulatedDevice.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class CDeviceInstance;
class ICoreCommunication;

class CDemoRun {
public:
    // The parameter the demo writes, its new value, and the method it runs.
    static constexpr const char* kWrittenParameter = "AI_PV_FTIME";
    static constexpr float kWrittenValue = 2.0F;
    static constexpr const char* kMethod = "ZERO_POINT_ADJUSTMENT";
    static constexpr const char* kMethodTarget = "CAL_POINT_LO";

    CDemoRun(CDemoOptions options, std::ostream& out);

    // True when the loaded data set holds the saved values.
    bool Execute();

    CSimulatedDevice& Device() { return m_device; }
    // The rows of the upload menu as they went into the data set.
    const std::vector<SParameterRow>& UploadedRows() const { return m_uploadedRows; }

private:
    // Throws std::runtime_error when the device library cannot be loaded.
    std::unique_ptr<CDeviceInstance> NewInstance(ICoreCommunication* communication);
    void Connect(CDeviceInstance& instance);
    CDDDefinition UploadMenu(CDeviceInstance& instance);
    void ReadUploadMenu(CDeviceInstance& instance);
    void WriteParameter(CDeviceInstance& instance);
    void RunMethod(CDeviceInstance& instance);
    void Upload(CDeviceInstance& instance);
    void SaveDataSet(CDeviceInstance& instance);
    bool LoadAndCompare(CDeviceInstance& instance);
    void PrintRows(const std::vector<SParameterRow>& rows);
    std::string OnlineValue(CDeviceInstance& instance, const CDDDefinition& definition);
    std::string DeviceRecord(SRecordAddress record);
    // "  device record slot 3, index 32: <before> -> <now>", a line.
    std::string RecordChange(SRecordAddress record, const std::string& before);

    CDemoOptions m_options;
    std::ostream& m_out;
    CSimulatedDevice m_device;
    std::vector<SParameterRow> m_uploadedRows;
};
