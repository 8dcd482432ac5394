#pragma once
// CDDObjectFactory: which class an object frame's signature stands for. The
// reader of a CDDObjectPtr creates an empty object of that class here and
// lets it read the rest of the frame.
//
// Only the nineteen top-object signatures can have a class; every other
// signature (an attribute class, CDDObjectVariable, anything unknown) has
// none. The classes come from one table in DDObjectFactory.cpp, built once
// on first use; a top class joins it with one line there:
//   {CDDUnit::ClassType, &MakeDDObject<CDDUnit>},
// A CRegistration puts a class in for as long as it lives (tests, or a class
// outside the table), restoring what the signature had before. Looking up is
// safe from any thread; registrations are too, but a registration ending
// while another thread creates through it is the registrar's business.
#include "core/values/SignatureClassType.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDDObject;

template <class T>
std::unique_ptr<CDDObject> MakeDDObject()
{
    return std::make_unique<T>();
}

class CDDObjectFactory {
public:
    using Creator = std::unique_ptr<CDDObject> (*)();

    // A new empty object of the signature's class, or null when it has none.
    static std::unique_ptr<CDDObject> Create(std::int32_t signature);
    // Whether the signature is one of the nineteen top-object signatures.
    static bool IsTopObjectSignature(std::int32_t signature);
    // The signatures that have a class, in ascending order.
    static std::vector<enumSignatureClassType> Signatures();

    class CRegistration {
    public:
        // Throws ECommonException E_INVALIDARG for a signature that is not a
        // top-object signature, or for a null creator.
        CRegistration(enumSignatureClassType signature, Creator creator);
        ~CRegistration();
        CRegistration(const CRegistration&) = delete;
        CRegistration& operator=(const CRegistration&) = delete;

    private:
        enumSignatureClassType m_signature;
        Creator m_previous;
    };
};
