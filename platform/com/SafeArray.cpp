/*
 * Implements the SAFEARRAY allocation and access functions over the C heap. Each descriptor is one
 * block holding a hidden header with the element type, then the descriptor and its bounds. Element
 * data sits in a separate block. Feature flags derived from the type decide how ReleaseElements
 * and CopyElement free and duplicate strings, interface pointers and variants; other types are
 * copied bytewise. Lock counts block destruction and resizing, and a global counter tracks live
 * descriptors.
 */
#include "platform/com/SafeArray.h"

#include "platform/com/Bstr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Raised for each descriptor allocated and lowered for each one freed; LiveSafeArrays reports it.
std::atomic<long> g_liveArrays{0};

// The element type sits in a header just before the descriptor.
struct SHeader {
    VARTYPE vt;
    // Aligning the padding to max_align_t makes kHeaderSize a multiple of that alignment, so the
    // descriptor that follows the header stays aligned.
    alignas(std::max_align_t) char padding[1];
};
constexpr std::size_t kHeaderSize = offsetof(SHeader, padding);

VARTYPE& TypeOf(SAFEARRAY* array)
{
    // Valid only for descriptors from SafeArrayAllocDescriptor, which reserves the header.
    return reinterpret_cast<SHeader*>(reinterpret_cast<char*>(array) - kHeaderSize)->vt;
}

USHORT FeaturesFor(VARTYPE vt)
{
    switch (vt) {
    case VT_BSTR: return FADF_BSTR | FADF_HAVEVARTYPE;
    case VT_UNKNOWN: return FADF_UNKNOWN | FADF_HAVEVARTYPE;
    case VT_DISPATCH: return FADF_DISPATCH | FADF_HAVEVARTYPE;
    case VT_VARIANT: return FADF_VARIANT | FADF_HAVEVARTYPE;
    default: return FADF_HAVEVARTYPE;
    }
}

// Bound of dimension `dim` (1 = leftmost); the platform keeps them reversed.
SAFEARRAYBOUND& Bound(SAFEARRAY* array, UINT dim)
{
    // Stored bounds run right to left: with three dimensions, dim 1 is rgsabound[2] and
    // rgsabound[0] is the last dimension.
    return array->rgsabound[array->cDims - dim];
}

bool ElementCount(SAFEARRAY* array, std::size_t& count)
{
    count = 1;
    for (UINT i = 0; i < array->cDims; ++i) {
        const std::size_t elements = array->rgsabound[i].cElements;
        // Refuses counts whose byte size would overflow size_t; a zero-length dimension makes the
        // count 0.
        if (elements && count > std::numeric_limits<std::size_t>::max() / elements / (array->cbElements ? array->cbElements : 1))
            return false;
        count *= elements;
    }
    return true;
}

void ReleaseElements(SAFEARRAY* array, std::size_t first, std::size_t count)
{
    char* data = static_cast<char*>(array->pvData);
    for (std::size_t i = first; i < first + count; ++i) {
        void* element = data + i * array->cbElements;
        if (array->fFeatures & FADF_BSTR) {
            SysFreeString(*static_cast<BSTR*>(element));
        } else if (array->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
            if (IUnknown* object = *static_cast<IUnknown**>(element))
                object->Release();
        } else if (array->fFeatures & FADF_VARIANT) {
            VariantClear(static_cast<VARIANT*>(element));
        }
    }
    // Zeroing leaves released slots as null pointers or empty variants, so a later release or copy
    // finds nothing to free.
    std::memset(data + first * array->cbElements, 0, count * array->cbElements);
}

HRESULT CopyElement(SAFEARRAY* array, const void* from, void* to)
{
    if (array->fFeatures & FADF_BSTR) {
        const BSTR text = *static_cast<const BSTR*>(from);
        // The copy is made before the destination is freed, so a failed allocation leaves the
        // destination untouched.
        BSTR copy = text ? plat::AllocBstr(plat::BstrView(text)) : nullptr;
        if (text && !copy)
            return E_OUTOFMEMORY;
        SysFreeString(*static_cast<BSTR*>(to));
        *static_cast<BSTR*>(to) = copy;
    } else if (array->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        IUnknown* object = *static_cast<IUnknown* const*>(from);
        // Adding the new reference before releasing the old one keeps the object alive when both
        // slots hold the same pointer.
        if (object)
            object->AddRef();
        if (IUnknown* old = *static_cast<IUnknown**>(to))
            old->Release();
        *static_cast<IUnknown**>(to) = object;
    } else if (array->fFeatures & FADF_VARIANT) {
        return VariantCopy(static_cast<VARIANT*>(to), static_cast<const VARIANT*>(from));
    } else {
        std::memmove(to, from, array->cbElements);
    }
    return S_OK;
}

} // namespace

