/*
 * Tests CRegistryStore, the in-memory tree of keys and values, along with CRegistryValue and the
 * process-wide CRegistry. The store matches paths and value names without regard to case but keeps
 * the spelling first given. It tells a missing key from a missing value, refuses malformed paths,
 * and remembers lookups without letting them go stale. It moves a version number on each change.
 * CScopedRegistry installs a store as the machine store for its lifetime, and CRegistry::Machine
 * and ReadMachineDWord read through it.
 */
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace plat;

// Enumeration returns the spelling used when each key or value was first made, not the spelling of
// the later lookup or SetValue.
TEST(RegistryStore, KeysAndValueNamesIgnoreCaseButKeepTheirSpelling)
{
    CRegistryStore store;
    ASSERT_EQ(store.CreateKey(u"SOFTWARE\\Kavex\\EDD"), ERegistryResult::Ok);
    EXPECT_TRUE(store.KeyExists(u"software\\KAVEX\\edd"));
    ASSERT_EQ(store.SetValue(u"Software\\Kavex\\Edd", u"MarshalMode", CRegistryValue::FromDWord(2)), ERegistryResult::Ok);

    CRegistryValue value;
    ASSERT_EQ(store.GetValue(u"SOFTWARE\\KAVEX\\EDD", u"marshalmode", value), ERegistryResult::Ok);
    EXPECT_EQ(value.DWord(), 2u);

    std::vector<std::u16string> names;
    ASSERT_EQ(store.EnumSubKeys(u"SOFTWARE", names), ERegistryResult::Ok);
    EXPECT_EQ(names, std::vector<std::u16string>{u"Kavex"});
    ASSERT_EQ(store.EnumValues(u"software\\kavex\\edd", names), ERegistryResult::Ok);
    EXPECT_EQ(names, std::vector<std::u16string>{u"MarshalMode"});
}

TEST(RegistryStore, MissingKeyAndMissingValueAreToldApart)
{
    CRegistryStore store;
    store.CreateKey(u"SOFTWARE\\Kavex");
    CRegistryValue value;
    // Each operation on an absent key gives KeyMissing. On a present key that lacks the value, the
    // result is ValueMissing.
    EXPECT_EQ(store.GetValue(u"SOFTWARE\\Nobody", u"x", value), ERegistryResult::KeyMissing);
    EXPECT_EQ(store.GetValue(u"SOFTWARE\\Kavex", u"x", value), ERegistryResult::ValueMissing);
    EXPECT_EQ(store.SetValue(u"SOFTWARE\\Nobody", u"x", CRegistryValue::FromDWord(1)), ERegistryResult::KeyMissing);
    EXPECT_EQ(store.DeleteValue(u"SOFTWARE\\Kavex", u"x"), ERegistryResult::ValueMissing);
    EXPECT_EQ(store.DeleteKey(u"SOFTWARE\\Nobody"), ERegistryResult::KeyMissing);
    std::vector<std::u16string> names{u"stale"};
    // A failing enumeration still clears the output vector, so a caller never reads stale names.
    EXPECT_EQ(store.EnumSubKeys(u"SOFTWARE\\Nobody", names), ERegistryResult::KeyMissing);
    EXPECT_TRUE(names.empty());
}

// Names compare folded to one case: "ALPHA2" follows "Alpha" because it extends it, and "Beta1"
// follows "beta". The empty default value name sorts first.
TEST(RegistryStore, EnumerationIsSortedWithoutRegardToCase)
{
    CRegistryStore store;
    for (const char16_t* name : {u"beta", u"Alpha", u"gamma", u"ALPHA2", u"Beta1"})
        store.CreateKey(std::u16string(u"SOFTWARE\\") + name);
    for (const char16_t* name : {u"b", u"A", u"", u"c"})
        store.SetValue(u"SOFTWARE", name, CRegistryValue::FromDWord(0));

    std::vector<std::u16string> names;
    store.EnumSubKeys(u"SOFTWARE", names);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"ALPHA2", u"beta", u"Beta1", u"gamma"}));
    store.EnumValues(u"SOFTWARE", names);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"", u"A", u"b", u"c"}));
}

