/*
 * Keeps the host language code and the schema folder in one thread-local record. The record is
 * made on a thread's first access, with the language "en" and an empty folder. Each setter moves
 * its text into that thread's record.
 */
#include "host/documents/HostThreadValues.h"

namespace {

struct SThreadValues {
    std::u16string language = u"en";
    std::u16string schemaPath;
};

SThreadValues& ThisThread()
{
    thread_local SThreadValues values;
    return values;
}

} // namespace

const std::u16string& modStdResources_LanguageID()
{
    return ThisThread().language;
}

void modStdResources_SetLanguageID(std::u16string code)
{
    ThisThread().language = std::move(code);
}

const std::u16string& HostSchemaPath()
{
    return ThisThread().schemaPath;
}

void SetHostSchemaPath(std::u16string folder)
{
    ThisThread().schemaPath = std::move(folder);
}
