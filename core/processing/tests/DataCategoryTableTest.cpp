/*
 * Checks CDataCategoryTable, which answers a category mask for each variable definition. Negative
 * IDs have fixed masks whether or not the table is prepared. IDs of the description get masks
 * either from Build, which marks variables by name, or from UseLibraryMasks, which reads a
 * caller's array in place. Check answers true only when the mask holds every bit of the category
 * asked, and IdsWith lists in ascending order the IDs Check accepts. Before either preparation,
 * description variables answer false.
 */
#include "core/model/DDDefinition.h"
#include "core/model/DDDefinitionSet.h"
#include "core/processing/CoreEnumerations.h"
#include "core/processing/DataCategoryTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The default name "V" matches none of the names Build marks.
CDDDefinition Variable(std::int32_t id, const char* name = "V")
{
    return CDDDefinition(id, name, ddoKVariableDef);
}

CDDDefinitionSet Variables(std::vector<CDDDefinition> definitions)
{
    CDDDefinitionSet set;
    for (const CDDDefinition& definition : definitions)
        set.Add(definition);
    return set;
}

} // namespace

// Each reserved ID keeps its mask through preparation: the loop checks every case, prepares with
// an empty set, and checks again.
TEST(DataCategoryTable, ReservedVariablesHaveTheirFixedMasksBeforeAndAfterPreparation)
{
    struct SCase {
        std::int32_t id;
        std::int16_t mask;
    };
    const SCase cases[]
        = {{-1, 6},  {-2, 6},  {-32, 6}, {-33, 6}, {-3, 3}, {-8, 3}, {-9, 3},  {-13, 3}, {-31, 3}, {-34, 3},
           {-38, 3}, {-40, 3}, {-5, 1},  {-6, 1},  {-7, 1}, {-4, 0}, {-39, 0}, {-10, 0}, {-12, 0}, {-41, 0}};
    CDataCategoryTable table;
    for (int prepared = 0; prepared < 2; ++prepared) {
        for (const SCase& c : cases)
            EXPECT_EQ(table.Mask(Variable(c.id)), c.mask) << "ID " << c.id << " prepared " << prepared;
        table.Build(3, Variables({}));
    }
}

// Bits are compared as a whole. -5 has mask 1, so category 3 also needs bit 2 and is refused,
// while -1 with mask 6 passes category 6.
TEST(DataCategoryTable, CheckNeedsEveryBitOfTheCategory)
{
    CDataCategoryTable table;
    const CDDDefinition dynAvailability = Variable(-1, "__KVX__DynAvailability");
    const CDDDefinition progress = Variable(-5, "__KVX__ProgressValue");
    EXPECT_TRUE(table.Check(dynAvailability, i_osQRUnsynchronizedStorages));
    EXPECT_TRUE(table.Check(dynAvailability, 6));
    EXPECT_FALSE(table.Check(dynAvailability, i_osQRSingleStorage));
    EXPECT_TRUE(table.Check(progress, i_osQRSingleStorage));
    EXPECT_FALSE(table.Check(progress, 3));
}

TEST(DataCategoryTable, DescriptionVariablesAnswerFalseUntilPrepared)
{
    CDataCategoryTable table;
    EXPECT_FALSE(table.IsPrepared());
    // Even category 0, which asks for no bit, is refused before preparation.
    EXPECT_FALSE(table.Check(Variable(1), 0));
    table.Build(2, Variables({Variable(1)}));
    EXPECT_TRUE(table.Check(Variable(1), 0));
    // After Build, ID 1 named "V" has mask 0: category 0 passes and any category with a bit fails.
    EXPECT_FALSE(table.Check(Variable(1), i_osQRSingleStorage));
}

TEST(DataCategoryTable, OnlyVariablesBelongToACategory)
{
    CDataCategoryTable table;
    table.Build(2, Variables({}));
    // A menu is refused even with a reserved-looking ID and name.
    EXPECT_FALSE(table.Check(CDDDefinition(1, "Menu", ddoKMenuDef), 0));
    EXPECT_FALSE(table.Check(CDDDefinition(-4, "__KVX__CommunicationMenu", ddoKMenuDef), 0));
}

TEST(DataCategoryTable, BuiltTableMarksTheGSDHostVariablesByExactNameOrPrefix)
{
    CDataCategoryTable table;
    // IDs 1 to 7 carry names; ID 0 has no variable in the set.
    table.Build(8,
                Variables({Variable(1, "_KVXGSD_SIFlag"), Variable(2, "_KVXGSD_ChannelSetup7"),
                           Variable(3, "_kvxgsd_siflag"), Variable(4, "_KVXGSD_ChannelProtectionSlot"),
                           Variable(5, "_KVXGSD_MaxModule"), Variable(6, "_KVXGSD_SIFlagX"), Variable(7, "Pressure")}));
    // Expected mask per ID. Case matters (ID 3), and a name with a trailing suffix is still marked
    // (ID 6). ID 4's name is not marked although it starts "_KVXGSD_Channel" like ID 2's.
    const std::int16_t expected[] = {0, 3, 3, 0, 3, 3, 0, 0};
    for (std::int32_t id = 0; id < 8; ++id)
        EXPECT_EQ(table.Mask(Variable(id)), expected[id]) << "ID " << id;
}

