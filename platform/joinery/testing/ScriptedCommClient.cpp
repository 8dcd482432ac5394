/*
 * The comm client only appends the name of each server call it receives. The protocol data object
 * answers its stored fields through two shared helpers, and its response and error putters also
 * note their member name in order. Read and Write build ready-made accesses for a test.
 */
#include "platform/joinery/testing/ScriptedCommClient.h"

namespace joinery {

namespace {

// The out value is initialized before copying, so a failed copy leaves VT_EMPTY rather than stale
// contents.
HRESULT CopyOut(const plat::CVariant& stored, VARIANT* out)
{
    if (!out)
        return E_POINTER;
    VariantInit(out);
    return VariantCopy(out, &stored);
}

// Shared by the three LONG getters; a null out pointer gives E_POINTER.
HRESULT Answer(LONG value, LONG* out)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

} // namespace

HRESULT CScriptedCommClient::OnCommServerReleased()
{
    m_calls.push_back("OnCommServerReleased");
    return S_OK;
}

HRESULT CScriptedCommClient::OnPreparedToRelease()
{
    m_calls.push_back("OnPreparedToRelease");
    return S_OK;
}

plat::CComPtr<CRecordingProtocolData> CRecordingProtocolData::Read(LONG slot, LONG index)
{
    plat::CComPtr<CRecordingProtocolData> data = plat::CreateComObject<CRecordingProtocolData>();
    data->m_type = 0;
    data->m_slot = slot;
    data->m_index = index;
    return data;
}

plat::CComPtr<CRecordingProtocolData> CRecordingProtocolData::Write(LONG slot, LONG index,
                                                                    const std::vector<std::uint8_t>& bytes)
{
    // A write starts as a read of the same slot and index, then switches the type to 1 and stores
    // the bytes as a byte-array variant.
    plat::CComPtr<CRecordingProtocolData> data = Read(slot, index);
    data->m_type = 1;
    data->m_writeData = plat::ByteArrayVariant(bytes);
    return data;
}

HRESULT CRecordingProtocolData::get_ProtocolType(LONG* type)
{
    return Answer(m_type, type);
}

HRESULT CRecordingProtocolData::put_ProtocolType(LONG type)
{
    m_type = type;
    return S_OK;
}

HRESULT CRecordingProtocolData::get_Slot(LONG* slot)
{
    return Answer(m_slot, slot);
}

HRESULT CRecordingProtocolData::put_Slot(LONG slot)
{
    m_slot = slot;
    return S_OK;
}

HRESULT CRecordingProtocolData::get_Index(LONG* index)
{
    return Answer(m_index, index);
}

HRESULT CRecordingProtocolData::put_Index(LONG index)
{
    m_index = index;
    return S_OK;
}

HRESULT CRecordingProtocolData::get_WriteData(VARIANT* data)
{
    return CopyOut(m_writeData, data);
}

HRESULT CRecordingProtocolData::put_WriteData(VARIANT data)
{
    // Write data is replaced without an entry in Puts; only the response and error putters record
    // their names.
    m_writeData = plat::CVariant(data);
    return S_OK;
}

HRESULT CRecordingProtocolData::get_ResponseData(VARIANT* bytes)
{
    return CopyOut(m_response, bytes);
}

HRESULT CRecordingProtocolData::put_ResponseData(VARIANT bytes)
{
    m_response = plat::CVariant(bytes);
    m_puts.push_back("ResponseData");
    return S_OK;
}

HRESULT CRecordingProtocolData::get_ErrorData(VARIANT* bytes)
{
    return CopyOut(m_error, bytes);
}

HRESULT CRecordingProtocolData::put_ErrorData(VARIANT bytes)
{
    m_error = plat::CVariant(bytes);
    m_puts.push_back("ErrorData");
    return S_OK;
}

} // namespace joinery
