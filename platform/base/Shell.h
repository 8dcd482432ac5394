#pragma once
// The process's way of opening a file the way a desktop does: a program is
// started, anything else goes to the desktop's opener. The file and its
// parameter text often come from outside (a device description), so no
// shell ever reads them: a program gets them as an argument vector, and the
// opener gets the file as its only argument.
//
// Opening never waits for the started process. A detached thread per child
// collects its exit status, so no zombie stays behind and no process-wide
// SIGCHLD handler is needed.
//
// Production code opens through the system shell; tests install a shell of
// their own (CScopedShell) to see what would be started.
#include <string>
#include <vector>

namespace plat {

class IShell {
public:
    virtual ~IShell() = default;
    // True when a process was started for the file.
    virtual bool Open(const std::string& file, const std::string& parameters) = 0;
};

// An empty file opens nothing. A file that names an executable program (a
// path with "/" to an executable file, or a bare name found in a PATH
// folder) is started with the file as argv[0] and the parameter words
// behind it. Any other file is handed to the opener program as its only
// argument; a document takes no parameters, so they are dropped.
class CSystemShell final : public IShell {
public:
    bool Open(const std::string& file, const std::string& parameters) override;

    // The process id of the child this process's system shell started last,
    // 0 before the first: lets a caller follow a child it left to the reaper.
    static int LastStartedChild();
};

class CShell {
public:
    // Names the opener program; unset or empty means kDefaultOpener.
    static constexpr const char* kOpenerVariable = "DTM_OPENER";
    static constexpr const char* kDefaultOpener = "xdg-open";

    static IShell& Current();
    // Installs a shell (nullptr restores the system shell); returns the previous one.
    static IShell* Install(IShell* shell);
    static bool Open(const std::string& file, const std::string& parameters)
    {
        return Current().Open(file, parameters);
    }

    // The words of a parameter text as the started program gets them: split
    // at blanks (spaces and tabs); a double-quoted stretch keeps its blanks
    // and loses its quotes, and "" gives an empty word. There is no escape
    // character; an unclosed quote runs to the end of the text.
    static std::vector<std::string> SplitParameters(const std::string& parameters);
    // The program file the name starts, or empty when it names none.
    static std::string FindProgram(const std::string& name);
};

// Installs a shell for the lifetime of the scope.
class CScopedShell {
public:
    explicit CScopedShell(IShell& shell) : m_previous(CShell::Install(&shell)) {}
    ~CScopedShell() { CShell::Install(m_previous); }
    CScopedShell(const CScopedShell&) = delete;
    CScopedShell& operator=(const CScopedShell&) = delete;

private:
    IShell* m_previous;
};

} // namespace plat
