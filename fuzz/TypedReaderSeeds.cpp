// Writes the seed corpus of fuzz_typed_readers into the folder given: the
// frames of the synthetic whole description's definitions, definition lists
// and data-item lists, of a named-variant set and of typed values, each
// after the byte that chooses its class in the target.
#include "core/model/DDBlock.h"
#include "core/model/DDCommand.h"
#include "core/model/DDNamedVariantSet.h"
#include "core/model/DDObjectSet.h"
#include "core/values/DDCommonVariant.h"
#include "testsupport/SyntheticDescription.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

namespace {

// The kind values run 0 to 4 in declaration order. Each one is the first byte of a seed file.
enum : char { kDefinition, kNamedVariantSet, kTypedValue, kDefinitionList, kDataItemList };

// Numbers the files seed-0, seed-1 and so on across every kind, and remembers whether any write
// failed.
class CSeedWriter {
public:
    explicit CSeedWriter(std::string folder) : m_folder(std::move(folder)) {}

    void Write(char kind, const CDDPersistent& object)
    {
        std::ofstream out(m_folder + "/seed-" + std::to_string(m_count++), std::ios::binary);
        out.put(kind);
        // The serialized object follows the kind byte. The stream state is checked only after both
        // have been written.
        object.Serialize(out);
        // Once false, this stays false, so the result reflects every earlier write.
        m_written = m_written && static_cast<bool>(out);
    }
    bool Written() const { return m_written; }

private:
    std::string m_folder;
    int m_count = 0;
    bool m_written = true;
};

// Writes up to three kinds of seed for one object: its definition, a block's characteristics list,
// and each transaction's request and reply lists of a command. Any missing part is simply skipped.
void WriteObjectSeeds(CSeedWriter& seeds, CDDObject& object)
{
    if (const CDDDefinition* definition = object.getDefinition())
        seeds.Write(kDefinition, *definition);
    if (auto* block = dynamic_cast<CDDBlock*>(&object); block && block->getCharacteristics())
        seeds.Write(kDefinitionList, *block->getCharacteristics());
    auto* command = dynamic_cast<CDDCommand*>(&object);
    // Objects that are not commands, and commands with no transaction set, give no data-item-list
    // seeds.
    if (!command || !command->getTransactionSet())
        return;
    // Each transaction gives up to two seeds, one for the request and one for the reply, if
    // present.
    for (auto entry = command->getTransactionSet()->getBegin(); entry != command->getTransactionSet()->getEnd();
         ++entry) {
        if (entry->second.getRequest())
            seeds.Write(kDataItemList, *entry->second.getRequest());
        if (entry->second.getReply())
            seeds.Write(kDataItemList, *entry->second.getReply());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    CSeedWriter seeds(argv[1]);
    CDDObjectSet objects = synthetic::WholeDescription();
    for (auto entry = objects.getBegin(); entry != objects.getEnd(); ++entry)
        WriteObjectSeeds(seeds, *entry->second.getPtr());
    // One integer entry and one string entry, so the set mixes two value types.
    CDDNamedVariantSet address;
    address.Add(CDDNamedVariant("slot", 3));
    address.Add(CDDNamedVariant("tag", CDDCommonVariant(CStrPP("PT-101"))));
    seeds.Write(kNamedVariantSet, address);
    // One seed each for an integer value, a double value and a string value.
    seeds.Write(kTypedValue, CDDCommonVariant(42));
    seeds.Write(kTypedValue, CDDCommonVariant(2.5));
    seeds.Write(kTypedValue, CDDCommonVariant(CStrPP(synthetic::kTemperatureLabel)));
    // Failure is checked once, after all writes, and gives exit code 1.
    if (!seeds.Written()) {
        std::fprintf(stderr, "%s: cannot write the seeds into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
