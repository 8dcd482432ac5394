#pragma once
// CObjectMembers: the 25 members of ICDDObject, written once for every
// object-shape wrapper. Impl, I and Face are those of CObjectWrapper; each
// wrapper class answers them over its own object:
//
//   class CUnitWrapper final : public CObjectMembers<CUnitWrapper, ICDDUnit> { ... ICDDUnit's own members ... };
//
// Casts and the definition are sub-objects (this wrapper's registry, owner
// and node); a copy is a fresh object, its own owner, and comes back
// through a wrapper of I, so that the copy of an ICDDCommand answers
// ICDDCommand.
#include "core/automation/WrapperMembers.h"

#include <memory>

template <typename Impl, typename I, typename Face = I>
class CObjectMembers : public CObjectWrapper<Impl, I, Face> {
public:
    HRESULT CompareToCDDObject(ICDDObject* other, VARIANT_BOOL* result) override
    {
        return dtm::CompareWrapped(other, result, [&](const CDDObject& theirs) { return Self() == theirs; });
    }

    HRESULT GetCopy(ICDDObject** result) override
    {
        if (!result)
            return E_FAIL;
        return dtm::Guarded([&] {
            // Without a registry nothing would ever delete the copy.
            CObjectRegistry* registry = this->Binding().registry;
            std::unique_ptr<CDDObject> copy = Self().GetObjectCopy();
            auto* typed = dynamic_cast<typename CObjectMembers::Object*>(copy.get());
            if (!registry || !typed)
                return E_FAIL;
            I* wrapped = WrapAs<I>(typed, {.registry = registry, .owner = copy.get()});
            if (!wrapped)
                return E_FAIL;
            copy.release();
            *result = wrapped;
            return S_OK;
        });
    }

    HRESULT get_AttributesAvailable(VARIANT_BOOL* result) override
    {
        return dtm::GetFlag(result, [&] { return Self().getAttributesAvailable(); });
    }

    HRESULT put_AttributesAvailable(VARIANT_BOOL value) override
    {
        return dtm::Put([&] { Self().putAttributesAvailable(value != 0); });
    }

#define DTM_OBJECT_CAST_MEMBER(Class)                                                                       \
    HRESULT get_CastTo##Class(ICDD##Class** result) override                                                \
    {                                                                                                       \
        return dtm::GetWrapped(result, this->Binding(), [&] { return Self().CastTo##Class(); });            \
    }
    DTM_OBJECT_CAST_MEMBER(Variable)
    DTM_OBJECT_CAST_MEMBER(Command)
    DTM_OBJECT_CAST_MEMBER(Menu)
    DTM_OBJECT_CAST_MEMBER(EditDisplay)
    DTM_OBJECT_CAST_MEMBER(Method)
    DTM_OBJECT_CAST_MEMBER(Refresh)
    DTM_OBJECT_CAST_MEMBER(Unit)
    DTM_OBJECT_CAST_MEMBER(WriteAsOne)
    DTM_OBJECT_CAST_MEMBER(Array)
    DTM_OBJECT_CAST_MEMBER(Collection)
    DTM_OBJECT_CAST_MEMBER(ItemArray)
    DTM_OBJECT_CAST_MEMBER(Connection)
    DTM_OBJECT_CAST_MEMBER(Block)
    DTM_OBJECT_CAST_MEMBER(Record)
    DTM_OBJECT_CAST_MEMBER(Domain)
    DTM_OBJECT_CAST_MEMBER(VariableList)
    DTM_OBJECT_CAST_MEMBER(Program)
    DTM_OBJECT_CAST_MEMBER(ObjectVariable)
    DTM_OBJECT_CAST_MEMBER(TransactionDef)
    DTM_OBJECT_CAST_MEMBER(ResponseCodes)
#undef DTM_OBJECT_CAST_MEMBER

    HRESULT get_Definition(ICDDDefinition** result) override
    {
        return dtm::GetWrapped(result, this->Binding(), [&] { return Self().getDefinition(); });
    }

protected:
    using CObjectWrapper<Impl, I, Face>::CObjectWrapper;

private:
    // The object through CDDObject's own members: its virtual equality and
    // casts, whatever the class hides of them.
    CDDObject& Self() const { return *this->Wrapped(); }
};
