// dtm_frame: the demo frame program (see frame/DemoProgram.h). Its FDT
// schemas lie beside it.
#include "frame/DemoProgram.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const int code = CDemoProgram::Main(arguments, program.parent_path(), std::cout, std::cerr);
    std::cout.flush();
    return code;
}
