#pragma once
// CFileTraceSink: our runnable stand-in for the outside trace sink. Each
// call the tracer makes is written as one line to the file that the
// registry value "File" under SOFTWARE\Kavex\TraceSink names (UTF-8,
// appended, flushed line by line): the member's name, then its number and
// its text, each after a blank. Line breaks and backslashes in a text are
// written as \n, \r and \\, so that a multi-line error report stays on its
// line:
//
//   StackOpened 1 [Upload
//   LeveledText -1 Runtime Error #4294967295 in S:\nD\n Stack Information \n
//
// The sink never changes the tracer's settings: it does not keep the
// callback it is handed.
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"
#include "platform/outside/tracesink/TraceSink.h"

#include <fstream>
#include <string>

constexpr CLSID CLSID_FileTraceSink = plat::MakeGuid("8E6B2C47-3F1A-4D95-B0C2-7A41E9D35F06");
constexpr const char16_t* kFileTraceSinkProgId = u"TraceSink.File";

class CFileTraceSink final : public plat::CDispatchObject<CFileTraceSink, plat::CPlainRefCount, ITraceSink> {
public:
    static constexpr const char16_t* kRegistryKey = u"SOFTWARE\\Kavex\\TraceSink";
    static constexpr const char16_t* kFileValue = u"File";

    // The class's create function: fails (E_FAIL) when the registry names no
    // file or the file cannot be opened for appending.
    static HRESULT CreateInstance(REFIID iid, void** object);

    static const plat::CDispatchTable& DispatchTable();

    HRESULT StackOpened(LONG depth, BSTR text) override;
    HRESULT StackReleased(LONG depth, BSTR text) override;
    HRESULT StackLine(LONG depth, BSTR text) override;
    HRESULT LeveledText(LONG level, BSTR text) override;
    HRESULT ObjectError(BSTR text) override;
    HRESULT EvaluationError(BSTR text) override;
    HRESULT ResponseCodeError(BSTR text) override;
    HRESULT SetCallBack(ITraceSinkCallBack* callBack) override;
    HRESULT Disconnect() override;

private:
    bool Open(const std::string& path);
    HRESULT WriteLine(const std::string& line);

    std::ofstream m_file;
};
