#pragma once
// CDDCollection: the top object COLLECTION, a set of members, each naming one
// object under an ident, with the kind of those objects (the items type) and
// an optional sub type.
//
// The items type is kept beside the object's value: only getItemsType and
// setItemsType touch it. A new or copied collection has kind -1 (undefined),
// an assignment leaves the target's own, and it is never compared, written,
// read or shown.
//
// Binary form after the object head: the label, the help, the sub type
// (frame or 4118), the member set (frame or 4613).
#include "core/model/DDDefinition.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberSet.h"
#include "core/model/DDObject.h"
#include "core/model/DDObjectKind.h"
#include "core/model/DDSubType.h"
#include "core/values/StrPP.h"

#include <iosfwd>
#include <memory>

class CDDCollection : public CDDObject {
public:
    static constexpr enumSignatureClassType ClassType = enumDDCollectionSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // A definition with ID -1, name "unknown" and kind 9; empty texts, an
    // empty member set and no sub type.
    CDDCollection();
    explicit CDDCollection(const CDDDefinition& definition);
    // Everything but the items type.
    CDDCollection(const CDDCollection& other);
    // The definition, the sub type and the member set (each assigned into the
    // held one, a new copy, or absent as in `other`), then the texts; the
    // items type, the change levels and the flag stay.
    CDDCollection& operator=(const CDDCollection& other);
    ~CDDCollection() override;

    // Sub types, member sets, definitions (each both absent, or both present
    // and equal), helps and labels.
    bool operator==(const CDDCollection& other) const;
    using CDDObject::operator<;
    // Orders nothing: true for any two collections. Never sort or key by it.
    bool operator<(const CDDCollection&) const { return true; }

    CDDCollection* CastToCollection() override { return HasKind(ddoKCollectionDef) ? this : nullptr; }

    // Not checked against the object kinds.
    enumDDObjectKind getItemsType() const { return m_itemsType; }
    void setItemsType(enumDDObjectKind itemsType) { m_itemsType = itemsType; }

    CStrPP getLabel() const { return m_label; }
    void putLabel(const CStrPP& label) { m_label = label; }
    CStrPP getHelp() const { return m_help; }
    void putHelp(const CStrPP& help) { m_help = help; }

    // The owned set, or null when it is absent.
    CDDMemberSet* getMemberSet() { return m_members.get(); }
    const CDDMemberSet* getcMemberSet() const { return m_members.get(); }
    void setMemberSet(std::unique_ptr<CDDMemberSet> members);
    // Assigns into the held set, or stores a new copy when there is none.
    void putMemberSet(const CDDMemberSet& members);

    // The owned sub type, or null when it is absent.
    CDDSubType* getSubType() { return m_subType.get(); }
    const CDDSubType* getcSubType() const { return m_subType.get(); }
    void setSubType(std::unique_ptr<CDDSubType> subType);
    void putSubType(const CDDSubType& subType);

    std::unique_ptr<CDDObject> GetObjectCopy() const override;
    enumDDObjectKind getTopObjectType() const override { return ddoKCollectionDef; }
    // True when `other` is a collection of kind 9 equal to this one.
    bool CompareTo(const CDDObject& other) const override;

    // Below level 1 empty; else "COLLECTION{Definition:" and the definition
    // at the same level, from level 2 on ", SubType:" and the sub type at
    // level - 1 when there is one, ", Label:<l>, Help:<h>, Members:" and the
    // set at level - 1 (left out without a set), then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <COLLECTION LABEL = "<l>" HELP = "<h>">, the sub type's XML, the member
    // set's XML, </COLLECTION>; both attributes always, absent parts left out.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void WriteObject(std::ostream& stream) const override;
    // Reads every field before taking any over.
    void ReadObject(std::istream& stream) override;

private:
    enumDDObjectKind m_itemsType = ddoKUndefined;
    std::unique_ptr<CDDMemberSet> m_members;
    CStrPP m_label;
    CStrPP m_help;
    std::unique_ptr<CDDSubType> m_subType;
};
