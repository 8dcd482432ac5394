/*
 * Keeps one DTM's WriteNotAvailableVariablesToDevice setting, read from the device's own key on
 * Initialize and again on each RefreshValues.
 */
#include "host/documents/RegitrySettings.h"

#include "host/documents/RegUtil.h"

void clsRegitrySettings::Initialize(std::u16string dtmName)
{
    m_dtmName = std::move(dtmName);
    RefreshValues();
}

void clsRegitrySettings::RefreshValues()
{
    // The setting is reset first, so a failed read leaves it False and never keeps the earlier
    // value.
    m_writeNotAvailableVariablesToDevice = false;
    plat::CVariant value;
    if (!RegUtil_ReadValue(RegUtil_DeviceKey(m_dtmName), u"WriteNotAvailableVariablesToDevice", value))
        return;
    if (SUCCEEDED(value.ChangeType(VT_BOOL)))
        m_writeNotAvailableVariablesToDevice = value.boolVal != VARIANT_FALSE;
}
