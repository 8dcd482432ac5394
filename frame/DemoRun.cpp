#include "frame/DemoRun.h"

#include "core/model/DDMethod.h"
#include "core/model/DDVariable.h"
#include "core/processing/DeviceInformation.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "core/text/MessageText.h"
#include "core/values/CommonException.h"
#include "frame/ConsoleText.h"
#include "frame/DataSetComparison.h"
#include "frame/DataSetFile.h"
#include "frame/DemoRecords.h"
#include "frame/DeviceInstance.h"
#include "frame/MenuValueReader.h"
#include "frame/TextTable.h"
#include "frame/ValueText.h"

#include <filesystem>
#include <ostream>
#include <set>
#include <stdexcept>

namespace {

std::string ResultText(i_enumDDBuiltinResponses result)
{
    switch (result) {
    case i_BI_SUCCESS:
        return "success";
    case i_BI_ABORT:
        return "aborted";
    case i_BI_NO_DEVICE:
        return "no device";
    case i_BI_COMM_ERR:
        return "communication error";
    default:
        return "error " + std::to_string(static_cast<int>(result));
    }
}

std::string DeviceName(CDeviceInstance& instance)
{
    IDeviceInformation* information = instance.Context().getInformation();
    CStrPP device;
    CStrPP manufacturer;
    information->DeviceName(device);
    information->ManufacturerName(manufacturer);
    return ConsoleText(device) + ", " + ConsoleText(manufacturer);
}

// The objects of the rows whose read failed: an upload leaves their values
// in the data set as they were.
std::set<std::int32_t> FailedObjects(const std::vector<SParameterRow>& rows)
{
    std::set<std::int32_t> failed;
    for (const SParameterRow& row : rows)
        if (!row.IsHeading() && row.errorCode != 0)
            failed.insert(row.definition->getID());
    return failed;
}

// Where device libraries are looked for, for the message when one is not
// found.
std::string SearchedFolders()
{
    std::string folders;
    for (const std::string& folder : DeviceLibraryFolders())
        folders += (folders.empty() ? "" : ":") + folder;
    return folders.empty() ? "no device-library folder is configured: set DTM_DEVICE_PATH or the "
                             "registry's DeviceLibraryPath"
                           : "looked in " + folders;
}

} // namespace

CDemoRun::CDemoRun(CDemoOptions options, std::ostream& out) : m_options(std::move(options)), m_out(out)
{
    PutDemoRecords(m_device.Image());
    m_device.putPresent(!m_options.device.refusing);
    m_device.putSilent(m_options.device.silent);
    m_device.putAnswerDelay(m_options.device.answerDelayMs);
}

bool CDemoRun::Execute()
{
    const std::unique_ptr<CDeviceInstance> instance = NewInstance(&m_device);
    m_out << "Device library \"" << m_options.deviceLibrary << "\" loaded: " << DeviceName(*instance) << "\n";
    Connect(*instance);
    ReadUploadMenu(*instance);
    WriteParameter(*instance);
    RunMethod(*instance);
    Upload(*instance);
    SaveDataSet(*instance);
    return LoadAndCompare(*instance);
}

std::unique_ptr<CDeviceInstance> CDemoRun::NewInstance(ICoreCommunication* communication)
{
    try {
        return std::make_unique<CDeviceInstance>(m_options.deviceLibrary.c_str(), communication, m_out,
                                                 m_options.trace);
    } catch (const ECommonException& error) {
        throw std::runtime_error("cannot load the device library \"" + m_options.deviceLibrary +
                                 "\": " + ConsoleText(error.getErrorDescription()) + " (" + SearchedFolders() + ")");
    }
}

void CDemoRun::Connect(CDeviceInstance& instance)
{
    if (!instance.GoOnline())
        throw std::runtime_error("the device does not answer: no connection to the simulated PROFIBUS DP-V1 device");
    // A silent device takes the connection and answers nothing: one read
    // shows it before every read of the run waits its time-out.
    instance.Model().ReadVariable(i_ddmaTOnline, instance.Definition(kWrittenParameter));
    if (!m_device.Exchanges().empty() && m_device.Exchanges().back().responseCode == CSimulatedDevice::kTimedOut)
        throw std::runtime_error("the device does not answer: no answer from the simulated PROFIBUS DP-V1 device "
                                 "within " + std::to_string(CSimulatedDevice::kDefaultTimeoutMs) + " ms");
    m_out << "Connected to the simulated PROFIBUS DP-V1 device: online\n";
}

CDDDefinition CDemoRun::UploadMenu(CDeviceInstance& instance)
{
    CStrPP name;
    instance.Context().getInformation()->StandardMenuEntry(i_kvxsMUpload, name);
    if (name.Length() == 0)
        throw std::runtime_error("the device library names no upload menu");
    return instance.Definition(name);
}

void CDemoRun::ReadUploadMenu(CDeviceInstance& instance)
{
    m_out << "\nUpload menu, read online:\n";
    PrintRows(CMenuValueReader(instance.Model(), i_ddmaTOnline, instance.Context().getLanguage())
                  .Read(UploadMenu(instance)));
}

