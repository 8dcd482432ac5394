#pragma once
// CDDObject: the base of every top object of a device description
// (variables, arrays, commands, menus, ...). It holds what they share: the
// object's definition, two change counters for the object's users and the
// attributes-available flag; it writes and reads the common head of their
// binary form and leaves the rest to the class.
//
// Binary form after the frame head: the definition (frame or 4103), uint8
// attributes available, then the class's fields (WriteObject). The change
// levels are copied, assigned and compared but never written.
//
// A top class implements the contract so (CDDUnit as the example):
//   - constructors pass its object kind or a definition to CDDObject;
//   - getClassType, getClassVersion (1), getTopObjectType, GetObjectCopy,
//     ToString, FromString, ToXML, WriteObject, ReadObject and CompareTo;
//   - its own cast: CDDUnit* CastToUnit() override
//       { return HasKind(ddoKUnitDef) ? this : nullptr; }
//   - its own operator= starts with AssignDefinition(other), which leaves the
//     change levels and the flag alone; its copy constructor copies them
//     (CDDObject's copy constructor);
//   - CompareTo(other) starts with OfClass<CDDUnit>(other, ddoKUnitDef);
//   - ReadObject reads every field before it takes any over, so that a
//     failed read leaves the object as it was; it runs before the head it
//     follows is taken over and does not look at the definition;
//   - its signature gets one line in the factory's table (DDObjectFactory.cpp).
//
// Copies share the definition until one of them changes it: the stores hand
// out copies and copy the objects they share with other instances at their
// first change, and a definition is the same in all of them. A definition
// handed out through getDefinition or taken over by setDefinition may still
// be changed through the caller's pointer, so from then on this object's
// copies take their own and an assignment assigns into it; a definition the
// object holds alone is assigned and put into as well, so that a pointer to
// it stays good.
//
// Casts give this object as the class they name, or null. CDDObject answers
// null to every one; each top class answers its own cast, when its
// definition has the class's object kind. A cast therefore never gives an
// object of another class, whatever kind its definition carries.
#include "core/model/DDDefinition.h"
#include "core/model/DDObjectKind.h"
#include "core/model/DDSharedMember.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

class CDDArray;
class CDDBlock;
class CDDCollection;
class CDDCommand;
class CDDConnection;
class CDDDomain;
class CDDEditDisplay;
class CDDItemArray;
class CDDMenu;
class CDDMethod;
class CDDObjectVariable;
class CDDProgram;
class CDDRecord;
class CDDRefresh;
class CDDResponseCodes;
class CDDTransactionDef;
class CDDUnit;
class CDDVariable;
class CDDVariableList;
class CDDWriteAsOne;

class CDDObject : public CDDPersistent {
public:
    ~CDDObject() override;

    // Assigns the definition (absent when `other` has none) and copies the
    // change levels and the flag; the class's own fields stay.
    virtual CDDObject& operator=(const CDDObject& other);
    // Orders nothing: false for any two objects. Never sort or key by it.
    virtual bool operator<(const CDDObject&) const { return false; }
    // Equal definitions (both absent, or equal by their ==), change levels
    // and flags, then the class's CompareTo.
    virtual bool operator==(const CDDObject& other) const;

    // A new deep copy of this object, of its own class.
    virtual std::unique_ptr<CDDObject> GetObjectCopy() const = 0;

    virtual CDDVariable* CastToVariable() { return nullptr; }
    virtual CDDCommand* CastToCommand() { return nullptr; }
    virtual CDDMenu* CastToMenu() { return nullptr; }
    virtual CDDEditDisplay* CastToEditDisplay() { return nullptr; }
    virtual CDDMethod* CastToMethod() { return nullptr; }
    virtual CDDRefresh* CastToRefresh() { return nullptr; }
    virtual CDDUnit* CastToUnit() { return nullptr; }
    virtual CDDWriteAsOne* CastToWriteAsOne() { return nullptr; }
    virtual CDDArray* CastToArray() { return nullptr; }
    virtual CDDCollection* CastToCollection() { return nullptr; }
    virtual CDDItemArray* CastToItemArray() { return nullptr; }
    virtual CDDConnection* CastToConnection() { return nullptr; }
    virtual CDDBlock* CastToBlock() { return nullptr; }
    virtual CDDRecord* CastToRecord() { return nullptr; }
    virtual CDDDomain* CastToDomain() { return nullptr; }
    virtual CDDVariableList* CastToVariableList() { return nullptr; }
    virtual CDDProgram* CastToProgram() { return nullptr; }
    virtual CDDObjectVariable* CastToObjectVariable() { return nullptr; }
    virtual CDDTransactionDef* CastToTransactionDef() { return nullptr; }
    virtual CDDResponseCodes* CastToResponseCodes() { return nullptr; }

