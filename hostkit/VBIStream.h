#pragma once
// Moves a byte array into and out of an IStream in the versioned image the
// frame keeps for an exported DTM:
//
//   header length  uint32   40
//   header text    40 bytes "Hostkit.Stream V0.0" in UTF-16LE and a 16-bit zero
//   data length    uint32   L
//   data           L bytes
//
// all little-endian. Read also takes the older image without a header: the
// whole stream, from its first byte, is the data.
#include "hostkit/HostkitLib.h"

namespace hostkit {

class CVBIStream final : public plat::CDispatchObject<CVBIStream, plat::CAtomicRefCount, IVBIStream> {
public:
    static const plat::CDispatchTable& DispatchTable();

    // `buffer` receives VT_ARRAY | VT_UI1 holding the bytes the stream
    // delivered; E_FAIL leaves it unchanged.
    HRESULT Read(IStream* ip, VARIANT* buffer) override;
    // `buffer` must hold a one-dimensional array of 1-byte elements (not by
    // reference). E_FAIL when it does not (the header has been written) or
    // when the stream refuses or shortens a write. Without a stream nothing
    // is written and only the buffer is checked.
    HRESULT Write(IStream* ip, VARIANT buffer) override;
};

} // namespace hostkit
