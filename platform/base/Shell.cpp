#include "platform/base/Shell.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace plat {

namespace {

CSystemShell g_systemShell;
std::atomic<IShell*> g_currentShell{&g_systemShell};

// Where a bare name is looked for when PATH is not set, as the C library's
// exec functions do.
constexpr const char* kDefaultSearchPath = "/bin:/usr/bin";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsExecutableFile(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Attributes that free the child from what the calling thread has set up:
// no blocked signals and default dispositions (ignored ones included, which
// exec would otherwise keep).
class CSpawnAttributes {
public:
    CSpawnAttributes()
    {
        ::posix_spawnattr_init(&m_attributes);
        sigset_t signals;
        ::sigemptyset(&signals);
        ::posix_spawnattr_setsigmask(&m_attributes, &signals);
        ::sigfillset(&signals);
        ::posix_spawnattr_setsigdefault(&m_attributes, &signals);
        ::posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~CSpawnAttributes() { ::posix_spawnattr_destroy(&m_attributes); }
    CSpawnAttributes(const CSpawnAttributes&) = delete;
    CSpawnAttributes& operator=(const CSpawnAttributes&) = delete;

    const posix_spawnattr_t* Get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

// Without a thread to spare the child is still started; it then stays a
// zombie until the process ends.
void ReapInBackground(pid_t child)
{
    try {
        std::thread([child] {
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
    }
}

// Starts the program with the arguments as they stand; a program without
// "/" is looked for on PATH.
bool Start(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const CSpawnAttributes attributes;
    pid_t child = 0;
    if (::posix_spawnp(&child, program.c_str(), nullptr, attributes.Get(), argv.data(), environ) != 0)
        return false;
    ReapInBackground(child);
    return true;
}

std::string Opener()
{
    const char* opener = std::getenv(CShell::kOpenerVariable);
    return opener && *opener ? opener : CShell::kDefaultOpener;
}

} // namespace

bool CSystemShell::Open(const std::string& file, const std::string& parameters)
{
    if (file.empty())
        return false;
    const std::string program = CShell::FindProgram(file);
    if (program.empty()) {
        const std::string opener = Opener();
        return Start(opener, {opener, file});
    }
    std::vector<std::string> arguments{file};
    for (std::string& word : CShell::SplitParameters(parameters))
        arguments.push_back(std::move(word));
    return Start(program, arguments);
}

IShell& CShell::Current()
{
    return *g_currentShell.load();
}

IShell* CShell::Install(IShell* shell)
{
    IShell* previous = g_currentShell.exchange(shell ? shell : &g_systemShell);
    return previous == &g_systemShell ? nullptr : previous;
}

std::vector<std::string> CShell::SplitParameters(const std::string& parameters)
{
    std::vector<std::string> words;
    std::size_t position = 0;
    while (true) {
        while (position < parameters.size() && IsBlank(parameters[position]))
            ++position;
        if (position == parameters.size())
            return words;
        std::string word;
        bool quoted = false;
        for (; position < parameters.size() && (quoted || !IsBlank(parameters[position])); ++position) {
            if (parameters[position] == '"')
                quoted = !quoted;
            else
                word += parameters[position];
        }
        words.push_back(std::move(word));
    }
}

// A name with "/" is a path of its own; a bare one is searched in the PATH
// folders in order, an empty entry meaning the current folder, as exec does.
std::string CShell::FindProgram(const std::string& name)
{
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return IsExecutableFile(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : kDefaultSearchPath;
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : std::string(".");
        const std::string candidate = folder + "/" + name;
        if (IsExecutableFile(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

} // namespace plat