namespace plat {

// Returns 0 for types that cannot be elements, which SafeArrayAllocDescriptorEx rejects.
ULONG SafeArrayElementSize(VARTYPE vt)
{
    switch (vt) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: return 4;
    case VT_R8: case VT_CY: case VT_DATE: case VT_I8: case VT_UI8: return 8;
    case VT_DECIMAL: return sizeof(DECIMAL);
    case VT_BSTR: return sizeof(BSTR);
    case VT_UNKNOWN: case VT_DISPATCH: return sizeof(void*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
    }
}

long LiveSafeArrays()
{
    return g_liveArrays.load();
}

} // namespace plat

HRESULT SafeArrayAllocDescriptor(UINT dims, SAFEARRAY** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    // cDims is a USHORT, so 0xFFFF is the largest count that fits.
    if (dims == 0 || dims > 0xFFFF)
        return E_INVALIDARG;
    // SAFEARRAY already holds one bound, so only dims - 1 more follow, plus the header in front.
    const std::size_t size = kHeaderSize + sizeof(SAFEARRAY) + (dims - 1) * sizeof(SAFEARRAYBOUND);
    // calloc leaves cLocks, pvData, fFeatures and the bounds at zero.
    char* block = static_cast<char*>(std::calloc(1, size));
    if (!block)
        return E_OUTOFMEMORY;
    SAFEARRAY* array = reinterpret_cast<SAFEARRAY*>(block + kHeaderSize);
    array->cDims = static_cast<USHORT>(dims);
    ++g_liveArrays;
    *result = array;
    return S_OK;
}

HRESULT SafeArrayAllocDescriptorEx(VARTYPE vt, UINT dims, SAFEARRAY** result)
{
    const ULONG size = plat::SafeArrayElementSize(vt);
    if (!size)
        return E_INVALIDARG;
    const HRESULT hr = SafeArrayAllocDescriptor(dims, result);
    if (FAILED(hr))
        return hr;
    (*result)->cbElements = size;
    (*result)->fFeatures = FeaturesFor(vt);
    // FeaturesFor always sets FADF_HAVEVARTYPE, so SafeArrayGetVartype will read this header.
    TypeOf(*result) = vt;
    return S_OK;
}

HRESULT SafeArrayAllocData(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    std::size_t count = 0;
    if (!ElementCount(array, count))
        return E_OUTOFMEMORY;
    // An empty array still gets a non-null block. Any previous data is freed without releasing its
    // elements.
    void* data = std::calloc(count ? count : 1, array->cbElements ? array->cbElements : 1);
    if (!data)
        return E_OUTOFMEMORY;
    std::free(array->pvData);
    array->pvData = data;
    return S_OK;
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds)
{
    if (!bounds)
        return nullptr;
    SAFEARRAY* array = nullptr;
    if (FAILED(SafeArrayAllocDescriptorEx(vt, dims, &array)))
        return nullptr;
    for (UINT dim = 1; dim <= dims; ++dim)
        Bound(array, dim) = bounds[dim - 1];
    if (FAILED(SafeArrayAllocData(array))) {
        // Only the descriptor exists at this point, so only it is freed.
        SafeArrayDestroyDescriptor(array);
        return nullptr;
    }
    return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements)
{
    const SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroyData(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    // A locked array keeps its data, since callers of SafeArrayAccessData may still hold pvData.
    if (array->cLocks)
        return DISP_E_ARRAYISLOCKED;
    if (array->pvData) {
        std::size_t count = 0;
        ElementCount(array, count);
        ReleaseElements(array, 0, count);
        std::free(array->pvData);
        array->pvData = nullptr;
    }
    return S_OK;
}

HRESULT SafeArrayDestroyDescriptor(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    if (array->cLocks)
        return DISP_E_ARRAYISLOCKED;
    --g_liveArrays;
    // Frees from the start of the block, header included.
    std::free(reinterpret_cast<char*>(array) - kHeaderSize);
    return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (!array)
        return S_OK;
    const HRESULT hr = SafeArrayDestroyData(array);
    // The descriptor is kept when the data cannot be destroyed, so a locked array stays whole.
    return FAILED(hr) ? hr : SafeArrayDestroyDescriptor(array);
}

UINT SafeArrayGetDim(SAFEARRAY* array)
{
    return array ? array->cDims : 0;
}

UINT SafeArrayGetElemsize(SAFEARRAY* array)
{
    return array ? array->cbElements : 0;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt)
{
    if (!array || !vt)
        return E_INVALIDARG;
    if (!(array->fFeatures & FADF_HAVEVARTYPE))
        return E_INVALIDARG;
    *vt = TypeOf(array);
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    *bound = Bound(array, dim).lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = Bound(array, dim);
    *bound = static_cast<LONG>(static_cast<LONGLONG>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    // cLocks is a USHORT; one more lock would wrap it to 0.
    if (array->cLocks == 0xFFFF)
        return E_UNEXPECTED;
    ++array->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    if (array->cLocks == 0)
        return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data)
{
    if (!array || !data)
        return E_INVALIDARG;
    const HRESULT hr = SafeArrayLock(array);
    if (FAILED(hr))
        return hr;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array)
{
    return SafeArrayUnlock(array);
}

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, const LONG* indices, void** element)
{
    if (!array || !indices || !element)
        return E_INVALIDARG;
    std::size_t offset = 0;
    std::size_t stride = 1;
    // Dimension 1 varies fastest: in a 2×3 array with lower bounds 0, indices {1, 2} give offset 1
    // + 2·2 = 5.
    for (UINT dim = 1; dim <= array->cDims; ++dim) {
        const SAFEARRAYBOUND& b = Bound(array, dim);
        const LONGLONG index = static_cast<LONGLONG>(indices[dim - 1]) - b.lLbound;
        if (index < 0 || index >= static_cast<LONGLONG>(b.cElements))
            return DISP_E_BADINDEX;
        offset += static_cast<std::size_t>(index) * stride;
        stride *= b.cElements;
    }
    // Indices are checked first, so an out-of-range index on an array without data reports a bad
    // index.
    if (!array->pvData)
        return E_UNEXPECTED;
    *element = static_cast<char*>(array->pvData) + offset * array->cbElements;
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value)
{
    if (!value)
        return E_INVALIDARG;
    void* element = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(array, indices, &element);
    if (FAILED(hr))
        return hr;
    // The destination is the caller's fresh slot: clear it before copying.
    if (array->fFeatures & FADF_VARIANT)
        VariantInit(static_cast<VARIANT*>(value));
    else if (array->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH))
        *static_cast<void**>(value) = nullptr;
    // The destination was cleared above because CopyElement releases whatever the target slot
    // holds.
    return CopyElement(array, element, value);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, void* value)
{
    if (!value)
        return E_INVALIDARG;
    void* element = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(array, indices, &element);
    if (FAILED(hr))
        return hr;
    // Element writes are refused only when the array is both locked and fixed-size.
    if (array->cLocks && (array->fFeatures & FADF_FIXEDSIZE))
        return DISP_E_ARRAYISLOCKED;
    // As on the platform, strings and interface pointers are passed as
    // themselves, every other type by address.
    if (array->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH))
        return CopyElement(array, &value, element);
    return CopyElement(array, value, element);
}

