#pragma once
// clsDTMInformation: the facts the about page shows, gathered afresh for
// every fill from a device's context: its name, description and
// manufacturer, the version texts composed from the description's technical
// description, the folders of this library and of the device library. The
// icons are never read here: they stay empty unless a caller sets them.
//
// Version texts. The technical description D loses its first two characters
// once ":", ";" and "," are turned into "-" ("V:000123;0007,01-02" gives
// "000123-0007-01-02"); D split at "-" gives the parts p1, p2, ….
// DDVersion is D, followed by " " and the display text of the description's
// variable "__KVX__PatchVersion" when it has one. FullVersion is
// "P/" p1 "/" p2 "/" p3 p4 "S/" <own version> "/" <product version>: each
// part trimmed and padded in front with "0" to 6, 4, 2 and 2 characters
// (longer parts stay whole), "??????" or "????" for parts D does not have
// (the third block is "????" unless there are four parts), "????" for an
// empty product version.
#include "core/com/ContextInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/ole/OlePicture.h"

#include <string>
#include <string_view>

class clsDTMInformation {
public:
    // The reserved variable whose display text is the description's patch level.
    static constexpr char16_t kPatchVersionName[] = u"__KVX__PatchVersion";

    // D of a technical description, before the patch level.
    static std::u16string DescriptionVersion(std::u16string_view technicalDescription);
    // FullVersion of D (without its patch level) and the product version.
    static std::u16string ComposeFullVersion(std::u16string_view descriptionVersion,
                                             std::u16string_view productVersion);
    // This library's version, "major.minor.revision".
    static std::u16string OwnVersion();
    // The folder this library was loaded from.
    static std::u16string OwnFolder();
    // A server name without what follows its last "."; the whole name when it has none.
    static std::u16string CutServerName(std::u16string_view serverName);

    // Keeps the context and takes its Information as `info`.
    void Init(IDDContext* context);
    // Fills every property but the icons from the context; True. A failing
    // read of the core is raised (plat::EAutomationError); only the patch
    // level is skipped when its variable is missing or cannot be read.
    bool ReadDTMInformation();

    const std::u16string& FullVersion() const { return m_fullVersion; }
    void SetFullVersion(std::u16string text) { m_fullVersion = std::move(text); }
    const std::u16string& DDVersion() const { return m_ddVersion; }
    void SetDDVersion(std::u16string text) { m_ddVersion = std::move(text); }
    IPictureDisp* DeviceIcon() const { return m_deviceIcon.Get(); }
    void SetDeviceIcon(IPictureDisp* icon) { m_deviceIcon = icon; }
    const std::u16string& DeviceName() const { return m_deviceName; }
    void SetDeviceName(std::u16string text) { m_deviceName = std::move(text); }
    // A multi-language text, as the description has it.
    const std::u16string& DeviceDescription() const { return m_deviceDescription; }
    void SetDeviceDescription(std::u16string text) { m_deviceDescription = std::move(text); }
    IPictureDisp* ManufacturerIcon() const { return m_manufacturerIcon.Get(); }
    void SetManufacturerIcon(IPictureDisp* icon) { m_manufacturerIcon = icon; }
    const std::u16string& ManufacturerName() const { return m_manufacturerName; }
    void SetManufacturerName(std::u16string text) { m_manufacturerName = std::move(text); }
    const std::u16string& StandardCodePath() const { return m_standardCodePath; }
    void SetStandardCodePath(std::u16string path) { m_standardCodePath = std::move(path); }
    const std::u16string& DevCodePath() const { return m_devCodePath; }
    void SetDevCodePath(std::u16string path) { m_devCodePath = std::move(path); }
    IDDInformation* info() const { return m_info.Get(); }
    void Setinfo(IDDInformation* information) { m_info = information; }

private:
    // " " and the patch variable's display text; "" when the description has none that reads.
    std::u16string PatchLevel();

    plat::CComPtr<IDDContext> m_context;
    plat::CComPtr<IDDInformation> m_info;
    std::u16string m_fullVersion;
    std::u16string m_ddVersion;
    plat::CComPtr<IPictureDisp> m_deviceIcon;
    std::u16string m_deviceName;
    std::u16string m_deviceDescription;
    plat::CComPtr<IPictureDisp> m_manufacturerIcon;
    std::u16string m_manufacturerName;
    std::u16string m_standardCodePath;
    std::u16string m_devCodePath;
};
