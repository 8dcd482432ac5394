// Applying a parameter document without a device: the configuration-part
// check and its hexadecimal reader, the bus address of the address
// description, the tag as the byte stream keeps it, the guards of the entry
// point in their order, and the comparison object's public face.
#include "core/automation/Wrappers.h"
#include "core/model/DDNamedVariantSet.h"
#include "host/documents/Diagnosis.h"
#include "host/documents/ParameterApplication.h"
#include "host/documents/Parameters.h"
#include "platform/joinery/testing/InterfaceSlots.h"
#include "testsupport/RecordingBusinessObject.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(ParameterApplicationTest, TheConfigurationPartGivesItsOwnLengthInItsFirstTwoBytes)
{
    // The first four hex digits must equal the whole part's length in bytes, counting themselves:
    // '0004ABCD' is eight digits, so four bytes. Lower-case digits pass. A non-hex digit fails,
    // and so does a part shorter than four digits. 'FFFF' claims 65535 bytes but holds two.
    const struct {
        std::u16string_view part;
        bool accepted;
    } cases[] = {
        // An odd length's half rounds to even: 7 → 4, 9 → 4, 11 → 6.
        {u"0004ABCD", true},       {u"0005ABCD", false},       {u"004", false},
        {u"", false},              {u"0002", true},            {u"0003ABC", false},
        {u"0004ABC", true},        {u"0004ABCDE", true},       {u"0006ABCDEFA", true},
        {u"0005ABCDEFAB", false},
        {u"0004abcd", true},       {u"00G4ABCD", false},       {u"FFFF", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clsParameters::CheckBusMasterConfigurationPart(c.part), c.accepted)
            << "\"" << std::string(c.part.begin(), c.part.end()) << "\"";
}

TEST(ParameterApplicationTest, TheBusAddressComesFromTheAddressDescription)
{
    CObjectRegistry registry;
    CDDNamedVariantSet description;
    description.Insert(CDDNamedVariant("BusAddress", CDDCommonVariant(std::int32_t {42})));
    // Each wrapper adopts the reference it is created with and points at a set on the stack.
    // Because the registry and the sets are declared before the wrappers, they are destroyed after
    // them.
    const auto wrapper =
        plat::CComPtr<ICDDNamedVariantSet>::Adopt(WrapCDDNamedVariantSet(&description, &registry, nullptr));
    CDDNamedVariantSet empty;
    const auto emptyWrapper =
        plat::CComPtr<ICDDNamedVariantSet>::Adopt(WrapCDDNamedVariantSet(&empty, &registry, nullptr));

    // BusAddressOf reads the 'BusAddress' entry. A set without that entry and a null description
    // both give 0, so 0 also stands for an absent address.
    EXPECT_EQ(clsParameters::BusAddressOf(wrapper.Get()), 42);
    EXPECT_EQ(clsParameters::BusAddressOf(emptyWrapper.Get()), 0) << "no entry";
    EXPECT_EQ(clsParameters::BusAddressOf(nullptr), 0) << "no description";
}

TEST(ParameterApplicationTest, ReadHexNumberReadsBytesAtAPositionAndMovesPastThem)
{
    // Positions are 1-based. Position 5 is the 'A' after the four length digits, n = 2 reads four
    // digits as 0xABCD, and the position then moves on by 2 * n, to 9.
    std::int32_t position = 5;
    std::int32_t number = 0;
    ASSERT_TRUE(clsParameters::ReadHexNumber(u"0004ABCD", position, 2, number));
    EXPECT_EQ(number, 0xABCD) << "the second two bytes";
    EXPECT_EQ(position, 9) << "past four digits";

    // Reading needs 2 * n digits from the position. 'No room' fails at position 5 with only two
    // digits left. More than four bytes, or a value above 0x7FFFFFFF, fails because the result is
    // a signed 32-bit number. Lower-case or non-hex digits do not fail: they give -1 and still
    // move the position.
    const struct {
        const char* label;
        std::u16string_view text;
        std::int32_t position;
        std::int32_t n;
        std::optional<std::int32_t> number;
    } cases[] = {
        {"one byte", u"7F", 1, 1, 0x7F},
        {"four bytes", u"7FFFFFFF", 1, 4, 0x7FFFFFFF},
        {"no room for the digits", u"0004AB", 5, 2, std::nullopt},
        {"five bytes", u"00000000000000000000", 1, 5, std::nullopt},
        {"does not fit 32 bits", u"80000000", 1, 4, std::nullopt},
        {"lower-case digits", u"ab", 1, 1, -1},
        {"no hexadecimal digit", u"0X", 1, 1, -1},
    };
    for (const auto& c : cases) {
        std::int32_t at = c.position;
        std::int32_t read = 0;
        const bool ok = clsParameters::ReadHexNumber(c.text, at, c.n, read);
        EXPECT_EQ(ok, c.number.has_value()) << c.label;
        // Only a successful read moves the position, by two digits per byte.
        if (ok && c.number) {
            EXPECT_EQ(read, *c.number) << c.label;
            EXPECT_EQ(at, c.position + 2 * c.n) << c.label;
        } else {
            EXPECT_EQ(at, c.position) << c.label << ": the position stays";
        }
    }
}

TEST(ParameterApplicationTest, ATagPassesTheByteStreamAsItsVariableKeepsIt)
{
    // 300 characters is more than the 255 bytes a tag may take.
    const std::u16string longTag(300, u'x');
    // ASCII and packed ASCII tags are upper-cased and cut to the variable's size, while visible
    // text keeps its case. A tag still longer than 255 after cutting gives no value at all. So a
    // size of 400 refuses the 300-character tag, while a size of 255 passes its first 255
    // characters.
    const struct {
        const char* label;
        std::u16string_view tag;
        std::int32_t kind;
        std::int32_t size;
        std::optional<std::u16string> tag_;
    } cases[] = {
        {"packed ASCII, shorter than the variable", u"ab", i_ddvTPackedASCII, 32, u"AB"},
        {"ASCII, upper case", u"pt-101", i_ddvTASCII, 16, u"PT-101"},
        {"ASCII, cut to the size", u"abcdef", i_ddvTASCII, 4, u"ABCD"},
        {"packed ASCII, cut to the size", u"abcdefgh", i_ddvTPackedASCII, 4, u"ABCD"},
        {"visible text keeps the tag", u"pt-101", i_ddvTVisible, 32, u"pt-101"},
        {"more than 255 bytes", longTag, i_ddvTASCII, 400, std::nullopt},
        {"cut to 255 bytes", longTag, i_ddvTASCII, 255, std::u16string(255, u'X')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clsParameters::NormalisedTag(c.tag, c.kind, c.size), c.tag_) << c.label;
}

// The recording business object's parent is a recording frame, it answers 'SystemTag' with a fixed
// text on every call, and it counts each call by name.
class ParameterApplicationGuardTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        m_businessObject.SetParentContainer(m_frame.Get());
        m_businessObject.AnswerAlways("SystemTag", std::string("DTM_1"));
    }

    // Each call creates a new application object, with an empty first argument and a minimal
    // document.
    bool Apply() { return CParameterApplication(m_businessObject).SetParameters(u"", u"<FDT/>"); }
    // Taking and releasing are counted together, so zero means the data set lock was never
    // touched.
    std::size_t LockCalls() const
    {
        return m_businessObject.Count("TakeDataSetLock") + m_businessObject.Count("ReleaseDataSetLock");
    }

    // The frame collects the error messages sent to it and can withhold an interface.
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    CRecordingBusinessObject m_businessObject;
};

