// The process's atoms and window properties by atom: names without regard
// to case, integer atoms, references, and a property reached by its name
// and by its atom alike.
#include "UiTestSupport.h"

#include "platform/ui/Atoms.h"

#include <string>

using namespace uitest;

namespace {

using AtomTest = UiTest;

// Builds the string from the count that GlobalGetAtomNameW returns, not from the buffer, so a call
// that copies nothing gives an empty string; the reference test expects exactly that for an atom
// no longer in the table.
std::u16string NameOf(ATOM atom)
{
    char16_t buffer[64] = {};
    const UINT length = GlobalGetAtomNameW(atom, buffer, 64);
    return std::u16string(buffer, length);
}

} // namespace

TEST_F(AtomTest, NamesDifferingOnlyInCaseHaveOneAtomThatKeepsTheFirstSpelling)
{
    // String atoms are numbered from 0xC000 up, above the integer atom range tested further down.
    const ATOM atom = GlobalAddAtomW(u"Plat.Test.Ünit");
    EXPECT_GE(atom, 0xC000) << "a string atom";
    EXPECT_EQ(GlobalAddAtomW(u"PLAT.TEST.üNIT"), atom) << "upper case, with a Latin-1 letter";
    EXPECT_EQ(GlobalFindAtomW(u"plat.test.ünit"), atom) << "found in lower case";
    EXPECT_EQ(NameOf(atom), u"Plat.Test.Ünit") << "the first spelling";
    EXPECT_NE(GlobalAddAtomW(u"Plat.Test.Unit2"), atom) << "another name, another atom";
    EXPECT_EQ(GlobalDeleteAtom(GlobalFindAtomW(u"Plat.Test.Unit2")), 0);
    // The two deletes give back the two references taken by the adds, one in the first spelling
    // and one in upper case, and each returns 0 for success.
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
}

// Each add of a name, in any case, takes one more reference. The atom leaves the table only once
// the deletes have matched the adds, and after that GlobalDeleteAtom refuses it by returning the
// atom itself instead of 0.
TEST_F(AtomTest, AnAtomLastsUntilItsLastReferenceIsGivenBack)
{
    const ATOM atom = GlobalAddAtomW(u"Plat.Test.Counted");
    ASSERT_EQ(GlobalAddAtomW(u"plat.test.counted"), atom);
    EXPECT_EQ(GlobalDeleteAtom(atom), 0) << "one reference given back";
    EXPECT_EQ(GlobalFindAtomW(u"Plat.Test.Counted"), atom) << "one left";
    EXPECT_EQ(GlobalDeleteAtom(atom), 0) << "the last";
    EXPECT_EQ(GlobalFindAtomW(u"Plat.Test.Counted"), 0) << "gone with it";
    EXPECT_EQ(NameOf(atom), u"") << "no name any more";
    EXPECT_EQ(GlobalDeleteAtom(atom), atom) << "an atom not in the table is refused";
}

TEST_F(AtomTest, IntegerAtomsStandForThemselves)
{
    struct SCase {
        const char* label;
        LPCWSTR name;
        ATOM atom;
    };
    // 49151 is 0xBFFF, the last value below the string atom range, so 49152 is refused. A
    // MAKEINTATOM value inside that range is refused too, and is not read as a string atom. Zero,
    // an empty name and a null name all give 0 from both add and find.
    const SCase cases[] = {
        {"a number name", u"#123", 123},
        {"the largest", u"#49151", 49151},
        {"too large", u"#49152", 0},
        {"far too large", u"#123456789012", 0},
        {"zero", u"#0", 0},
        {"MAKEINTATOM", MAKEINTATOM(77), 77},
        {"MAKEINTATOM of a string atom's range", MAKEINTATOM(0xC123), 0},
        {"an empty name", u"", 0},
        {"no name", nullptr, 0},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(GlobalAddAtomW(c.name), c.atom) << c.label << ": added";
        EXPECT_EQ(GlobalFindAtomW(c.name), c.atom) << c.label << ": found";
    }
    EXPECT_EQ(NameOf(123), u"#123") << "an integer atom's name";
    // Deleting an integer atom reports success yet leaves the atom findable, so no number of
    // deletes takes an integer atom out of existence.
    EXPECT_EQ(GlobalDeleteAtom(123), 0) << "an integer atom is never refused";
    EXPECT_EQ(GlobalFindAtomW(u"#123"), 123) << "nor gone";
    const ATOM mixed = GlobalAddAtomW(u"#12a");
    EXPECT_GE(mixed, 0xC000) << "a name with more than digits is a string atom";
    GlobalDeleteAtom(mixed);
}

