#pragma once
// The registry setting of one DTM that the download job asks for
// (clsRegitrySettings, spelt as the host names it). Read from the device's
// own key only, never from the common DTM key.
#include <string>

class clsRegitrySettings {
public:
    // Keeps the DTM (device) name and reads the setting.
    void Initialize(std::u16string dtmName);
    // Reads the setting again; a missing key or value, or one that is no
    // Boolean, leaves it False.
    void RefreshValues();

    // "WriteNotAvailableVariablesToDevice": any number but 0 is True.
    bool WriteNotAvailableVariablesToDevice() const { return m_writeNotAvailableVariablesToDevice; }

private:
    std::u16string m_dtmName;
    bool m_writeNotAvailableVariablesToDevice = false;
};