// "V" deletes "v" and leaves "w". The lower-case path removes B with its child C but keeps the
// parent A.
TEST(RegistryStore, DeleteKeyRemovesTheSubtreeAndDeleteValueOnlyTheValue)
{
    CRegistryStore store;
    store.CreateKey(u"SOFTWARE\\A\\B\\C");
    store.SetValue(u"SOFTWARE\\A", u"v", CRegistryValue::FromString(u"x"));
    store.SetValue(u"SOFTWARE\\A", u"w", CRegistryValue::FromString(u"y"));
    EXPECT_EQ(store.DeleteValue(u"SOFTWARE\\A", u"V"), ERegistryResult::Ok);
    CRegistryValue value;
    EXPECT_EQ(store.GetValue(u"SOFTWARE\\A", u"w", value), ERegistryResult::Ok);
    EXPECT_EQ(store.DeleteKey(u"software\\a\\b"), ERegistryResult::Ok);
    EXPECT_FALSE(store.KeyExists(u"SOFTWARE\\A\\B\\C"));
    EXPECT_TRUE(store.KeyExists(u"SOFTWARE\\A"));
}

// CreateKey refuses an empty component, a trailing separator or a line break with InvalidName, and
// SetValue refuses a line break in a name. The empty path is the root: it cannot be deleted, yet
// enumerating it lists the top keys.
TEST(RegistryStore, BadPathsAndNamesAreRefused)
{
    CRegistryStore store;
    EXPECT_EQ(store.CreateKey(u"SOFTWARE\\\\Twice"), ERegistryResult::InvalidName);
    EXPECT_EQ(store.CreateKey(u"SOFTWARE\\Trailing\\"), ERegistryResult::InvalidName);
    EXPECT_EQ(store.CreateKey(u"Line\nBreak"), ERegistryResult::InvalidName);
    store.CreateKey(u"SOFTWARE");
    EXPECT_EQ(store.SetValue(u"SOFTWARE", u"a\nb", CRegistryValue::FromDWord(1)), ERegistryResult::InvalidName);
    EXPECT_EQ(store.DeleteKey(u""), ERegistryResult::InvalidName);
    std::vector<std::u16string> names;
    store.EnumSubKeys(u"", names);
    EXPECT_EQ(names, std::vector<std::u16string>{u"SOFTWARE"});
}

// A lookup walks the path in place: a bad component anywhere, even past a
// missing key or after the key found, finds nothing.
TEST(RegistryStore, LookupsRefuseBadPathsWhereverTheFaultLies)
{
    CRegistryStore store;
    store.CreateKey(u"SOFTWARE\\A\\B");
    store.SetValue(u"SOFTWARE\\A", u"v", CRegistryValue::FromDWord(1));
    // The empty path names the root and is always found.
    const std::u16string_view found[] = {u"SOFTWARE", u"software\\a", u"SOFTWARE\\A\\B", u""};
    for (std::size_t n = 0; n < std::size(found); ++n)
        EXPECT_TRUE(store.KeyExists(found[n])) << "found " << n;
    // Each refused path has one fault: a leading, trailing or doubled separator; a doubled
    // separator after a missing key or past a found key; or a line break inside a component.
    const std::u16string_view refused[] = {
        u"\\SOFTWARE", u"SOFTWARE\\", u"SOFTWARE\\\\A", u"SOFTWARE\\A\\B\\", u"Missing\\\\A", u"SOFTWARE\\A\\B\\C\\\\",
        u"SOFTWARE\\A\nB",
    };
    CRegistryValue value;
    for (std::size_t n = 0; n < std::size(refused); ++n) {
        EXPECT_FALSE(store.KeyExists(refused[n])) << "refused " << n;
        // Lookups give KeyMissing for these paths, not the InvalidName that CreateKey gives.
        EXPECT_EQ(store.GetValue(refused[n], u"v", value), ERegistryResult::KeyMissing) << "refused " << n;
    }
    EXPECT_EQ(store.GetValue(u"SOFTWARE\\A", u"v", value), ERegistryResult::Ok);
}

