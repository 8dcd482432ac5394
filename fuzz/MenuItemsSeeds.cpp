// Seeds of fuzz_menu_items: the matching cases of the dialog's tests, a
// placeholder after, before and between matched names, two of one number,
// and rows with empty, mistyped, hidden and non-zero-kind elements.
#include <fstream>
#include <string>

namespace {

void Write(const std::string& folder, const std::string& name, const std::string& bytes)
{
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
}

// A menu row: name choice, flags, kind, shape.
std::string Row(char name, char flags = 0, char kind = 0, char shape = 0)
{
    return std::string{name, flags, kind, shape};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    // Entry bytes: 0 to 3 the names "A" to "D", 7 to 10 the placeholders "__0" to "__3".
    Write(folder, "between", std::string{3, 0, 8, 1} + Row(0) + Row(2) + Row(1));
    Write(folder, "before", std::string{2, 8, 0} + Row(2) + Row(0));
    Write(folder, "siblings", std::string{2, 9, 9} + Row(2) + Row(2) + Row(3));
    Write(folder, "kinds_and_hidden", std::string{2, 0, 8} + Row(0) + Row(2, 0, 1) + Row(3, 4) + Row(1, 0, 2));
    Write(folder, "mistyped", std::string{3, 0, 8, 4} + Row(0, 0, 0, 1) + Row(2, 0, 0, 4) + Row(3, 0, 0, 8)
                                  + Row(1, 0, 0, 16) + Row(2, 0, 0, 32));
    return 0;
}
