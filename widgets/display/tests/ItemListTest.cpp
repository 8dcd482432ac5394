// The keyed list behind the panel's collections: look-ups by key and by
// object keep up with insertions anywhere and with removals.
#include "testsupport/platform/NamedProperties.h"
#include "widgets/display/ItemList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

plat::CComPtr<IDispatch> NewObject()
{
    return plat::CComPtr<IDispatch>(plat::CreateComObject<CNamedProperties>(CNamedProperties::List{}).Get());
}

LONG PositionOfKey(const CItemList& list, std::u16string_view key)
{
    return list.PositionOf(plat::CVariant(key));
}

TEST(ItemList, KeysAndObjectsFindTheirPositionsAfterInsertionsAndRemovals)
{
    CItemList list(u"Items");
    std::vector<plat::CComPtr<IDispatch>> objects;
    for (int i = 0; i < 4; ++i)
        objects.push_back(NewObject());
    // Insert at 0 appends. Any other position inserts before that 1-based place. The list grows as
    // [P], [P, T], [S, P, T], [S, Q, P, T], which gives the positions the cases below expect.
    list.Insert(0, u"PV^X0000", objects[0]);
    list.Insert(0, u"TV^X0001", objects[1]);
    list.Insert(1, u"SV^X0002", objects[2]);
    list.Insert(2, u"QV^X0003", objects[3]);

    struct SCase {
        const char16_t* key;
        LONG position;
        std::size_t object;
    };
    // Positions are 1-based, and a key lookup ignores case, so "sv^x0002" finds S at 1 and
    // "TV^x0001" finds T at 4.
    for (const SCase& expected : {SCase{u"sv^x0002", 1, 2}, SCase{u"QV^X0003", 2, 3}, SCase{u"PV^X0000", 3, 0},
                                  SCase{u"TV^x0001", 4, 1}}) {
        // Each UTF-16 unit is narrowed to a char, which keeps these ASCII keys readable in the
        // failure trace.
        SCOPED_TRACE(std::string(expected.key, expected.key + std::char_traits<char16_t>::length(expected.key)));
        EXPECT_EQ(PositionOfKey(list, expected.key), expected.position) << "by key, case ignored";
        EXPECT_EQ(list.PositionOfObject(objects[expected.object].Get()), expected.position) << "by object";
        EXPECT_TRUE(list.HasKey(expected.key)) << "held";
    }

    // Erasing place 2 removes Q and leaves [S, P, T]. An object that is not held reports position
    // 0.
    list.Erase(2);
    EXPECT_FALSE(list.HasKey(u"QV^X0003")) << "the removed key is free";
    EXPECT_EQ(list.PositionOfObject(objects[3].Get()), 0) << "the removed object is not held";
    EXPECT_EQ(PositionOfKey(list, u"PV^X0000"), 2) << "a later entry moved up";
    // With three entries left, numbering starts past the count, at 4, and "QV^X0004" is not held,
    // so it is returned.
    EXPECT_EQ(list.FreeName(u"QV^X000"), u"QV^X0004") << "the first number past the count that is no key";
    // Insert at 0 appends, so the re-added key lands at 4, behind S, P and T.
    list.Insert(0, u"QV^X0003", objects[3]);
    EXPECT_EQ(PositionOfKey(list, u"qv^x0003"), 4) << "a removed key added again, last";
}

TEST(ItemList, AnObjectHeldTwiceIsFoundAtItsLastPlaceThroughRemovalsFromEitherEnd)
{
    CItemList list(u"Items");
    const plat::CComPtr<IDispatch> twice = NewObject();
    const plat::CComPtr<IDispatch> once = NewObject();
    // These inserts build [A, B, C], holding `twice` at places 1 and 3 and `once` at 2.
    list.Insert(0, u"A", twice);
    list.Insert(0, u"B", once);
    list.Insert(0, u"C", twice);
    EXPECT_EQ(list.PositionOfObject(twice.Get()), 3) << "searched from the last";
    list.Erase(3);
    EXPECT_EQ(list.PositionOfObject(twice.Get()), 1) << "the last removed: the one before it";
    // Inserting at 1 puts D in front, giving [D, A, B]. `twice` is now at 1 and 2, so its last
    // place is 2, and `once` moves to 3.
    list.Insert(1, u"D", twice);
    EXPECT_EQ(list.PositionOfObject(twice.Get()), 2) << "inserted in front";
    EXPECT_EQ(list.PositionOfObject(once.Get()), 3) << "moved down by the insertion";
    list.Erase(1);
    EXPECT_EQ(list.PositionOfObject(twice.Get()), 1) << "the first removed: the rest moved up";
    EXPECT_EQ(list.PositionOfObject(once.Get()), 2);
    // Erasing place 2 and then place 1 empties the list, so both objects report 0.
    list.Erase(2);
    list.Erase(1);
    EXPECT_EQ(list.PositionOfObject(twice.Get()), 0) << "every entry gone";
    EXPECT_EQ(list.PositionOfObject(once.Get()), 0);
}

} // namespace
