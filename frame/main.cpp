// dtm_frame: the demo frame program (see frame/DemoProgram.h).
#include "frame/DemoProgram.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const int code = CDemoProgram::Main(arguments, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
