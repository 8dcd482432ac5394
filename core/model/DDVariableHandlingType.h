#pragma once
// Handling kinds: the two flags of a handling bit array (variables, domains),
// each the index of its bit: whether the object may be written and whether it
// may be read. The automation layer knows the same values under the
// i_-prefixed names of its type library.
#include <cstdint>

enum enumDDVariableHandlingType : std::int32_t {
    ddvhTWrite = 0,
    ddvhTRead = 1,
    ddvhTMax = 1,
};

enum i_enumDDVariableHandlingType : std::int32_t {
    i_ddvhTWrite = ddvhTWrite,
    i_ddvhTRead = ddvhTRead,
    i_ddvhTMax = ddvhTMax,
};
