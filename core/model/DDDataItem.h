#pragma once
// CDDDataItem: one data item of a transaction's request or reply: a constant
// (dddiTConstant) or a reference to a variable, or to an element reached
// through a reference path (dddiTReference), with its INDEX and INFO
// qualifiers and its mask. The processing model turns the request's items
// into request bytes and decodes the reply bytes into the variables the
// reply's items name; it stores the objects it resolves a reference to in
// the item (the referenced object, a copy the item owns).
//
// The kind decides what the item carries: putKind resets it to an empty
// item of that kind (the reference stays); the constant setters make it a
// constant without dropping a referenced object; the reference setters make
// it a reference.
//
// Binary form after the frame head: int32 kind, int32 mask, uint8 INDEX,
// uint8 INFO, for a constant the value (frame or 4145), the reference
// (frame or 4128), then for a reference the referenced object as a
// CDDObjectPtr frame (71, 1, the object's frame or 4096), or 4167.
#include "core/model/DDObject.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/DDReference.h"
#include "core/model/DDSharedMember.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

enum enumDDDataItemType : std::int32_t {
    dddiTUndefined = -1,
    dddiTConstant = 0,
    dddiTReference = 1,
};

enum i_enumDDDataItemType : std::int32_t {
    i_dddiTUndefined = dddiTUndefined,
    i_dddiTConstant = dddiTConstant,
    i_dddiTReference = dddiTReference,
    i_dddiTMax = dddiTReference,
};

class CDDDataItem : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDDataItemSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // Kind dddiTUndefined, mask 0, both flags clear, an empty reference, no
    // constant and no referenced object.
    CDDDataItem();
    // The kind, mask, flags and reference; then a constant's value or a
    // reference's object (its own copy); nothing more for another kind.
    CDDDataItem(const CDDDataItem& other);
    CDDDataItem& operator=(const CDDDataItem& other);
    ~CDDDataItem() override;

    // Equal masks, flags and kinds, then equal references, referenced objects
    // and constants (each both absent, or both present and equal). Constants
    // compare by the typed value's ==, which may throw EVariantException.
    bool operator==(const CDDDataItem& other) const;
    // Orders nothing: true for any two items. Never sort or key by it.
    bool operator<(const CDDDataItem&) const { return true; }

    enumDDDataItemType getKind() const { return m_kind; }
    // Any value; the constant and the referenced object are dropped, the
    // reference stays.
    void putKind(enumDDDataItemType kind);
    bool getIndex() const { return m_index; }
    void putIndex(bool index) { m_index = index; }
    bool getInfo() const { return m_info; }
    void putInfo(bool info) { m_info = info; }
    std::int32_t getMask() const { return m_mask; }
    void putMask(std::int32_t mask) { m_mask = mask; }

    // The constant, or null when the item holds none.
    CDDCommonVariant* getConstantValue() { return m_constant.get(); }
    const CDDCommonVariant* getcConstantValue() const { return m_constant.get(); }
    // Both make the item a constant; a referenced object stays.
    void putConstantValue(const CDDCommonVariant& value);
    void setConstantValue(std::unique_ptr<CDDCommonVariant> value);

    // A reference handed out here or taken over by setReference may still be
    // changed through the caller's pointer: from then on copies of this item
    // take their own, and an assignment or a put assigns into it.
    CDDReference* getReference()
    {
        m_referenceHandedOut = true;
        return m_reference.get();
    }
    const CDDReference* getcReference() const { return m_reference.get(); }
    // Both make the item a reference.
    void putReference(const CDDReference& reference);
    void setReference(std::unique_ptr<CDDReference> reference);

    // The object the reference was resolved to, or null.
    CDDObject* getReferencedObject() { return m_referencedObject.getPtr(); }
    const CDDObject* getcReferencedObject() const { return m_referencedObject.getcPtr(); }
    // Both make the item a reference holding that object (a copy made by
    // GetObjectCopy, or the object given, which may be null) in place of the
    // one held; an object given also names the reference's definition (a
    // copy of the object's; a reference is made when there is none, and its
    // path stays).
    void putReferencedObject(const CDDObject& object);
    void setReferencedObject(std::unique_ptr<CDDObject> object);

    // Below level 1 empty; else "DATAITEM{Reference:" and the reference at
    // the same level; from level 2 on ", Kind:<k>", then ", VALUE:" with the
    // constant at level 1 for a constant (", VALUE:{NULL}" without one),
    // ", VARIABLE:" with the referenced object at level 1 when one is held,
    // else ", VARIABLE:{NULL}", then ", Mask:<m>, Index:<0|1>, Info:<0|1>";
    // then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <DATA_ITEM_SPECIFIER MASK = "<m>" INDEX = "<0|1>" INFO = "<0|1>">, the
    // reference's definition XML for a reference, else
    // <IntegerListEntry><the constant's int></IntegerListEntry> (left out
    // without a constant), </DATA_ITEM_SPECIFIER>.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads every field before taking any over; afterwards the item holds a
    // constant only as a constant and an object only as a reference.
    void Read(std::istream& stream) override;

private:
    void NameReferenceAfter(const CDDObject& object);
    // The reference a copy of this item starts with.
    CDDSharedMember<CDDReference> ReferenceForCopy() const;
    // Held alone or handed out: changed in place.
    bool OwnsReference() const;

    bool m_index = false;
    bool m_info = false;
    std::int32_t m_mask = 0;
    enumDDDataItemType m_kind = dddiTUndefined;
    std::unique_ptr<CDDCommonVariant> m_constant;
    // Copies share the reference until one of them changes it: a
    // transaction's items are copied for every execution, and binding an
    // object names the definition the reference names already.
    CDDSharedMember<CDDReference> m_reference;
    bool m_referenceHandedOut = false;
    CDDObjectPtr m_referencedObject;
};
