// The generated device's block record read through the core: one reply of
// 60 variables that the processing binds to the online store and takes in
// one pass. What each variable holds afterwards and what the GUI is shown,
// in which order, for a reply that decodes and for replies that do not.
#include "bench/BenchCoreGUI.h"
#include "bench/CoreInstance.h"
#include "bench/GeneratedDescription.h"
#include "bench/GeneratedLibrary.h"
#include "core/model/DDVariable.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "core/values/DDVariantOperators.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using generated::CGeneratedDescription;

// What a variable showed when the GUI was handed it.
struct SShown {
    std::int32_t id;
    CDDCommonVariant value;
    std::int32_t errorCode;
    bool available;
};

class CRecordingGUI final : public CBenchCoreGUI {
public:
    void ShowObject(i_enumDDAccessType, CDDObject* object) override
    {
        if (const CDDVariable* variable = object ? object->CastToVariable() : nullptr)
            shown.push_back({object->getcDefinition()->getID(), *variable->getcValue(), variable->getErrorCode(),
                             variable->getAvailablePlain()});
    }

    std::vector<SShown> shown;
};

class BlockRecordReadTest : public ::testing::Test {
protected:
    BlockRecordReadTest() { m_instance.AttachGUI(m_gui); }

    // The device answers the block read with these bytes; every member is
    // then stale, so that the read reaches the device.
    void ReadBlock(CDeviceImage::CBytes record)
    {
        m_instance.Device().Image().Put(CGeneratedDescription::kBlockAddress.slot,
                                        CGeneratedDescription::kBlockAddress.index, std::move(record));
        m_instance.GoOnline();
        for (const std::int32_t n : m_members)
            m_instance.Store(i_ddmaTOnline).SetVariableAvailable(false, &Definition(n));
        m_gui.shown.clear();
        m_read = m_instance.Model().ReadVariable(i_ddmaTOnline, Definition(m_members.front()));
    }

    const CDDDefinition& Definition(std::int32_t n)
    {
        m_definitions.push_back(std::make_unique<CDDDefinition>(
            m_instance.Definition(CGeneratedDescription::VariableId(n))));
        return *m_definitions.back();
    }

    std::unique_ptr<CDDVariable> Stored(std::int32_t n)
    {
        std::unique_ptr<CDDObject> object = m_instance.Store(i_ddmaTOnline).ReadObject(Definition(n));
        return std::unique_ptr<CDDVariable>(object.release()->CastToVariable());
    }

    // The shows of a read of the block: each member when the read binds it,
    // each member once more when the reply is taken, and the variable read
    // when the read hands it out (after the reply only).
    std::vector<SShown> ShowsAfterReply() const
    {
        const std::size_t count = m_members.size();
        if (m_gui.shown.size() <= 2 * count)
            return {};
        return {m_gui.shown.begin() + static_cast<std::ptrdiff_t>(count),
                m_gui.shown.begin() + static_cast<std::ptrdiff_t>(2 * count)};
    }

    CTestRegistry m_registry;
    CScopedEnvironmentVariable m_folder {kDeviceLibraryPathVariable, GENERATED_DEVICE_FOLDER};
    CRecordingGUI m_gui;
    CCoreInstance m_instance {generated::kLibraryName};
    const std::vector<std::int32_t> m_members = CGeneratedDescription::BlockMembers();
    std::vector<std::unique_ptr<CDDDefinition>> m_definitions;
    std::unique_ptr<CDDVariable> m_read;
};

// The bytes of the block record with one member's replaced.
CDeviceImage::CBytes WithMember(std::size_t member, std::vector<std::uint8_t> bytes)
{
    CDeviceImage::CBytes record = CGeneratedDescription::BlockRecord();
    std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(4 * member));
    return record;
}

TEST_F(BlockRecordReadTest, EveryMemberTakesItsValueAndIsShownOnceAfterTheReplyInIdOrder)
{
    ReadBlock(CGeneratedDescription::BlockRecord());

    ASSERT_TRUE(m_read) << "the read answers its variable";
    EXPECT_EQ(m_read->getErrorCode(), 0) << "the read succeeded";
    ASSERT_GT(m_gui.shown.size(), 2 * m_members.size()) << "two shows per member and the one read";
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        EXPECT_EQ(m_gui.shown[i].id, CGeneratedDescription::VariableId(m_members[i])) << i << ": bound in order";
        EXPECT_FALSE(m_gui.shown[i].available) << i << ": shown stale when bound";
    }
    for (std::size_t i = 2 * m_members.size(); i < m_gui.shown.size(); ++i)
        EXPECT_EQ(m_gui.shown[i].id, CGeneratedDescription::VariableId(m_members.front())) << i << ": the read's own";
    const std::vector<SShown> after = ShowsAfterReply();
    ASSERT_EQ(after.size(), m_members.size()) << "one show per member after the reply";
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        const std::int32_t n = m_members[i];
        const std::string label = "member " + std::to_string(n);
        EXPECT_EQ(after[i].id, CGeneratedDescription::VariableId(n)) << label << ": shown in ID order";
        EXPECT_FALSE(ValuesDiffer(after[i].value, CGeneratedDescription::OtherValue(n))) << label << ": shown value";
        EXPECT_EQ(after[i].errorCode, 0) << label << ": shown without error";
        EXPECT_TRUE(after[i].available) << label << ": shown available";
        const std::unique_ptr<CDDVariable> stored = Stored(n);
        EXPECT_FALSE(ValuesDiffer(*stored->getcValue(), CGeneratedDescription::OtherValue(n))) << label << ": stored";
        EXPECT_EQ(stored->getErrorCode(), 0) << label << ": stored without error";
        EXPECT_TRUE(stored->getAvailablePlain()) << label << ": stored available";
    }
}

