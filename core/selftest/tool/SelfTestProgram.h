#pragma once
// CSelfTestProgram: the program dtm_selftest, which runs the core's object
// self-tests and prints their reports.
//
//   dtm_selftest [--dir <folder>] [class...]
//
// Runs the self-tests of the classes named (all of them without a name), in
// the order given, with a virtual clock installed and the folder as the
// working folder, so that the self-tests that file an XML document leave it
// there. Without --dir the folder is a new one in the temporary folder. The
// reports go to the output, then the folder's path.
//
// Exit codes: 0 when every self-test passed; 1 when one threw, with
// "dtm_selftest: <class>: error 0x<number> <source> <description>" on the
// error stream (the core's exception by its fields, any other by its text)
// and no further self-test run; 2 for an unknown class, an unknown option or
// a --dir that is no folder, with the usage line and nothing run or made.
#include "core/selftest/SelfTestRegistry.h"

#include <iosfwd>
#include <span>
#include <string>
#include <vector>

class CSelfTestProgram {
public:
    static constexpr int kPassed = 0;
    static constexpr int kFailed = 1;
    static constexpr int kUsageError = 2;

    // Runs the program on the self-tests given (SelfTestEntries() in
    // dtm_selftest); the working folder is the caller's again afterwards.
    static int Main(const std::vector<std::string>& arguments, std::span<const SSelfTestEntry> entries,
                    std::ostream& out, std::ostream& err);
    static const char* Usage();
};
