#pragma once
// CDDDefinition: which device-description object something means: its
// object kind, its name and its numeric ID, with an optional list of named
// parameters. Every top object owns one, and every attribute that points at
// another object holds that object's definition.
//
// Equality is loose on purpose: definitions of the same kind are equal when
// the kind is undefined (-1), when their IDs agree and are not 0, or else when
// the string class's comparison setting (case-sensitive or not, process-wide)
// finds their names equal. The named parameters never take part.
//
// Binary form after the frame head: int32 kind, int32 ID, the name, then the
// named-parameter list in its own frame or its null marker 4370.
//
// Copies share the named-parameter list until one of them changes it
// (DDSharedMember.h); a definition that holds its list alone assigns and
// puts into it, so a pointer to that list stays good.
#include "core/model/DDNamedVariantList.h"
#include "core/model/DDObjectKind.h"
#include "core/model/DDSharedMember.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

class CDDDefinition : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDDefinitionSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // Kind -1, name "unknown", ID 0 and an empty named-parameter list.
    CDDDefinition();
    // Note the order: ID, name, kind. The named-parameter list is empty.
    CDDDefinition(std::int32_t id, const CStrPP& name, enumDDObjectKind kind);
    // An absent named-parameter list stays absent in the copy.
    CDDDefinition(const CDDDefinition& other);
    CDDDefinition& operator=(const CDDDefinition& other);
    ~CDDDefinition() override;

    bool operator==(const CDDDefinition& other) const;
    // Orders nothing: true for any two definitions, a definition and itself
    // included. Never sort or key by it.
    bool operator<(const CDDDefinition&) const { return true; }

    enumDDObjectKind getKind() const { return m_kind; }
    // The kind of a definition that may be absent: Undefined without one.
    static enumDDObjectKind KindOf(const CDDDefinition* definition)
    {
        return definition ? definition->getKind() : ddoKUndefined;
    }
    CStrPP getName() const { return m_name; }
    // The name itself, for reading it without a copy.
    const CStrPP& getcName() const { return m_name; }
    std::int32_t getID() const { return m_id; }

    // The owned list, or null when it is absent.
    CDDNamedVariantList* getNamedParameters() { return m_namedParameters.get(); }
    const CDDNamedVariantList* getcNamedParameters() const { return m_namedParameters.get(); }
    void putNamedParameters(const CDDNamedVariantList& parameters);
    // Null leaves the definition without a list.
    void setNamedParameters(std::unique_ptr<CDDNamedVariantList> parameters);

    // Below level 1 empty; level 1 "DEFINITION{Name:<name>}"; from level 2
    // on "DEFINITION{Name:<name>, Kind:<kind>}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <OBJECT_REF idref = "<name>"/> with the name as it stands, unescaped.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads every field before taking any over: a failed read leaves the
    // definition as it was.
    void Read(std::istream& stream) override;

private:
    void AssignNamedParameters(const CDDSharedMember<CDDNamedVariantList>& theirs);
    bool OwnsNamedParameters() const;

    enumDDObjectKind m_kind = ddoKUndefined;
    CStrPP m_name;
    std::int32_t m_id = 0;
    // Copies share the list until one of them changes it: definitions are
    // copied wherever an object is, and most lists are empty.
    CDDSharedMember<CDDNamedVariantList> m_namedParameters;
};

// Key functor of the definition sets: the definition's ID.
struct CDDDefinition_makeKey {
    std::int32_t operator()(const CDDDefinition& definition) const { return make_key(definition); }
    static std::int32_t make_key(const CDDDefinition& definition) { return definition.getID(); }
};