// A frame that does not decode whole changes no member: each keeps the value
// it had and stays unavailable, and none is shown with the reply's values.
TEST_F(BlockRecordReadTest, AReplyThatDoesNotFitTheRecordChangesNoMember)
{
    struct SCase {
        const char* label;
        CDeviceImage::CBytes record;
    };
    CDeviceImage::CBytes shorter = CGeneratedDescription::BlockRecord();
    shorter.pop_back();
    CDeviceImage::CBytes longer = CGeneratedDescription::BlockRecord();
    longer.push_back(0);
    const std::vector<SCase> cases {{"one byte short", shorter}, {"one byte long", longer}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        CRecordingGUI gui;
        CCoreInstance instance(generated::kLibraryName);
        instance.AttachGUI(gui);
        instance.Device().Image().Put(CGeneratedDescription::kBlockAddress.slot,
                                      CGeneratedDescription::kBlockAddress.index, c.record);
        instance.GoOnline();
        const CDDDefinition first = instance.Definition(CGeneratedDescription::VariableId(m_members.front()));
        for (const std::int32_t n : m_members) {
            const CDDDefinition member = instance.Definition(CGeneratedDescription::VariableId(n));
            instance.Store(i_ddmaTOnline).SetVariableAvailable(false, &member);
        }
        const std::unique_ptr<CDDVariable> read = instance.Model().ReadVariable(i_ddmaTOnline, first);
        ASSERT_TRUE(read) << c.label << ": the read answers its variable";
        EXPECT_NE(read->getErrorCode(), 0) << c.label << ": the read failed";
        for (const std::int32_t n : m_members) {
            const CDDDefinition definition = instance.Definition(CGeneratedDescription::VariableId(n));
            const std::unique_ptr<CDDObject> object = instance.Store(i_ddmaTOnline).ReadObject(definition);
            const CDDVariable& stored = *object->CastToVariable();
            const std::string label = std::string(c.label) + ", member " + std::to_string(n);
            EXPECT_FALSE(ValuesDiffer(*stored.getcValue(), CGeneratedDescription::InitialValue(n)))
                << label << ": keeps its value";
            EXPECT_EQ(stored.getErrorCode(), read->getErrorCode()) << label << ": carries the read's failure";
            for (const SShown& shown : gui.shown) {
                if (shown.id == definition.getID()) {
                    EXPECT_TRUE(ValuesDiffer(shown.value, CGeneratedDescription::OtherValue(n)))
                        << label << ": never shown with the reply's value";
                }
            }
        }
    }
}

// A member whose bytes hold no number of its type (a Float's NaN) or a
// number outside its range takes what it decoded as any member does; the
// members around it are not touched by it.
TEST_F(BlockRecordReadTest, AMemberWithBadBytesLeavesTheOthersAsAGoodReplyWould)
{
    const std::size_t floatMember = 1;
    const std::size_t intMember = 2;
    ASSERT_EQ(m_members[floatMember] % 4, 1) << "a Float";
    ASSERT_EQ(m_members[intMember] % 4, 0) << "an Int";
    CDeviceImage::CBytes record = WithMember(floatMember, {0x7F, 0xC0, 0x00, 0x00});
    std::fill_n(record.begin() + static_cast<std::ptrdiff_t>(4 * intMember), 4, 0x7F);
    ReadBlock(record);

    ASSERT_TRUE(m_read) << "the read answers its variable";
    const std::vector<SShown> after = ShowsAfterReply();
    ASSERT_EQ(after.size(), m_members.size()) << "one show per member after the reply";
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        const std::int32_t n = m_members[i];
        const std::string label = "member " + std::to_string(n);
        const std::unique_ptr<CDDVariable> stored = Stored(n);
        EXPECT_EQ(after[i].id, CGeneratedDescription::VariableId(n)) << label << ": shown in ID order";
        EXPECT_EQ(stored->getErrorCode(), 0) << label << ": stored without error";
        EXPECT_TRUE(stored->getAvailablePlain()) << label << ": stored available";
        if (i == floatMember || i == intMember)
            continue;
        EXPECT_FALSE(ValuesDiffer(*stored->getcValue(), CGeneratedDescription::OtherValue(n))) << label << ": stored";
    }
    EXPECT_TRUE(std::isnan(Stored(m_members[floatMember])->getcValue()->getDouble())) << "the NaN is stored";
    EXPECT_EQ(Stored(m_members[intMember])->getcValue()->getLong(), 0x7F7F7F7F) << "the big number is stored";
}

} // namespace
