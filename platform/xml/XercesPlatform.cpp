#include "platform/xml/XercesPlatform.h"

#include "platform/base/CodePage.h"
#include "platform/base/HResult.h"
#include "platform/xml/XmlException.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include <mutex>

namespace plat {

namespace {

std::mutex& UsersLock()
{
    static std::mutex lock;
    return lock;
}

int g_users = 0;

// Once started, the library stays up until the process ends: starting it
// builds its character tables again, which cost a few milliseconds each
// time a document was made while no other one was alive. Made by the first
// start, it is destroyed after every static holder made before that start
// returned, and terminates the library only when no holder is left.
class CLibraryLifetime {
public:
    CLibraryLifetime()
    {
        try {
            xercesc::XMLPlatformUtils::Initialize();
        } catch (const xercesc::XMLException& e) {
            throw CXmlException(E_FAIL, "XML parser library cannot start: " + Utf16ToUtf8(e.getMessage()));
        }
    }
    ~CLibraryLifetime()
    {
        std::lock_guard lock(UsersLock());
        if (g_users == 0)
            xercesc::XMLPlatformUtils::Terminate();
    }
    CLibraryLifetime(const CLibraryLifetime&) = delete;
    CLibraryLifetime& operator=(const CLibraryLifetime&) = delete;
};

} // namespace

CXercesPlatform::CXercesPlatform()
{
    static const CLibraryLifetime library;
    std::lock_guard lock(UsersLock());
    ++g_users;
}

CXercesPlatform::~CXercesPlatform()
{
    std::lock_guard lock(UsersLock());
    --g_users;
}

int CXercesPlatform::Users()
{
    std::lock_guard lock(UsersLock());
    return g_users;
}

} // namespace plat
