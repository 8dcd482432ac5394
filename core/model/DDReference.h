#pragma once
// CDDReference: a value inside the device description, as the data items of
// transactions name it: the definition of an object, optionally refined by a
// reference path to a collection member or an array item. Either part may be
// absent.
//
// Binary form after the frame head: the definition (frame or 4103), then the
// reference path (frame or 4129).
#include "core/model/DDDefinition.h"
#include "core/model/DDReferencePath.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <iosfwd>
#include <memory>

class CDDReference : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDReferenceSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    CDDReference();
    explicit CDDReference(const CDDDefinition& definition);
    explicit CDDReference(const CDDReferencePath& path);
    CDDReference(const CDDReference& other);
    CDDReference& operator=(const CDDReference& other);
    ~CDDReference() override;

    // Both parts equal pairwise: both absent, or both present and equal.
    bool operator==(const CDDReference& other) const;
    // True when either side has no definition, else by signed definition ID.
    // Not a strict ordering: never sort or key by it.
    bool operator<(const CDDReference& other) const;

    CDDDefinition* getDefinition() { return m_definition.get(); }
    const CDDDefinition* getcDefinition() const { return m_definition.get(); }
    void putDefinition(const CDDDefinition& definition);
    void setDefinition(std::unique_ptr<CDDDefinition> definition);

    CDDReferencePath* getReferencePath() { return m_referencePath.get(); }
    const CDDReferencePath* getcReferencePath() const { return m_referencePath.get(); }
    void putReferencePath(const CDDReferencePath& path);
    void setReferencePath(std::unique_ptr<CDDReferencePath> path);

    // DefinitionAndPathText under the head "REFERENCE".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <REFERENCE>, the definition's and the path's XML when present, </REFERENCE>.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads both parts before taking either over.
    void Read(std::istream& stream) override;

private:
    std::unique_ptr<CDDDefinition> m_definition;
    std::unique_ptr<CDDReferencePath> m_referencePath;
};
