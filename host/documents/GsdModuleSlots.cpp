/*
 * Names and files of GSD module slots: slot numbers become two-digit text for variable and file
 * names, the channel reference file is chosen per slot with a module-wide fallback, and its lines
 * are read as Windows-1252 text.
 */
#include "host/documents/GsdModuleSlots.h"

#include "core/com/ContextInterfaces.h"
#include "host/documents/FileUtil.h"
#include "host/documents/WrapperRead.h"
#include "platform/base/CodePage.h"

#include <cstdio>
#include <fstream>

std::u16string GsdSlotText(std::int32_t number)
{
    char text[16];
    // "%02d" pads to two digits but never truncates, and a negative number keeps its sign: -3
    // gives "-3".
    std::snprintf(text, sizeof text, "%02d", number);
    return plat::Utf8ToUtf16(text);
}

std::u16string GsdChannelSetupName(std::int32_t slot)
{
    return kGsdChannelSetupName + GsdSlotText(slot);
}

std::string ChannelReferenceFilePath(std::u16string_view dataPath, std::int32_t slot, std::int32_t module)
{
    std::string path =
        FileSystemPath(dataPath, u"ChannelRefs-S" + GsdSlotText(slot) + u"M" + GsdSlotText(module) + u".xml");
    // The fallback path is returned even when that file is missing too.
    if (!FileUtil_FileExists(plat::Utf8ToUtf16(path)))
        path = FileSystemPath(dataPath, u"ChannelRefs-Module" + GsdSlotText(module) + u".xml");
    return path;
}

std::vector<std::u16string> ChannelReferenceFileLines(const std::string& path)
{
    std::vector<std::u16string> lines;
    std::ifstream file(path, std::ios::binary);
    std::string line;
    char c = 0;
    bool any = false;
    while (file.get(c)) {
        any = true;
        // Each CR, LF or CR LF ends one line; two breaks in a row give an empty string between
        // them.
        if (c == '\r' || c == '\n') {
            lines.push_back(plat::Cp1252ToUtf16(line));
            line.clear();
            any = false;
            // Consuming the LF after a CR keeps CR LF from counting as two breaks.
            if (c == '\r' && file.peek() == '\n')
                file.get(c);
            continue;
        }
        line += c;
    }
    // A last line without a break is still kept; a file ending in a break adds no empty line.
    if (any)
        lines.push_back(plat::Cp1252ToUtf16(line));
    return lines;
}

void ShowChannelModuleError(IDDContext* context, const std::u16string& variableName)
{
    const plat::CComPtr<IDDGUI> gui = WrapperRead(context, &IDDContext::get_DDDTMGUI);
    const plat::CBstr title(kChannelModuleErrorTitle);
    const plat::CBstr prompt(u"Channel Variable not exists: " + variableName);
    const plat::CBstr help(u"");
    i_enumDDBuiltinResponses answer {};
    // A null GUI is reported as E_POINTER, so it fails through Check as any other core error does;
    // the answer is discarded.
    wrapper_read::Check(gui ? gui->ShowUserMessage(i_ddmICritical, title.Get(), prompt.Get(), nullptr, help.Get(), -1,
                                                   &answer)
                            : E_POINTER);
}