    // The owned definition, or null when the object has none.
    CDDDefinition* getDefinition();
    const CDDDefinition* getcDefinition() const { return m_definition.get(); }
    // The identifier of the definition, 0 without one.
    std::int32_t getDefinitionID() const { return m_definition ? m_definition->getID() : 0; }
    // The kind of the definition; Undefined for an object without one.
    enumDDObjectKind getDefinitionKind() const { return CDDDefinition::KindOf(m_definition.get()); }
    void putDefinition(const CDDDefinition& definition);
    void setDefinition(std::unique_ptr<CDDDefinition> definition);

    std::int32_t getChangeLevel() const { return m_changeLevel; }
    void putChangeLevel(std::int32_t level) { m_changeLevel = level; }
    std::int32_t getLastChangeLevel() const { return m_lastChangeLevel; }
    void putLastChangeLevel(std::int32_t level) { m_lastChangeLevel = level; }
    bool getAttributesAvailable() const { return m_attributesAvailable; }
    void putAttributesAvailable(bool available) { m_attributesAvailable = available; }

    // <KVXObject IDENTIFIER = "<name>">, the object's own XML, </KVXObject>;
    // the name is escaped as attribute values are, and is empty for an
    // object without a definition.
    void ObjectToXML(std::ostream& stream) const;

    // The object kind of the class.
    virtual enumDDObjectKind getTopObjectType() const = 0;
    // Compares the class's own fields with those of `other`, which may be an
    // object of any class.
    virtual bool CompareTo(const CDDObject& other) const = 0;

protected:
    // No definition.
    CDDObject();
    // A definition with ID -1, name "unknown" and the kind.
    explicit CDDObject(enumDDObjectKind kind);
    explicit CDDObject(const CDDDefinition& definition);
    CDDObject(std::int32_t id, const CStrPP& name, enumDDObjectKind kind);
    // Copies the definition, the change levels and the flag.
    CDDObject(const CDDObject& other);
    // Take everything over; the moved-from object keeps no definition.
    CDDObject(CDDObject&& other) noexcept;
    CDDObject& operator=(CDDObject&& other) noexcept;

    // The part of a top class's own operator= that belongs to CDDObject: the
    // definition only.
    void AssignDefinition(const CDDObject& other);
    // Whether the object has a definition of that kind: the test of the casts.
    bool HasKind(enumDDObjectKind kind) const;
    // `other` as a T when it is one and its definition has that kind.
    template <class T>
    static const T* OfClass(const CDDObject& other, enumDDObjectKind kind)
    {
        return other.HasKind(kind) ? dynamic_cast<const T*>(&other) : nullptr;
    }

    // The head, then WriteObject.
    void Write(std::ostream& stream) const override;
    // The head, then ReadObject; the head is taken over only when ReadObject
    // succeeded. The change levels keep their values.
    void Read(std::istream& stream) override;
    virtual void WriteObject(std::ostream& stream) const = 0;
    virtual void ReadObject(std::istream& stream) = 0;

private:
    CDDSharedMember<CDDDefinition> DefinitionForCopy() const;
    bool OwnsDefinition() const;

    CDDSharedMember<CDDDefinition> m_definition;
    bool m_definitionHandedOut = false;
    std::int32_t m_changeLevel = 0;
    std::int32_t m_lastChangeLevel = 0;
    bool m_attributesAvailable = false;
};

namespace ddobject {

// The object as a T (through one of the Cast members), taking it over; null,
// and the object deleted, when it is not one.
template <class T> std::unique_ptr<T> TakeAs(std::unique_ptr<CDDObject> object, T* (CDDObject::*cast)())
{
    T* typed = object ? ((*object).*cast)() : nullptr;
    if (!typed)
        return nullptr;
    object.release();
    return std::unique_ptr<T>(typed);
}

} // namespace ddobject