// Setting a property by name creates the atom for that name. Reading, writing and removing by name
// in any case, or by atom, then all reach the same entry, and removing the entry gives that atom
// back.
TEST_F(AtomTest, APropertyIsOneEntryByItsNameAndByItsAtom)
{
    HWND window = Create("props", nullptr, {0, 0, 20, 20});
    int first = 1;
    int second = 2;
    ASSERT_TRUE(SetPropW(window, u"Plat.Test.Owner", &first));
    const ATOM atom = GlobalFindAtomW(u"plat.test.owner");
    ASSERT_NE(atom, 0) << "setting by name made the atom";
    EXPECT_EQ(GetPropW(window, MAKEINTATOM(atom)), &first) << "read by atom";
    ASSERT_TRUE(SetPropW(window, MAKEINTATOM(atom), &second)) << "set by atom";
    EXPECT_EQ(GetPropW(window, u"PLAT.TEST.OWNER"), &second) << "read by name in another case";
    EXPECT_EQ(RemovePropW(window, MAKEINTATOM(atom)), &second) << "removed by atom";
    EXPECT_EQ(GetPropW(window, u"Plat.Test.Owner"), nullptr) << "gone by name";
    EXPECT_EQ(RemovePropW(window, u"Plat.Test.Owner"), nullptr) << "nothing left to remove";
    EXPECT_EQ(GlobalFindAtomW(u"Plat.Test.Owner"), 0) << "the property gave its atom back";

    ASSERT_TRUE(SetPropW(window, u"#500", &first)) << "an integer name";
    EXPECT_EQ(GetPropW(window, MAKEINTATOM(500)), &first) << "is its integer atom";
    EXPECT_EQ(GetPropW(window, u"Plat.Test.NeverSet"), nullptr) << "a name never set";
    EXPECT_EQ(GlobalFindAtomW(u"Plat.Test.NeverSet"), 0) << "reading makes no atom";
    EXPECT_FALSE(SetPropW(window, MAKEINTATOM(0), &first)) << "atom 0 names nothing";
}

// A property set through an atom that the caller already holds does not use up the caller's
// reference. After removal the atom is still found, and one delete, matching the caller's add,
// takes it out.
TEST_F(AtomTest, APropertySetByTheCallersAtomLeavesTheCallersReference)
{
    HWND window = Create("props", nullptr, {0, 0, 20, 20});
    const ATOM atom = GlobalAddAtomW(u"Plat.Test.Held");
    int payload = 3;
    ASSERT_TRUE(SetPropW(window, MAKEINTATOM(atom), &payload));
    EXPECT_EQ(RemovePropW(window, u"Plat.Test.Held"), &payload);
    EXPECT_EQ(GlobalFindAtomW(u"Plat.Test.Held"), atom) << "the caller's atom stays";
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtomW(u"Plat.Test.Held"), 0);
}

// Destroying the window gives back the atom that setting the property by name created, just as
// RemovePropW would.
TEST_F(AtomTest, ADestroyedWindowGivesBackTheAtomsOfItsNamedProperties)
{
    HWND window = Create("props", nullptr, {0, 0, 20, 20});
    int payload = 4;
    ASSERT_TRUE(SetPropW(window, u"Plat.Test.Left", &payload));
    ASSERT_NE(GlobalFindAtomW(u"Plat.Test.Left"), 0);
    DestroyWindow(window);
    EXPECT_EQ(GlobalFindAtomW(u"Plat.Test.Left"), 0);
}
