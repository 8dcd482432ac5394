#pragma once
// An extension module's side of one communication server: the client the
// module attaches (ISDKCommClient), which records the server's calls
// ("OnCommServerReleased", "OnPreparedToRelease"), and the protocol data of
// one DP-V1 access (ISDKProtocolData), which keeps what the server puts
// and answers the type, slot, index and write data a test sets.
#include "platform/com/ByteArrayAccess.h"
#include "platform/joinery/SDKCommClient.h"
#include "platform/joinery/SDKProtocolData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace joinery {

class CScriptedCommClient final
    : public plat::CDispatchObject<CScriptedCommClient, plat::CPlainRefCount, ISDKCommClient> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return DispatchTableOf<CScriptedCommClient, ISDKCommClient>();
    }

    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT OnCommServerReleased() override;
    HRESULT OnPreparedToRelease() override;

    const std::vector<std::string>& Calls() const { return m_calls; }

private:
    std::vector<std::string> m_calls;
};

class CRecordingProtocolData final
    : public plat::CDispatchObject<CRecordingProtocolData, plat::CPlainRefCount, ISDKProtocolData> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return DispatchTableOf<CRecordingProtocolData, ISDKProtocolData>();
    }

    // A read (0) or a write (1) of slot and index; a write's data as bytes.
    static plat::CComPtr<CRecordingProtocolData> Read(LONG slot, LONG index);
    static plat::CComPtr<CRecordingProtocolData> Write(LONG slot, LONG index, const std::vector<std::uint8_t>& bytes);

    HRESULT get_ProtocolType(LONG* type) override;
    HRESULT put_ProtocolType(LONG type) override;
    HRESULT get_Slot(LONG* slot) override;
    HRESULT put_Slot(LONG slot) override;
    HRESULT get_Index(LONG* index) override;
    HRESULT put_Index(LONG index) override;
    HRESULT get_WriteData(VARIANT* data) override;
    HRESULT put_WriteData(VARIANT data) override;
    HRESULT get_ResponseData(VARIANT* bytes) override;
    HRESULT put_ResponseData(VARIANT bytes) override;
    HRESULT get_ErrorData(VARIANT* bytes) override;
    HRESULT put_ErrorData(VARIANT bytes) override;

    // What the server put last; null variants until it puts.
    const plat::CVariant& ResponseData() const { return m_response; }
    const plat::CVariant& ErrorData() const { return m_error; }
    std::vector<std::uint8_t> ResponseBytes() const { return plat::BytesOfVariant(m_response); }
    std::vector<std::uint8_t> ErrorBytes() const { return plat::BytesOfVariant(m_error); }
    // The members put, in order ("ResponseData", "ErrorData").
    const std::vector<std::string>& Puts() const { return m_puts; }

private:
    LONG m_type = 0;
    LONG m_slot = 0;
    LONG m_index = 0;
    plat::CVariant m_writeData;
    plat::CVariant m_response;
    plat::CVariant m_error;
    std::vector<std::string> m_puts;
};

} // namespace joinery