// Lookups of the same paths are remembered: each answer still follows the
// keys as they are now, whatever was looked up before.
TEST(RegistryStore, RepeatedLookupsFollowTheKeysAsTheyChange)
{
    CRegistryStore store;
    CRegistryValue value;
    // The remembered miss must not outlive the key's creation, under either spelling.
    EXPECT_FALSE(store.KeyExists(u"SOFTWARE\\A\\B")) << "missed first";
    store.CreateKey(u"SOFTWARE\\A\\B");
    EXPECT_TRUE(store.KeyExists(u"SOFTWARE\\A\\B")) << "found once created";
    EXPECT_TRUE(store.KeyExists(u"software\\a\\b")) << "another spelling";
    EXPECT_EQ(store.SetValue(u"SOFTWARE\\A\\B", u"v", CRegistryValue::FromDWord(1)), ERegistryResult::Ok);
    // Deleting the parent takes the child, and the recreated key is new and holds no trace of the
    // old value.
    EXPECT_EQ(store.DeleteKey(u"SOFTWARE\\A"), ERegistryResult::Ok);
    EXPECT_FALSE(store.KeyExists(u"SOFTWARE\\A\\B")) << "gone with its parent";
    EXPECT_EQ(store.GetValue(u"SOFTWARE\\A\\B", u"v", value), ERegistryResult::KeyMissing);
    store.CreateKey(u"SOFTWARE\\A\\B");
    EXPECT_EQ(store.GetValue(u"SOFTWARE\\A\\B", u"v", value), ERegistryResult::ValueMissing) << "a new key";
    // Twenty more keys, "SOFTWARE\\Ka" to "SOFTWARE\\Kt", are created and looked up in between,
    // and A\B must still be found each time.
    for (int n = 0; n < 20; ++n) {
        const std::u16string path = u"SOFTWARE\\K" + std::u16string(1, static_cast<char16_t>(u'a' + n));
        store.CreateKey(path);
        EXPECT_TRUE(store.KeyExists(path)) << n;
        EXPECT_TRUE(store.KeyExists(u"SOFTWARE\\A\\B")) << "among many others " << n;
    }
    // A trailing separator stays refused even after the same path without it was found.
    EXPECT_FALSE(store.KeyExists(u"SOFTWARE\\A\\B\\")) << "a bad path stays refused";
}

// A remembered path answers only for the very same path: paths of one
// length and one last character that differ anywhere else, in a character's
// high byte too, each lead to their own key.
TEST(RegistryStore, RememberedPathsOfOneLengthAndEndAreToldApart)
{
    CRegistryStore store;
    const std::u16string created = u"SOFTWARE\\A\\X\\C";
    // Each path has the same length and last character as created and differs in one place. U+0141
    // has the low byte of 'A', so the last path differs from created only in a high byte.
    const std::u16string others[] = {u"SOFTWARE\\B\\X\\C", u"TOFTWARE\\A\\X\\C", u"SOFTWARE\\A\\Y\\C",
                                     std::u16string(u"SOFTWARE\\") + u'\u0141' + u"\\X\\C"};
    store.CreateKey(created);
    for (const std::u16string& other : others) {
        EXPECT_TRUE(store.KeyExists(created)) << "remembered";
        EXPECT_FALSE(store.KeyExists(other)) << "not the remembered key";
        EXPECT_TRUE(store.KeyExists(created)) << "after the other";
    }
    EXPECT_TRUE(store.KeyExists(u"")) << "the root";
    // A default view has no data pointer and must still mean the root.
    EXPECT_TRUE(store.KeyExists(std::u16string_view())) << "the root by an empty view";
}

TEST(RegistryValue, KeepsTypeAndByteSizeAsWindowsStoresThem)
{
    const auto text = CRegistryValue::FromString(u"ab");
    EXPECT_EQ(text.Type(), ERegistryType::String);
    // Two UTF-16 units of two bytes plus a two-byte terminator make six bytes. Six is not four, so
    // DWord() is empty.
    EXPECT_EQ(text.Size(), 6u) << "UTF-16 with its terminating zero";
    EXPECT_EQ(text.Text(), u"ab");
    EXPECT_FALSE(text.DWord().has_value());

    const auto number = CRegistryValue::FromDWord(0x01020304);
    // Little-endian: the low byte 0x04 comes first.
    EXPECT_EQ(number.Bytes(), (std::vector<std::uint8_t>{4, 3, 2, 1}));

    const CRegistryValue fourBytes = CRegistryValue::FromBinary({1, 0, 0, 0});
    EXPECT_EQ(fourBytes.DWord(), 1u) << "a 4-byte value reads as a number whatever its type";
}