TEST_F(ParameterApplicationGuardTest, ARefusedStateAnswersFalseWithoutAMessage)
{
    // Each state is queued for a single GetFdtDtmState call. A refused state ends the application
    // before the observer check, with no message and no lock.
    for (const std::int32_t state : {i_enFDTUp, i_enFDTDestroyed, i_enFDTZombie}) {
        m_businessObject.Queue("GetFdtDtmState", state);
        EXPECT_FALSE(Apply()) << "state " << state;
    }
    EXPECT_TRUE(m_frame->ErrorMessages().empty());
    EXPECT_EQ(m_businessObject.Count("IsObserverUser"), 0u) << "the state is asked first";
    EXPECT_EQ(LockCalls(), 0u);
}

TEST_F(ParameterApplicationGuardTest, AnObserverGetsTheRoleTextAndNoLock)
{
    m_businessObject.AnswerAlways("IsObserverUser", true);
    EXPECT_FALSE(Apply());
    EXPECT_EQ(m_frame->ErrorMessages(),
              (std::vector<std::string>{"The user role is too low to perform this operation."}));
    EXPECT_EQ(LockCalls(), 0u);

    // Once the event interface is withheld, the frame has no way to receive a message, so the
    // second refusal adds none while the application still answers false.
    m_frame->Withhold(IDtmEvents::kIid);
    EXPECT_FALSE(Apply()) << "without an event sink";
    EXPECT_EQ(m_frame->ErrorMessages().size(), 1u) << "nothing more was sent";
}

