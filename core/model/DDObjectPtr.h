#pragma once
// CDDObjectPtr: the owning pointer to one top object, or to none. Copying it
// copies the object (GetObjectCopy); two pointers are equal only when they
// hold the very same object, or are both empty.
//
// A pointer made by Sharing holds an object that others hold too and that
// nobody changes: it reads the shared object, and its first mutable access
// (getPtr, Detach) copies it into an object of its own.
//
// Its reader is the class-signature factory: the binary form after the frame
// head is the held object's complete frame, or the int32 4096 when the
// pointer is empty, and reading creates the object of the class that the
// frame's signature names (CDDObjectFactory). Top objects cross apartments in
// this form: int32 71, int32 1, then the object's frame or 4096.
#include "core/model/DDObject.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

class CDDObjectPtr : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDObjectPtrSign;

    CDDObjectPtr();
    // Takes the object; null gives an empty pointer.
    explicit CDDObjectPtr(std::unique_ptr<CDDObject> object);
    static CDDObjectPtr Sharing(std::shared_ptr<const CDDObject> object);
    CDDObjectPtr(const CDDObjectPtr& other);
    // The moved-from pointer is left empty.
    CDDObjectPtr(CDDObjectPtr&& other) noexcept;
    virtual CDDObjectPtr& operator=(const CDDObjectPtr& other);
    CDDObjectPtr& operator=(CDDObjectPtr&& other) noexcept;
    ~CDDObjectPtr() override;

    // The very same object, or both empty; the contents are not compared.
    virtual bool operator==(const CDDObjectPtr& other) const { return getcPtr() == other.getcPtr(); }

    // Copies a shared object first.
    CDDObject* getPtr() { return m_shared ? OwnShared() : m_object.get(); }
    const CDDObject* getcPtr() const { return m_object ? m_object.get() : m_shared.get(); }
    // True while the pointer reads a shared object.
    bool IsShared() const { return m_shared != nullptr; }
    // The shared object, or null when the pointer owns its object alone.
    const std::shared_ptr<const CDDObject>& getShared() const { return m_shared; }
    // Deletes the held object and takes the given one.
    void Attach(std::unique_ptr<CDDObject> object);
    // Deletes the held object and shares the given one, as a pointer made
    // by Sharing does.
    void Share(std::shared_ptr<const CDDObject> object);
    // Hands the held object out (a copy of a shared one) and leaves the
    // pointer empty.
    std::unique_ptr<CDDObject> Detach();

    // The name of the held object's definition; empty for an empty pointer
    // or an object without a definition.
    CStrPP getName() const;
    // The ID of the held object's definition; 0 for an empty pointer or an
    // object without a definition.
    std::int32_t getID() const;

    // "OBJECT_PTR{Name:<name>}" at every level.
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <ID><name></ID>, the name unescaped.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // The factory: 4096 leaves the pointer empty; a top-object signature
    // creates an empty object of its class, which reads the rest of its
    // frame; any other signature throws ECommonException E_UNEXPECTED
    // "CDDObjectPtr::Read()". The held object is replaced only when the read
    // succeeded.
    void Read(std::istream& stream) override;

private:
    // Copies the shared object into one of its own and answers it.
    CDDObject* OwnShared();

    // At most one of the two is set.
    std::unique_ptr<CDDObject> m_object;
    std::shared_ptr<const CDDObject> m_shared;
};

// Key functor of the object set: the ID of the held object's definition.
struct CDDObjectPtr_makeKey {
    std::int32_t operator()(const CDDObjectPtr& pointer) const { return make_key(pointer); }
    static std::int32_t make_key(const CDDObjectPtr& pointer) { return pointer.getID(); }
};