// Text reads UTF-16LE up to the first zero character, whatever the bytes
// around it: an odd last byte and a missing terminator included.
TEST(RegistryValue, TextStopsAtTheFirstZeroCharacter)
{
    // Bytes {0x41, 0x01} form the unit 0x0141 and {0x00, 0x30} the unit 0x3000. {0, 1} is 0x0100,
    // not zero, since only a unit with both bytes zero ends the text. A lone or odd last byte
    // makes no unit and is dropped.
    const struct {
        const char* label;
        std::vector<std::uint8_t> bytes;
        std::u16string text;
    } cases[] = {
        {"no bytes", {}, u""},
        {"one byte", {'a'}, u""},
        {"without terminator", {'a', 0, 'b', 0}, u"ab"},
        {"odd last byte", {'a', 0, 'b'}, u"a"},
        {"zero in the middle", {'a', 0, 0, 0, 'b', 0, 0, 0}, u"a"},
        {"high bytes", {0x41, 0x01, 0x00, 0x30, 0, 0}, u"\u0141\u3000"},
        {"zero low byte only", {0, 1, 'x', 0}, u"\u0100x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRegistryValue::FromBinary(c.bytes).Text(), c.text) << c.label;
}

// A reader may keep what it read while the version stays: every change moves
// it, reads do not, and no two stores share one, even one after the other in
// the same place.
TEST(RegistryStore, VersionMovesWithEveryChangeAndOnlyThen)
{
    // Versions are gathered over the whole test, so each must be new, including that of a store
    // built after the first one is destroyed. Re-creating an existing key counts as no change.
    std::vector<std::uint64_t> seen;
    {
        CRegistryStore store;
        CRegistryValue value;
        const auto moved = [&](const char* label) {
            const std::uint64_t version = store.Version();
            EXPECT_EQ(std::count(seen.begin(), seen.end(), version), 0) << label;
            seen.push_back(version);
        };
        moved("new store");
        store.CreateKey(u"SOFTWARE\\A");
        moved("key created");
        store.SetValue(u"SOFTWARE\\A", u"v", CRegistryValue::FromDWord(1));
        moved("value set");
        store.SetValue(u"SOFTWARE\\A", u"v", CRegistryValue::FromDWord(2));
        moved("value changed");
        const std::uint64_t before = store.Version();
        store.GetValue(u"SOFTWARE\\A", u"v", value);
        store.KeyExists(u"SOFTWARE\\A");
        std::vector<std::u16string> names;
        store.EnumSubKeys(u"SOFTWARE", names);
        store.CreateKey(u"SOFTWARE\\A");
        EXPECT_EQ(store.Version(), before) << "reads and an existing key";
        store.DeleteValue(u"SOFTWARE\\A", u"v");
        moved("value deleted");
        store.DeleteKey(u"SOFTWARE\\A");
        moved("key deleted");
    }
    CRegistryStore next;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), next.Version()), 0) << "a later store";
}

// Each read answers for its own path and name, whatever was read before,
// longer or shorter, found or missing.
TEST(Registry, MachineNumbersAreReadByTheirOwnPathAndName)
{
    CRegistryStore store;
    // The scope makes store the machine store that ReadMachineDWord reads until the scope ends.
    CScopedRegistry scope(store);
    store.CreateKey(u"SOFTWARE\\Kavex\\EDD\\Settings");
    store.CreateKey(u"SOFTWARE\\K");
    store.SetValue(u"SOFTWARE\\Kavex\\EDD\\Settings", u"LongValueName", CRegistryValue::FromDWord(7));
    store.SetValue(u"SOFTWARE\\K", u"N", CRegistryValue::FromDWord(3));
    store.SetValue(u"SOFTWARE\\K", u"Text", CRegistryValue::FromString(u"ab"));
    store.SetValue(u"SOFTWARE\\K", u"\u00e9", CRegistryValue::FromDWord(9));
    // Paths and names are narrow text, and the byte 0xE9 must find the value named U+00E9. A
    // string value, a name under another key and a missing key each give nullopt, and lower case
    // still finds N.
    const struct {
        const char* path;
        const char* name;
        std::optional<std::uint32_t> number;
    } cases[] = {
        {"SOFTWARE\\Kavex\\EDD\\Settings", "LongValueName", 7u},
        {"SOFTWARE\\K", "N", 3u},
        {"SOFTWARE\\Kavex\\EDD\\Settings", "N", std::nullopt},
        {"SOFTWARE\\K", "Text", std::nullopt},
        {"SOFTWARE\\K", "\xe9", 9u},
        {"SOFTWARE\\Missing", "N", std::nullopt},
        {"software\\k", "n", 3u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRegistry::ReadMachineDWord(c.path, c.name), c.number) << c.path << " " << c.name;
}

TEST(Registry, InstalledStoreIsTheMachineStoreForItsScope)
{
    CRegistryStore mine;
    {
        CScopedRegistry scope(mine);
        // Inside the scope Machine returns the installed store itself, and once the scope ends it
        // returns some other store.
        EXPECT_EQ(&CRegistry::Machine(), &mine);
    }
    EXPECT_NE(&CRegistry::Machine(), &mine);
}
