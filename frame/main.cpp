// dtm_frame: the demo frame program (see frame/DemoProgram.h). Its FDT
// schemas lie beside it.
#include "frame/DemoProgram.h"
#include "frame/TerminalText.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const int code = CDemoProgram::Main(
        arguments, program.parent_path(),
        {std::cin, std::cout, std::cerr, IsTerminal(STDIN_FILENO), IsTerminal(STDOUT_FILENO)});
    std::cout.flush();
    return code;
}
