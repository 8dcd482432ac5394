// Two kinds of input. Bytes that begin with 'R' are a user dialog's reply
// (UTF-16, little-endian): its button is one of the known codes, and a reply
// naming Ok answers Ok. Any other bytes are the SDK manager's persistence
// blob: a hostile blob must be refused or walked within its bytes, what was
// read must write and read back the same, and a manager with two
// participants, A created and B not, reads it: A hears it once per entry of
// its own (an empty VARIANT when there is none, nothing when the blob is
// refused), and the blob it writes back holds the last bytes read for each.
#include "platform/com/ByteArrayAccess.h"
#include "platform/joinery/testing/ScriptableModuleClass.h"
#include "sdk/SDKManager.h"
#include "sdk/SDKPersistenceBlob.h"
#include "sdk/UserDialogDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t kReplyMark = 'R';

void CheckReply(const std::uint8_t* data, std::size_t size)
{
    std::u16string reply;
    for (std::size_t index = 1; index + 1 < size; index += 2)
        reply.push_back(static_cast<char16_t>(data[index] | (data[index + 1] << 8)));
    const long button = MapUserDialogReply(reply);
    if (button < 0 || button > 7)
        std::abort();
    if (reply.find(u"resultMessage=\"buttonOk\"") != std::u16string::npos && button != 4)
        std::abort();
}

void CheckRoundTrip(const std::vector<SSDKPersistentEntry>& entries)
{
    const auto written = CSDKPersistenceBlob::WriteBytes(entries);
    if (!written)
        std::abort();
    const auto reread = CSDKPersistenceBlob::ReadBytes(*written);
    if (!reread || *reread != entries)
        std::abort();
}

// The last bytes of the entries of `id`; none when no entry names it.
std::optional<std::vector<std::uint8_t>> LastOf(const std::vector<SSDKPersistentEntry>& entries, const char* id)
{
    std::optional<std::vector<std::uint8_t>> last;
    for (const SSDKPersistentEntry& entry : entries)
        if (entry.id == id)
            last = entry.data;
    return last;
}

std::size_t CountOf(const std::vector<SSDKPersistentEntry>& entries, const char* id)
{
    std::size_t count = 0;
    for (const SSDKPersistentEntry& entry : entries)
        count += entry.id == id ? 1 : 0;
    return count;
}

SSDKModuleEntry Participant(const char16_t* id, const char16_t* progId)
{
    SSDKModuleEntry entry;
    entry.id = id;
    entry.progId = progId;
    entry.usesImportExport = true;
    return entry;
}

void CheckManagerReading(const std::uint8_t* data, std::size_t size,
                         const std::optional<std::vector<SSDKPersistentEntry>>& entries)
{
    // A module answers with the bytes it was told last.
    static joinery::CScriptableModuleClass moduleClass(u"Fuzz.ModuleA");
    moduleClass.Prepare([](joinery::CScriptableModule& module) {
        module.OnCall([&module](const std::string& member) {
            if (member == "SetPersistentData")
                module.ScriptPersistentData(module.ReceivedPersistentData().back());
        });
    });
    {
        const plat::CComPtr<CSDKManager> manager = plat::CreateComObject<CSDKManager>();
        manager->AddModule(Participant(u"A", u"Fuzz.ModuleA"));
        manager->AddModule(Participant(u"B", u"Fuzz.ModuleB"));
        manager->RequestModule(plat::CBstr(u"A").Get(), nullptr);
        if (moduleClass.Made().size() != 1)
            std::abort();
        joinery::CScriptableModule& a = *moduleClass.Made().front().Get();

        const HRESULT read = manager->SetPersistentData(plat::ByteArrayVariant({data, size}));
        if (SUCCEEDED(read) != entries.has_value())
            std::abort();
        const std::size_t heard = a.ReceivedPersistentData().size();
        if (!entries) {
            if (heard != 0)
                std::abort();
        } else if (heard != std::max<std::size_t>(1, CountOf(*entries, "A"))) {
            std::abort();
        }

        plat::CVariant blob;
        if (FAILED(manager->GetPersistentData(&blob)))
            std::abort();
        std::vector<SSDKPersistentEntry> expected;
        if (entries) {
            if (auto bytes = LastOf(*entries, "A"))
                expected.push_back({"A", std::move(*bytes)});
            if (auto bytes = LastOf(*entries, "B"))
                expected.push_back({"B", std::move(*bytes)});
        }
        if (CSDKPersistenceBlob::Read(blob) != expected)
            std::abort();
        a.OnCall({});
    }
    moduleClass.ReleaseMade();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 0 && data[0] == kReplyMark) {
        CheckReply(data, size);
        return 0;
    }
    const auto entries = CSDKPersistenceBlob::ReadBytes({data, size});
    if (entries)
        CheckRoundTrip(*entries);
    CheckManagerReading(data, size, entries);
    return 0;
}
