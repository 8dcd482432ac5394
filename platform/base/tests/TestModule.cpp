// A module with one export of its own, for the symbol-lookup tests.
#include <cstdio>

extern "C" int TestModuleAnswer()
{
    return std::puts("") * 0 + 42;
}
