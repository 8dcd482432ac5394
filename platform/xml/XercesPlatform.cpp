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

} // namespace

CXercesPlatform::CXercesPlatform()
{
    std::lock_guard lock(UsersLock());
    if (g_users == 0) {
        try {
            xercesc::XMLPlatformUtils::Initialize();
        } catch (const xercesc::XMLException& e) {
            throw CXmlException(E_FAIL, "XML parser library cannot start: " + Utf16ToUtf8(e.getMessage()));
        }
    }
    ++g_users;
}

CXercesPlatform::~CXercesPlatform()
{
    std::lock_guard lock(UsersLock());
    if (--g_users == 0)
        xercesc::XMLPlatformUtils::Terminate();
}

int CXercesPlatform::Users()
{
    std::lock_guard lock(UsersLock());
    return g_users;
}

} // namespace plat