void CDemoRun::PrintRows(const std::vector<SParameterRow>& rows)
{
    CTextTable table({"Parameter", "Value", "Unit", "Status"});
    for (const SParameterRow& row : rows)
        table.AddRow({std::string(2 * static_cast<std::size_t>(row.depth), ' ') + row.label, row.value, row.unit,
                      row.status});
    table.Print(m_out);
}

void CDemoRun::WriteParameter(CDeviceInstance& instance)
{
    const CDDDefinition parameter = instance.Definition(kWrittenParameter);
    const std::string before = OnlineValue(instance, parameter);
    const std::string recordBefore = DeviceRecord(kFilterTimeRecord);
    const i_enumDDBuiltinResponses result =
        instance.Model().WriteVariableValue(i_ddmaTOnline, parameter, CDDCommonVariant(kWrittenValue));
    if (result != i_BI_SUCCESS)
        throw std::runtime_error(std::string("writing ") + kWrittenParameter + " failed: " + ResultText(result));
    m_out << "\nWrote " << kWrittenParameter << " online: " << before << " -> " << OnlineValue(instance, parameter)
          << "\n" << RecordChange(kFilterTimeRecord, recordBefore);
}

void CDemoRun::RunMethod(CDeviceInstance& instance)
{
    const CDDDefinition method = instance.Definition(kMethod);
    const CDDDefinition target = instance.Definition(kMethodTarget);
    const std::unique_ptr<CDDMethod> object = instance.Model().GetMethod(i_ddmaTOnline, method);
    const CStrPP label = FilterLanguageText(object->getLabel(), instance.Context().getLanguage());
    m_out << "\nRunning the method \"" << ConsoleText(label) << "\" online:\n";
    const std::string before = OnlineValue(instance, target);
    const std::string recordBefore = DeviceRecord(kCalPointLoRecord);
    const i_enumDDBuiltinResponses result = instance.Model().ExecuteMethod(i_ddmaTOnline, method, nullptr, false);
    if (result != i_BI_SUCCESS)
        throw std::runtime_error(std::string("the method ") + kMethod + " ended: " + ResultText(result));
    m_out << "  " << kMethodTarget << ": " << before << " -> " << OnlineValue(instance, target) << "\n"
          << RecordChange(kCalPointLoRecord, recordBefore) << "  result: " << ResultText(result) << "\n";
}

void CDemoRun::Upload(CDeviceInstance& instance)
{
    m_uploadedRows = CMenuValueReader(instance.Model(), i_ddmaTOnline, instance.Context().getLanguage())
                         .Read(UploadMenu(instance));
    const std::set<std::int32_t> failed = FailedObjects(m_uploadedRows);
    std::set<std::int32_t> taken;
    for (const SParameterRow& row : m_uploadedRows) {
        if (row.IsHeading() || failed.contains(row.definition->getID()))
            continue;
        if (taken.insert(row.definition->getID()).second)
            instance.TakeIntoDataSet(*row.definition);
    }
    m_out << "\nUpload: " << taken.size() << " objects of the upload menu taken into the offline data set";
    if (!failed.empty())
        m_out << "; " << failed.size() << " that could not be read left as they were";
    m_out << "\n";
}

void CDemoRun::SaveDataSet(CDeviceInstance& instance)
{
    const CDataSetFile file(m_options.dataSet);
    file.Save(instance.Model());
    m_out << "Saved the offline data set to " << file.Path().string() << " ("
          << std::filesystem::file_size(file.Path()) << " bytes)\n";
}

bool CDemoRun::LoadAndCompare(CDeviceInstance& instance)
{
    const std::unique_ptr<CDeviceInstance> fresh = NewInstance(nullptr);
    CDataSetFile(m_options.dataSet).Load(fresh->Model());
    m_out << "Loaded it into a fresh device instance; the values compared:\n";
    CDataSetComparison comparison(instance, *fresh);
    const bool equal = comparison.Compare(m_uploadedRows);
    comparison.Print(m_out);
    if (equal)
        m_out << "All " << comparison.Compared() << " values are equal.\n";
    else
        m_out << comparison.Differences() << " of " << comparison.Compared() << " values differ.\n";
    return equal;
}

std::string CDemoRun::OnlineValue(CDeviceInstance& instance, const CDDDefinition& definition)
{
    const std::unique_ptr<CDDVariable> variable = instance.Model().ReadVariable(i_ddmaTOnline, definition);
    const std::string unit = UnitText(*variable);
    return VariableText(*variable) + (unit.empty() ? "" : " " + unit);
}

std::string CDemoRun::DeviceRecord(SRecordAddress record)
{
    return RecordText(m_device.Image().Read(record.slot, record.index));
}

std::string CDemoRun::RecordChange(SRecordAddress record, const std::string& before)
{
    return "  device record slot " + std::to_string(record.slot) + ", index " + std::to_string(record.index) + ": " +
           before + " -> " + DeviceRecord(record) + "\n";
}
