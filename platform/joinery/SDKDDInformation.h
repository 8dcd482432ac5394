#pragma once
// Read-only facts of the device description and of the hosting DTM. The
// second face repeats the first and adds the DTM's description and system
// tag.
#include "platform/joinery/InterfaceDispatch.h"

struct ISDKDDInformation : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("E818EAC5-44DB-468F-A51A-B7AAA6711A45");
    using Base = IDispatch;

    virtual HRESULT get_LanguageIdentifier(BSTR* language) = 0;  // slot 7
    virtual HRESULT get_ManufacturerID(LONG* id) = 0;            // slot 8
    virtual HRESULT get_DeviceID(LONG* id) = 0;                  // slot 9
    virtual HRESULT get_DeviceVersion(LONG* version) = 0;        // slot 10
    virtual HRESULT get_DDLVersion(BSTR* version) = 0;           // slot 11
    virtual HRESULT get_CompilationTime(BSTR* time) = 0;         // slot 12
    virtual HRESULT get_DataPath(BSTR* path) = 0;                // slot 13

protected:
    ~ISDKDDInformation() = default;
};

struct ISDKDDInformation2 : ISDKDDInformation {
    static constexpr IID kIid = plat::MakeGuid("06FFB117-BC32-430D-88E8-62B9D193D4D7");
    using Base = ISDKDDInformation;

    virtual HRESULT get_DtmDescription(BSTR* description) = 0;  // slot 14
    virtual HRESULT get_SystemTag(BSTR* tag) = 0;               // slot 15

protected:
    ~ISDKDDInformation2() = default;
};

template <>
struct joinery::SDispatchOf<ISDKDDInformation> {
    static constexpr std::u16string_view kName = u"ISDKDDInformation";
    static CMemberList<ISDKDDInformation> Members();
};

template <>
struct joinery::SDispatchOf<ISDKDDInformation2> {
    static constexpr std::u16string_view kName = u"ISDKDDInformation2";
    static CMemberList<ISDKDDInformation2> Members();
};
