/*
 * Writes each ITraceSink call as one UTF-8 line to a file that the machine registry names.
 * CreateInstance reads the path and opens the file for appending, and only then hands out the
 * interface. Each member builds its name, optional number and escaped text and passes the line to
 * WriteLine, which writes and flushes. The file stream is the only state and lives as long as the
 * object.
 */
#include "platform/outside/tracesink/FileTraceSink.h"

#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/registry/Registry.h"

namespace {

// The text of a call, on one line.
std::string OneLine(BSTR text)
{
    // Escaping runs on UTF-8 bytes; the three escaped characters are ASCII and never occur inside
    // a multi-byte sequence, so "°C" passes through unchanged.
    const std::string utf8 = plat::Utf16ToUtf8(plat::BstrView(text));
    std::string line;
    line.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        // Doubling the backslash keeps the escapes unambiguous: a text backslash followed by n
        // becomes \\n, while a line break becomes \n.
        case '\\': line += "\\\\"; break;
        default: line += c;
        }
    }
    return line;
}

std::string NumberAndText(LONG number, BSTR text)
{
    return std::to_string(number) + " " + OneLine(text);
}

std::string ConfiguredTraceFile()
{
    plat::CRegistryValue value;
    // Any read failure, or a value of another type, gives an empty path, which CreateInstance
    // treats as no file named.
    if (plat::CRegistry::Machine().GetValue(CFileTraceSink::kRegistryKey, CFileTraceSink::kFileValue, value)
        != plat::ERegistryResult::Ok)
        return {};
    if (value.Type() != plat::ERegistryType::String && value.Type() != plat::ERegistryType::ExpandString)
        return {};
    return plat::Utf16ToUtf8(value.Text());
}

} // namespace

HRESULT CFileTraceSink::CreateInstance(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    const std::string path = ConfiguredTraceFile();
    if (path.empty())
        return E_FAIL;
    plat::CComPtr<CFileTraceSink> sink = plat::CreateComObject<CFileTraceSink>();
    if (!sink)
        return E_OUTOFMEMORY;
    // When the open fails, the new object is released as sink goes out of scope.
    if (!sink->Open(path))
        return E_FAIL;
    // The caller's iid decides the result; an interface the object lacks fails here, and the
    // object and its file are released.
    return sink->QueryInterface(iid, object);
}

const plat::CDispatchTable& CFileTraceSink::DispatchTable()
{
    return joinery::DispatchTableOf<CFileTraceSink, ITraceSink>();
}

bool CFileTraceSink::Open(const std::string& path)
{
    // Binary mode keeps each '\n' a single line feed, and append mode makes every run add to the
    // file.
    m_file.open(path, std::ios::out | std::ios::app | std::ios::binary);
    return m_file.is_open();
}

HRESULT CFileTraceSink::WriteLine(const std::string& line)
{
    m_file << line << '\n';
    // Flushed per line, so a reader of the file sees each call as soon as it returns.
    m_file.flush();
    // A stream that has failed stays failed, so after one failed write every later call returns
    // E_FAIL.
    return m_file ? S_OK : E_FAIL;
}

HRESULT CFileTraceSink::StackOpened(LONG depth, BSTR text)
{
    return WriteLine("StackOpened " + NumberAndText(depth, text));
}

HRESULT CFileTraceSink::StackReleased(LONG depth, BSTR text)
{
    return WriteLine("StackReleased " + NumberAndText(depth, text));
}

HRESULT CFileTraceSink::StackLine(LONG depth, BSTR text)
{
    return WriteLine("StackLine " + NumberAndText(depth, text));
}

HRESULT CFileTraceSink::LeveledText(LONG level, BSTR text)
{
    return WriteLine("LeveledText " + NumberAndText(level, text));
}

HRESULT CFileTraceSink::ObjectError(BSTR text)
{
    return WriteLine("ObjectError " + OneLine(text));
}

HRESULT CFileTraceSink::EvaluationError(BSTR text)
{
    return WriteLine("EvaluationError " + OneLine(text));
}

HRESULT CFileTraceSink::ResponseCodeError(BSTR text)
{
    return WriteLine("ResponseCodeError " + OneLine(text));
}

HRESULT CFileTraceSink::SetCallBack(ITraceSinkCallBack*)
{
    // The callback is neither kept nor used; only the call is recorded.
    return WriteLine("SetCallBack");
}

HRESULT CFileTraceSink::Disconnect()
{
    return WriteLine("Disconnect");
}
