// dtm_selftest: runs the core's object self-tests (see SelfTestProgram.h).
#include "core/selftest/SelfTestRegistry.h"
#include "core/selftest/tool/SelfTestProgram.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return CSelfTestProgram::Main(arguments, SelfTestEntries(), std::cout, std::cerr);
}
