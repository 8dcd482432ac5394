#pragma once
// SAFEARRAY: a self-describing array with per-dimension bounds, element
// size and lock count. Element types: the fixed-size automation types
// (numbers, CY, DATE, BOOL, ERROR, DECIMAL), BSTR, VARIANT, IUnknown* and
// IDispatch*; the array owns and frees its strings, variants and references.
// Bounds are passed leftmost dimension first; the data is laid out with the
// leftmost index varying fastest. Only the rightmost dimension can be
// resized (SafeArrayRedim).
#include "platform/com/ComErrors.h"
#include "platform/com/WinTypes.h"

struct SAFEARRAYBOUND {
    ULONG cElements = 0;
    LONG lLbound = 0;
};

struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    // cDims entries, rightmost dimension first, as the platform keeps them.
    SAFEARRAYBOUND rgsabound[1];
};

constexpr USHORT FADF_AUTO = 0x0001;
constexpr USHORT FADF_STATIC = 0x0002;
constexpr USHORT FADF_FIXEDSIZE = 0x0010;
constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_UNKNOWN = 0x0200;
constexpr USHORT FADF_DISPATCH = 0x0400;
constexpr USHORT FADF_VARIANT = 0x0800;

// Null for an element type that arrays cannot hold or when memory runs out.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
// A descriptor without data: its element size is set (to 0) by the caller,
// or use SafeArrayAllocDescriptorEx, which knows it from the type.
HRESULT SafeArrayAllocDescriptor(UINT dims, SAFEARRAY** result);
HRESULT SafeArrayAllocDescriptorEx(VARTYPE vt, UINT dims, SAFEARRAY** result);
HRESULT SafeArrayAllocData(SAFEARRAY* array);
HRESULT SafeArrayDestroyData(SAFEARRAY* array);
HRESULT SafeArrayDestroyDescriptor(SAFEARRAY* array);
// DISP_E_ARRAYISLOCKED while the array is locked.
HRESULT SafeArrayDestroy(SAFEARRAY* array);

UINT SafeArrayGetDim(SAFEARRAY* array);
UINT SafeArrayGetElemsize(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
// `dim` counts from 1 (leftmost); DISP_E_BADINDEX outside.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);

HRESULT SafeArrayLock(SAFEARRAY* array);
HRESULT SafeArrayUnlock(SAFEARRAY* array);
// Locks the array and hands out its data.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);

// `indices` leftmost dimension first. Get copies the element out (a new
// BSTR, a copied VARIANT, an added reference); Put stores a copy of it.
// Put takes a BSTR or interface pointer itself as `value`, any other type
// by address; Get always writes through `value`.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, const LONG* indices, void** element);
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, void* value);

// New bound of the rightmost dimension; dropped elements are released,
// added ones start empty. DISP_E_ARRAYISLOCKED while locked.
HRESULT SafeArrayRedim(SAFEARRAY* array, SAFEARRAYBOUND* newBound);
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);

namespace plat {

// The element size of `vt` in a safe array; 0 when arrays cannot hold it.
ULONG SafeArrayElementSize(VARTYPE vt);
// Arrays created and not yet destroyed, process-wide.
long LiveSafeArrays();

} // namespace plat
