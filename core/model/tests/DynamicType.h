#pragma once
// The dynamic type of an object that a test reaches through a call. Inside
// typeid the call would be evaluated as part of the type query, which
// compilers warn of; as an argument it is an ordinary call.
#include <typeinfo>

template <typename T>
const std::type_info& DynamicType(const T& object)
{
    return typeid(object);
}
