#pragma once
// The GSD module slots of a modular device as the host meets them in the
// parameter document and in the DTM's channels: the slot variables
// "_KVXGSD_ChannelSetup<nn>", the channel reference file of the module in a
// slot, and the message about a slot whose variable the description lacks.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct IDDContext;

inline constexpr char16_t kGsdMaxModuleName[] = u"_KVXGSD_MaxModule";
inline constexpr char16_t kGsdChannelSetupName[] = u"_KVXGSD_ChannelSetup";
inline constexpr char16_t kChannelModuleErrorTitle[] = u"Channel Module Error";

// A slot or module number as names carry it: at least two digits ("03",
// "12", "100").
std::u16string GsdSlotText(std::int32_t number);
// "_KVXGSD_ChannelSetup" and the slot.
std::u16string GsdChannelSetupName(std::int32_t slot);
// The channel reference file of the module in the slot, in the data path:
// "ChannelRefs-S<slot>M<module>.xml" when it exists, otherwise
// "ChannelRefs-Module<module>.xml".
std::string ChannelReferenceFilePath(std::u16string_view dataPath, std::int32_t slot, std::int32_t module);
// The lines of a file, ended by CR, LF or CR LF, as Windows-1252 text;
// what was read before a failing read (nothing for a missing file).
std::vector<std::u16string> ChannelReferenceFileLines(const std::string& path);
// The critical user message "Channel Variable not exists: <name>" through
// the core's GUI, titled "Channel Module Error"; its answer is not used.
// Errors of the core raise EHostError.
void ShowChannelModuleError(IDDContext* context, const std::u16string& variableName);
