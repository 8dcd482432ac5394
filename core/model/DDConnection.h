#pragma once
// CDDConnection: the top object CONNECTION: the application instances of a
// communication connection, as a list of arguments. A command names the
// connection it goes through by its definition.
//
// Binary form after the CDDObject head: the argument list (frame or 4361).
#include "core/model/DDArgumentList.h"
#include "core/model/DDDefinition.h"
#include "core/model/DDObject.h"
#include "core/values/StrPP.h"

#include <iosfwd>
#include <memory>

class CDDConnection : public CDDObject {
public:
    static constexpr enumSignatureClassType ClassType = enumDDConnectionSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // A definition with ID -1, name "unknown" and kind 11. Every constructor
    // but the copy gives an empty list.
    CDDConnection();
    explicit CDDConnection(const CDDDefinition& definition);
    CDDConnection(const CDDConnection& other);
    // The definition and the list; the change levels and the attributes flag
    // stay.
    CDDConnection& operator=(const CDDConnection& other);
    ~CDDConnection() override;

    // Equal definitions and lists (each both absent, or both present and
    // equal).
    bool operator==(const CDDConnection& other) const;
    using CDDObject::operator<;
    // By the signed definition IDs; false when either has no definition.
    bool operator<(const CDDConnection& other) const;

    CDDConnection* CastToConnection() override { return HasKind(ddoKConnectionDef) ? this : nullptr; }

    CDDArgumentList* getAppInstances() { return m_appInstances.get(); }
    const CDDArgumentList* getcAppInstances() const { return m_appInstances.get(); }
    void putAppInstances(const CDDArgumentList& appInstances);
    // Null leaves the connection without a list.
    void setAppInstances(std::unique_ptr<CDDArgumentList> appInstances);

    std::unique_ptr<CDDObject> GetObjectCopy() const override;
    enumDDObjectKind getTopObjectType() const override { return ddoKConnectionDef; }
    bool CompareTo(const CDDObject& other) const override;

    // Below level 0 empty; else "CONNECTION{Definition:" and the definition
    // at the same level, from level 2 on ", AppInstance:" and the list at
    // level - 1 (left out without a list), then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <CONNECTION>, the list's XML when it holds arguments, </CONNECTION>.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void WriteObject(std::ostream& stream) const override;
    void ReadObject(std::istream& stream) override;

private:
    std::unique_ptr<CDDArgumentList> m_appInstances;
};
