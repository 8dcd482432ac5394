#pragma once
// CScriptedTypeConverter: a type converter for the containers' tests,
// registered in process under "X27Gui.QVTypeConverter" (ClassEntry). A
// container makes a new converter for every build, so the script and the
// calls are the class's own, shared by every instance: a test sets them up
// with Reset and the setters and reads Calls.
//
// A code names the class scripted for it, else the default class; a code
// scripted to fail answers that failure. Creation itself fails while
// FailCreation is set.
#include "platform/com/ClassEntry.h"
#include "platform/com/ComObject.h"
#include "platform/outside/lensroot/TypeConverter.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class CScriptedTypeConverter final
    : public plat::CDispatchObject<CScriptedTypeConverter, plat::CPlainRefCount, ITypeConverter> {
public:
    struct SCall {
        LONG variableTypeCode;
        LONG access;
    };

    static const plat::CDispatchTable& DispatchTable();
    static plat::SClassEntry ClassEntry();

    // Forgets the script and the calls; the default class becomes `progId`.
    static void Reset(std::u16string progId);
    static void Answer(LONG variableTypeCode, std::u16string progId);
    static void Fail(LONG variableTypeCode, HRESULT result);
    static void FailCreation(HRESULT result);
    static const std::vector<SCall>& Calls();
    // How many converters were made since the last Reset.
    static int Created();

    HRESULT GetControlProgID(LONG variableTypeCode, LONG access, BSTR* progId) override;

private:
    static HRESULT Create(REFIID iid, void** object);
};
