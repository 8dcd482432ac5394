#pragma once
// CDDSubType: the kind of object that a collection holds, with an optional
// nested sub type for the kind of those objects' elements.
//
// Binary form after the frame head: int32 kind, then the nested sub type in
// its own frame or its null marker 4118.
#include "core/model/DDObjectKind.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <iosfwd>
#include <memory>

class CDDSubType : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDSubTypeSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // Kind -1, no nested sub type.
    CDDSubType();
    explicit CDDSubType(enumDDObjectKind kind);
    CDDSubType(const CDDSubType& other);
    // `other` may be a part of this sub type.
    CDDSubType& operator=(const CDDSubType& other);
    ~CDDSubType() override;

    // Equal kinds and equal nested sub types (both absent or both equal).
    bool operator==(const CDDSubType& other) const;
    // Orders nothing: true for any two sub types. Never sort or key by it.
    bool operator<(const CDDSubType&) const { return true; }

    enumDDObjectKind getKind() const { return m_kind; }
    void putKind(enumDDObjectKind kind) { m_kind = kind; }

    CDDSubType* getSubType() { return m_subType.get(); }
    const CDDSubType* getcSubType() const { return m_subType.get(); }
    void putSubType(const CDDSubType& subType);
    void setSubType(std::unique_ptr<CDDSubType> subType);

    // Below level 1 empty; else "SUBTYPE{Kind:<kind>", then ", SubType:" and
    // the nested sub type at level - 1 when present, then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <SUB_TYPE OBJECT_TYPE = "<kind name>"/>, or with a nested sub type
    // <SUB_TYPE OBJECT_TYPE = "<kind name>"><nested></SUB_TYPE>. The kind
    // names are the upper-case class names ("EDIT_DISPLAY"); a kind that
    // names no top object has the empty name.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads both fields before taking either over.
    void Read(std::istream& stream) override;

private:
    std::unique_ptr<CDDSubType> m_subType;
    enumDDObjectKind m_kind = ddoKUndefined;
};
