/*
 * Writes and reads the object frame, and checks the signature for readers that know the expected
 * class.
 */
#include "core/values/DDPersistent.h"

#include "core/values/BinaryIO.h"
#include "core/values/SerializeException.h"

void CDDPersistent::Serialize(std::ostream& stream) const
{
    // Serialize writes the class's own version, kept in the mutable member so a const Write can
    // consult it.
    m_objectVersion = getClassVersion();
    binio::WriteInt32(stream, getClassType());
    binio::WriteInt32(stream, m_objectVersion);
    Write(stream);
}

void CDDPersistent::Deserialize(std::istream& stream)
{
    m_objectVersion = binio::ReadInt32(stream);
    // An older version is accepted and left for Read to check: stored 1 against class 2 reads on,
    // stored 3 throws.
    if (m_objectVersion > getClassVersion())
        throw ESerializeException(kSerializeNewerVersion, "Deserialize", "");
    Read(stream);
}

void CDDPersistent::ReadExpected(std::istream& stream, CDDPersistent& object, const CStrPP& source,
                                 const CStrPP& description)
{
    if (binio::ReadInt32(stream) != object.getClassType())
        throw ESerializeException(kSerializeWrongSignature, source, description);
    object.Deserialize(stream);
}
