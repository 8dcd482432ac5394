#pragma once
// Objects of the synthetic whole description for the tests of the
// serialised-object buffers and the GUI dispatcher, and the binary form
// that an object's own Serialize writes.
#include "core/model/DDObjectSet.h"
#include "testsupport/SyntheticDescription.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

// The object's frame as its Serialize writes it.
inline std::string FrameOf(const CDDPersistent& object)
{
    std::ostringstream out;
    object.Serialize(out);
    return out.str();
}

// The first object of class T among the top objects of `objects`.
template <typename T>
T* FirstOf(CDDObjectSet& objects)
{
    for (auto entry = objects.getBegin(); entry != objects.getEnd(); ++entry) {
        if (auto* object = dynamic_cast<T*>(entry->second.getPtr()))
            return object;
    }
    ADD_FAILURE() << "the whole description has no object of the class asked for";
    return nullptr;
}