TEST(DataCategoryTable, AnIdBeyondTheArrayAnswersAsMaskZero)
{
    CDataCategoryTable built;
    built.Build(2, Variables({Variable(2, "_KVXGSD_SIFlag")}));
    // The ID past what Build covered answers mask 0, like a variable of no category.
    EXPECT_EQ(built.Mask(Variable(2)), 3);
    EXPECT_EQ(built.Mask(Variable(3)), 0);
    EXPECT_FALSE(built.Check(Variable(3), i_osQRSingleStorage));
    EXPECT_TRUE(built.Check(Variable(3), 0));

    // Two masks: ID 1 reads 7, while IDs 2 and 1000000 lie past the array.
    const std::int16_t library[] = {0, 7};
    CDataCategoryTable borrowed;
    borrowed.UseLibraryMasks(library, 2);
    EXPECT_EQ(borrowed.Mask(Variable(1)), 7);
    EXPECT_EQ(borrowed.Mask(Variable(2)), 0);
    EXPECT_EQ(borrowed.Mask(Variable(1000000)), 0);
}

TEST(DataCategoryTable, LibraryMasksAreLookedAtNotCopied)
{
    std::int16_t library[] = {0, 1};
    CDataCategoryTable table;
    table.UseLibraryMasks(library, 2);
    // The write after UseLibraryMasks is seen, so the table reads the caller's array on each
    // lookup. The array must therefore outlive that use.
    library[1] = 4;
    EXPECT_TRUE(table.Check(Variable(1), i_osQRUnsynchronizedStorages));
}

TEST(DataCategoryTable, ANullLibraryArrayLeavesTheDescriptionUnprepared)
{
    CDataCategoryTable table;
    // With a null array the count 5 is not used; reserved IDs still answer from their fixed masks.
    table.UseLibraryMasks(nullptr, 5);
    EXPECT_FALSE(table.Check(Variable(1), 0));
    EXPECT_TRUE(table.Check(Variable(-5), i_osQRSingleStorage));
}

// The IDs of a category are those whose variables Check answers true for,
// reserved or of the description, before and after the table is prepared.
TEST(DataCategoryTable, IdsOfACategoryAreTheVariablesCheckAnswersTrueFor)
{
    // Six masks for IDs 0 to 5; IDs 6 to 9 of the loop lie past the array.
    static const std::int16_t masks[] = {0, i_osQRSingleStorage, 3, 2, 6, i_osQRSingleStorage};
    CDataCategoryTable table;
    for (const bool prepared : {false, true}) {
        if (prepared)
            table.UseLibraryMasks(masks, 6);
        for (const std::int16_t category : {std::int16_t{1}, std::int16_t{2}, std::int16_t{3}, std::int16_t{4}}) {
            const std::vector<std::int32_t> ids = table.IdsWith(category);
            EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << "category " << category;
            // The range -45 to 9 covers every reserved ID of the first test plus negative IDs that
            // no case lists.
            for (std::int32_t id = -45; id < 10; ++id) {
                const bool listed = std::find(ids.begin(), ids.end(), id) != ids.end();
                EXPECT_EQ(listed, table.Check(Variable(id), category))
                    << "ID " << id << " category " << category << " prepared " << prepared;
            }
        }
    }
}

// A long table is looked at in blocks: IDs at the blocks' edges, in a block
// of their own and in the part after the last whole block are all found.
TEST(DataCategoryTable, IdsOfACategoryInALongTableAreFoundAtEveryPlace)
{
    // The marked IDs sit on either side of 32, 64, 160 and 192, and in the last eight of the 200
    // masks.
    const std::vector<std::int32_t> marked = {0, 31, 32, 63, 64, 65, 127, 160, 191, 192, 199};
    // Every other ID gets mask 2, which the expected result leaves out of the single-storage
    // category.
    std::vector<std::int16_t> masks(200, 2);
    for (const std::int32_t id : marked)
        masks[static_cast<std::size_t>(id)] = i_osQRSingleStorage;
    CDataCategoryTable table;
    table.UseLibraryMasks(masks.data(), static_cast<std::int32_t>(masks.size()));
    std::vector<std::int32_t> found;
    for (const std::int32_t id : table.IdsWith(i_osQRSingleStorage)) {
        // Reserved negative IDs of the category are listed too and are dropped here.
        if (id >= 0)
            found.push_back(id);
    }
    EXPECT_EQ(found, marked) << "the description's IDs of the category";
    for (const std::int32_t count : {0, 1, 31, 32, 33}) {
        // Shorter views of the same array. For count 33 the IDs 0, 31 and 32 remain, so three own
        // IDs are expected; for count 0 there are none.
        table.UseLibraryMasks(masks.data(), count);
        const std::vector<std::int32_t> ids = table.IdsWith(i_osQRSingleStorage);
        const auto own = std::count_if(ids.begin(), ids.end(), [](std::int32_t id) { return id >= 0; });
        const auto expected = std::count_if(marked.begin(), marked.end(), [count](std::int32_t id) { return id < count; });
        EXPECT_EQ(own, expected) << "a table of " << count << " masks";
    }
}