HRESULT SafeArrayRedim(SAFEARRAY* array, SAFEARRAYBOUND* newBound)
{
    if (!array || !newBound)
        return E_INVALIDARG;
    // Only the last dimension, the one stored in rgsabound[0], changes size; in a one-dimensional
    // array it is the only one.
    if (array->cLocks || (array->fFeatures & FADF_FIXEDSIZE))
        return DISP_E_ARRAYISLOCKED;
    std::size_t oldCount = 0;
    ElementCount(array, oldCount);
    const SAFEARRAYBOUND oldBound = array->rgsabound[0];
    array->rgsabound[0] = *newBound;
    std::size_t newCount = 0;
    if (!ElementCount(array, newCount)) {
        // On failure the old bound is restored, so the array keeps describing its data.
        array->rgsabound[0] = oldBound;
        return E_OUTOFMEMORY;
    }
    if (newCount < oldCount)
        ReleaseElements(array, newCount, oldCount - newCount);
    void* data = std::realloc(array->pvData, (newCount ? newCount : 1) * array->cbElements);
    if (!data) {
        array->rgsabound[0] = oldBound;
        return E_OUTOFMEMORY;
    }
    array->pvData = data;
    // Grown slots are zeroed so they read as empty values.
    if (newCount > oldCount)
        std::memset(static_cast<char*>(data) + oldCount * array->cbElements, 0,
                    (newCount - oldCount) * array->cbElements);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy)
{
    if (!array || !copy)
        return E_INVALIDARG;
    *copy = nullptr;
    SAFEARRAY* result = nullptr;
    HRESULT hr = SafeArrayAllocDescriptor(array->cDims, &result);
    if (FAILED(hr))
        return hr;
    result->cbElements = array->cbElements;
    // The copy owns heap memory and can be resized, so these flags are dropped.
    result->fFeatures = array->fFeatures & ~(FADF_AUTO | FADF_STATIC | FADF_FIXEDSIZE);
    TypeOf(result) = TypeOf(array);
    std::memcpy(result->rgsabound, array->rgsabound, array->cDims * sizeof(SAFEARRAYBOUND));
    if (array->pvData) {
        hr = SafeArrayAllocData(result);
        std::size_t count = 0;
        ElementCount(array, count);
        // Stops at the first failing copy; the destroy below releases the elements already copied,
        // and unfilled slots are still zero.
        for (std::size_t i = 0; SUCCEEDED(hr) && i < count; ++i)
            hr = CopyElement(result, static_cast<char*>(array->pvData) + i * array->cbElements,
                             static_cast<char*>(result->pvData) + i * array->cbElements);
    }
    if (FAILED(hr)) {
        SafeArrayDestroy(result);
        return hr;
    }
    *copy = result;
    return S_OK;
}
