#pragma once
// CDDReferencePath: which part of a device-description object a reference
// means: the object's value itself, a member of a collection (by name), or
// an item of an array (by a definition or by a fixed index). A path may go on
// into a nested path, one step after the other.
//
// Only the field that the kind makes meaningful is written, copied and
// compared; the put accessors of one kind set the kind and leave the fields
// of the other kinds stored as they are.
//
// Binary form after the frame head: the definition (frame or 4103), the
// nested path (frame or 4129), int32 kind, then for kind 1 the member name,
// for kind 2 the item definition (frame or 4103), for kind 3 int32 index.
#include "core/model/DDDefinition.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

enum enumDDReferencePathKind : std::int32_t {
    ddrpKValue = 0,
    ddrpKCollectionMember = 1,
    ddrpKArrayRefByDefinition = 2,
    ddrpKArrayRefByIndex = 3,
    ddrpKMax = 3,
};

enum i_enumDDReferencePathKind : std::int32_t {
    i_ddrpKValue = ddrpKValue,
    i_ddrpKCollectionMember = ddrpKCollectionMember,
    i_ddrpKArrayRefByDefinition = ddrpKArrayRefByDefinition,
    i_ddrpKArrayRefByIndex = ddrpKArrayRefByIndex,
    i_ddrpKMax = ddrpKMax,
};

class CDDReferencePath : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDReferencePathSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // Kind 0, a default definition, no nested path, no item definition,
    // empty member name, index 0.
    CDDReferencePath();
    // Copies the definition, the nested path, the kind and the one field of
    // that kind; the copy leaves the other kinds' fields at their defaults.
    CDDReferencePath(const CDDReferencePath& other);
    // Assigns the definition, the nested path and the kind, then the field of
    // that kind; kinds 1 and 3 drop the own item definition. `other` may be a
    // part of this path.
    CDDReferencePath& operator=(const CDDReferencePath& other);
    ~CDDReferencePath() override;

    bool operator==(const CDDReferencePath& other) const;
    // Orders nothing: true for any two paths. Never sort or key by it.
    bool operator<(const CDDReferencePath&) const { return true; }

    enumDDReferencePathKind getPathKind() const { return m_kind; }

    CDDDefinition* getDefinition() { return m_definition.get(); }
    const CDDDefinition* getcDefinition() const { return m_definition.get(); }
    void putDefinition(const CDDDefinition& definition);
    void setDefinition(std::unique_ptr<CDDDefinition> definition);

    CDDReferencePath* getReferencePath() { return m_referencePath.get(); }
    const CDDReferencePath* getcReferencePath() const { return m_referencePath.get(); }
    void putReferencePath(const CDDReferencePath& path);
    void setReferencePath(std::unique_ptr<CDDReferencePath> path);

    CStrPP getCollectionMember() const { return m_collectionMember; }
    // Also makes the path kind 1.
    void putCollectionMember(const CStrPP& member);

    CDDDefinition* getArrayItemDefinition() { return m_arrayItemDefinition.get(); }
    const CDDDefinition* getcArrayItemDefinition() const { return m_arrayItemDefinition.get(); }
    // Both also make the path kind 2.
    void putArrayItemDefinition(const CDDDefinition& definition);
    void setArrayItemDefinition(std::unique_ptr<CDDDefinition> definition);

    std::int32_t getArrayItemIndex() const { return m_arrayItemIndex; }
    // Also makes the path kind 3.
    void putArrayItemIndex(std::int32_t index);

    // DefinitionAndPathText under the head "REFERENCEPATH".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <REFERENCE_PATH>name[::member|::item name|::index]nested</REFERENCE_PATH>,
    // names unescaped; an absent definition adds no name.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads every field before taking any over: a failed read leaves the
    // path as it was.
    void Read(std::istream& stream) override;

private:
    void AssignFrom(const CDDReferencePath& other);

    enumDDReferencePathKind m_kind = ddrpKValue;
    std::unique_ptr<CDDDefinition> m_definition;
    std::unique_ptr<CDDReferencePath> m_referencePath;
    CStrPP m_collectionMember;
    std::unique_ptr<CDDDefinition> m_arrayItemDefinition;
    std::int32_t m_arrayItemIndex = 0;
};

// The debug text of a path and of a reference: below level 1 empty; else
// "<head>{", "Definition:" and the definition at level - 1 when present, from
// level 2 on ", ReferencePath:" and the path at level - 1 when present, "}".
CStrPP DefinitionAndPathText(const char* head, const CDDDefinition* definition, const CDDReferencePath* path,
                             int level);
