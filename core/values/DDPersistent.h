#pragma once
// Base of every serialisable class. The binary form of an object is its
// frame: the int32 class signature, the int32 object version, then the
// class's fields as its Write writes them. Deserialize reads the version and
// the fields; whoever reads the object has already read the signature, since
// the signature decides which class reads the rest.
#include "core/values/SignatureClassType.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>

class CDDPersistent {
public:
    CDDPersistent() = default;
    CDDPersistent(const CDDPersistent& other) = default;
    CDDPersistent& operator=(const CDDPersistent& other) = default;
    virtual ~CDDPersistent() = default;

    void Serialize(std::ostream& stream) const;
    // Throws ESerializeException 0x80005001 for a version newer than the
    // class's, before any field is read.
    void Deserialize(std::istream& stream);

    virtual CStrPP ToString(int level) const = 0;
    virtual void FromString(const CStrPP& text) = 0;
    virtual void ToXML(std::ostream& stream) const = 0;

    virtual enumSignatureClassType getClassType() const = 0;
    virtual int getClassVersion() const = 0;

    // Reads an object of a known class: the signature must be the object's
    // own, else ESerializeException 0x80005000 with the given texts is thrown
    // before the object is touched.
    static void ReadExpected(std::istream& stream, CDDPersistent& object, const CStrPP& source,
                             const CStrPP& description);

protected:
    virtual void Write(std::ostream& stream) const = 0;
    virtual void Read(std::istream& stream) = 0;
    std::int32_t GetCurrentStreamObjectVersion() const { return m_objectVersion; }

private:
    mutable std::int32_t m_objectVersion = 0;
};