TEST_F(ParameterApplicationGuardTest, WithoutAContextTheApplicationFailsBeforeTheLock)
{
    // With no refused state and no observer answer, the application gets past both guards. It then
    // fails for lack of a context, reporting the method name, still before any lock.
    EXPECT_FALSE(Apply());
    EXPECT_EQ(m_frame->ErrorMessages(), (std::vector<std::string>{"The function 'SetParameters' failed."}));
    EXPECT_EQ(LockCalls(), 0u);
}

// The comparison object's public face keeps its order and its dispatch
// ids, and its members return to nothing when released.
#define MEMBER(fn, name, position, dispid) JOINERY_MEMBER(_clsDiagnosis, fn, (position) + 6, name, dispid)

TEST(DiagnosisObjectTest, ThePublicFaceKeepsItsSlotsAndTheIndexesGiveTheirMembers)
{
    const joinery::SMemberCase cases[] = {
        MEMBER(get_SystemTag, u"SystemTag", 1, 0x68030002),
        MEMBER(Compare, u"Compare", 2, 0x60030005),
        MEMBER(InitCompare, u"InitCompare", 3, 0x60030006),
        MEMBER(ReleaseCompare, u"ReleaseCompare", 4, 0x60030007),
        MEMBER(get_ComponentModel, u"ComponentModel", 5, 0x68030001),
        MEMBER(get_UploadMenu, u"UploadMenu", 6, 0x68030000),
    };
    // Each row holds the member's actual slot next to the expected one, and whether dispatching by
    // its id reached it.
    for (const joinery::SMemberCase& c : cases) {
        EXPECT_EQ(c.slot, c.expectedSlot) << c.member;
        EXPECT_TRUE(c.dispatched) << c.member;
    }

    const plat::CComPtr<clsDiagnosis> diagnosis = plat::CreateComObject<clsDiagnosis>();
    VARIANT_BOOL equal = VARIANT_TRUE;
    // The call starts from VARIANT_TRUE, so the change to false is seen.
    ASSERT_EQ(diagnosis->Compare(&equal), S_OK);
    EXPECT_EQ(equal, VARIANT_FALSE) << "without menus nothing compares";
    // Every index, negative or not, gives S_OK with a null model and a null menu while nothing is
    // loaded.
    for (const LONG index : {-1, 0, 1, 2}) {
        plat::CComPtr<IDDContext> model;
        plat::CComPtr<ICDDMenu> menu;
        EXPECT_EQ(diagnosis->get_ComponentModel(index, model.Out()), S_OK) << index;
        EXPECT_EQ(diagnosis->get_UploadMenu(index, menu.Out()), S_OK) << index;
        EXPECT_FALSE(model) << index;
        EXPECT_FALSE(menu) << index;
    }
}

#undef MEMBER

} // namespace
