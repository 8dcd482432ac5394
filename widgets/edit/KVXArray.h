#pragma once
// clsKVXArray: the elements of an array value that a parameter row holds
// for its array properties. Clients cannot create it; the row makes one
// on demand and keeps it for its life.
//
// Setting Size above 0 makes the storage anew, every element Empty; a
// size of 0 or less leaves it. An index outside 0 to Size - 1 is no error:
// Value reads Null and a write is dropped; CurrentArrayValue reads
// element 0 and a write is dropped. Reading CurrentArrayValue before any
// storage exists fails with "Subscript out of range" (9). ArrayType and
// CurrentArrayValueIndex are kept as given.
#include "platform/com/ClassEntry.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/Variant.h"
#include "widgets/edit/KVXEditInterfaces.h"

#include <optional>
#include <vector>

class clsKVXArray final : public plat::CDispatchObject<clsKVXArray, plat::CPlainRefCount, _clsKVXArray> {
public:
    static const plat::CDispatchTable& DispatchTable();

    kvxValueType ArrayType() const { return m_arrayType; }
    void SetArrayType(kvxValueType type) { m_arrayType = type; }
    LONG Size() const { return m_size; }
    void SetSize(LONG size);
    LONG CurrentArrayValueIndex() const { return m_currentIndex; }
    void SetCurrentArrayValueIndex(LONG index) { m_currentIndex = index; }
    // A copy of the element, or Null.
    plat::CVariant Value(LONG index) const;
    void SetValue(LONG index, const VARIANT& value);
    // Throws plat::EAutomationError (9) before any storage exists.
    plat::CVariant CurrentArrayValue() const;
    void SetCurrentArrayValue(const VARIANT& value);

    // _clsKVXArray
    HRESULT get_ArrayType(kvxValueType* type) override;
    HRESULT put_ArrayType(kvxValueType type) override;
    HRESULT get_CurrentArrayValueIndex(LONG* index) override;
    HRESULT put_CurrentArrayValueIndex(LONG index) override;
    HRESULT get_CurrentArrayValue(VARIANT* value) override;
    HRESULT put_CurrentArrayValue(const VARIANT* value) override;
    HRESULT put_Size(LONG size) override;
    HRESULT get_Size(LONG* size) override;
    HRESULT get_Value(LONG index, VARIANT* value) override;
    HRESULT put_Value(LONG index, const VARIANT* value) override;
    HRESULT putref_Value(LONG index, const VARIANT* value) override;

private:
    bool Holds(LONG index) const { return index >= 0 && index < m_size && static_cast<std::size_t>(index) < m_elements.size(); }

    kvxValueType m_arrayType = kvxTypeString;
    LONG m_size = 0;
    LONG m_currentIndex = -1;
    // Empty until a positive size made the storage.
    std::vector<plat::CVariant> m_elements;
};
