/*
 * Declares the stream interfaces as abstract classes, each naming its identifier in kIid and its
 * parent in Base. It also declares CMemoryStream, which implements IStream over a byte vector it
 * owns, with a single cursor used for both reading and writing.
 */
#pragma once
// ISequentialStream and IStream, and plat::CMemoryStream, a growable
// in-memory stream.
#include "platform/com/ComObject.h"

#include <vector>

struct ULARGE_INTEGER {
    ULONGLONG QuadPart = 0;
};
struct LARGE_INTEGER {
    LONGLONG QuadPart = 0;
};

// These are the origins for Seek: the start, the cursor and the end of the data.
constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

// Stat fills in only the size; the name stays null and the type keeps its fixed value.
struct STATSTG {
    LPOLESTR pwcsName = nullptr;
    DWORD type = 2; // STGTY_STREAM
    ULARGE_INTEGER cbSize;
};

struct ISequentialStream : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("0C733A30-2A1C-11CE-ADE5-00AA0044773D");
    using Base = IUnknown;

    // S_FALSE when fewer bytes than asked for were read.
    virtual HRESULT Read(void* buffer, ULONG count, ULONG* read) = 0;
    virtual HRESULT Write(const void* buffer, ULONG count, ULONG* written) = 0;

protected:
    // The protected destructor means objects are freed through Release, never by delete on an
    // interface pointer.
    ~ISequentialStream() = default;
};

struct IStream : ISequentialStream {
    static constexpr IID kIid = plat::MakeGuid("0000000C-0000-0000-C000-000000000046");
    using Base = ISequentialStream;

    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
    virtual HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
    virtual HRESULT Clone(IStream** copy) = 0;

protected:
    ~IStream() = default;
};

namespace plat {

class CMemoryStream final : public CComObject<CAtomicRefCount, IStream> {
public:
    explicit CMemoryStream(std::vector<BYTE> bytes = {}) : m_bytes(std::move(bytes)) {}

    // Builds a stream that holds bytes and starts at position 0, and returns it as an IStream
    // pointer.
    static CComPtr<IStream> Create(std::vector<BYTE> bytes = {});

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;
    // Before the start: STG_E_INVALIDFUNCTION; beyond the end is allowed and
    // a later write fills the gap with zeros.
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override;
    HRESULT Commit(DWORD flags) override;
    HRESULT Revert() override;
    HRESULT Stat(STATSTG* stat, DWORD flags) override;
    HRESULT Clone(IStream** copy) override;

    // Returns the whole buffer regardless of the cursor, including any zero-filled gaps left by
    // writes past the end.
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
    // This is the byte offset of the next read or write; it may be greater than m_bytes.size().
    std::size_t m_position = 0;
};

} // namespace plat
