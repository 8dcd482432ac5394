#pragma once
// An extension module's description of one DP-V1 access: protocol type
// (0 read, 1 write, 2 to 8 reserved), slot and index, the bytes to write,
// and the response and error bytes the communication server puts back.
#include "platform/joinery/InterfaceDispatch.h"

struct ISDKProtocolData : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("9D3855B8-F58B-43C0-B837-5DAFFA8499C8");
    using Base = IDispatch;

    virtual HRESULT get_ProtocolType(LONG* type) = 0;       // slot 7
    virtual HRESULT put_ProtocolType(LONG type) = 0;        // slot 8
    virtual HRESULT get_Slot(LONG* slot) = 0;               // slot 9
    virtual HRESULT put_Slot(LONG slot) = 0;                // slot 10
    virtual HRESULT get_Index(LONG* index) = 0;             // slot 11
    virtual HRESULT put_Index(LONG index) = 0;              // slot 12
    virtual HRESULT get_WriteData(VARIANT* data) = 0;       // slot 13
    virtual HRESULT put_WriteData(VARIANT data) = 0;        // slot 14
    virtual HRESULT get_ResponseData(VARIANT* bytes) = 0;   // slot 15
    virtual HRESULT put_ResponseData(VARIANT bytes) = 0;    // slot 16
    virtual HRESULT get_ErrorData(VARIANT* bytes) = 0;      // slot 17
    virtual HRESULT put_ErrorData(VARIANT bytes) = 0;       // slot 18

protected:
    ~ISDKProtocolData() = default;
};

template <>
struct joinery::SDispatchOf<ISDKProtocolData> {
    static constexpr std::u16string_view kName = u"ISDKProtocolData";
    static CMemberList<ISDKProtocolData> Members();
};
