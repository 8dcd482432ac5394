#pragma once
// Serialised-object buffers: how objects of the object model cross between
// apartments. A buffer is a byte count and a block of task memory holding
// one object in its binary form, in one of two layouts:
//
// - pointer-framed: the form of a CDDObjectPtr, for any top object or none:
//   int32 71, int32 1, then the object's frame (signature, version, class
//   data), or int32 4096 when there is no object (12 bytes in all);
// - typed: the object's own frame, for arguments whose class the call fixes
//   (TypedBuffer writes it, TypedObjectHolder reads it).
//
// The caller of a call frees the buffers of its in-arguments after the call;
// the receiver of an out-argument frees its buffer after reading it.
#include "core/model/DDObjectPtr.h"
#include "core/values/DDOMemoryStream.h"
#include "platform/com/WinTypes.h"

#include <memory>

class CDDObject;

namespace dtm {

// A new output memory stream of 4096 bytes growing by 4096, as every
// buffer writer uses.
std::unique_ptr<CDDOMemoryStream> NewBufferStream();

// A new task-memory block holding the bytes written to `stream`; throws
// std::bad_alloc when task memory runs out.
BYTE* CopyToTaskMemory(CDDOMemoryStream& stream);

// The pointer-framed form of `object` (null: no object) in a new stream.
// The object stays the caller's.
std::unique_ptr<CDDOMemoryStream> ObjectToStream(CDDObject* object);

// The pointer-framed form of `object` in a new task-memory block that the
// caller owns. Throws std::bad_alloc (the outputs untouched) when task
// memory runs out.
void ObjectToBuffer(CDDObject* object, LONG* nbytes, BYTE** bytes);

// Rebuilds the object of a pointer-framed buffer, reading no byte past
// `nbytes`. Any error (unknown class, newer version, a short, damaged or
// negative-length buffer) gives a pointer without object. With
// `freeAfterRead` the block is freed with CoTaskMemFree after the reading,
// whatever its outcome.
CDDObjectPtr BufferToObject(LONG nbytes, BYTE* bytes, bool freeAfterRead);

} // namespace dtm
