#include "platform/xml/XercesMemory.h"
#include "platform/xml/XmlDocument.h"
#include "testsupport/platform/AddressSanitizer.h"

#include <gtest/gtest.h>

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace plat;

namespace {

constexpr std::size_t kLarge = CXercesMemory::kKeptSize;

bool Aligned(const void* block)
{
    return reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t) == 0;
}

} // namespace

TEST(XercesMemory, ALargeBlockFreedIsHandedOutAgainForTheSameSize)
{
    CXercesMemory memory;
    void* first = memory.allocate(kLarge);
    ASSERT_TRUE(Aligned(first)) << "a block keeps the system allocator's alignment";
    std::memset(first, 0x5A, kLarge);
    memory.deallocate(first);
    EXPECT_EQ(memory.KeptCount(), 1u) << "kept when freed";
    void* other = memory.allocate(kLarge + 16);
    EXPECT_NE(other, first) << "another size gets a block of its own";
    void* again = memory.allocate(kLarge);
    EXPECT_EQ(again, first) << "the kept block, for the same size";
    EXPECT_EQ(memory.KeptCount(), 0u) << "handed out, no longer kept";
    std::memset(again, 0, kLarge);
    memory.deallocate(again);
    memory.deallocate(other);
}

TEST(XercesMemory, SmallBlocksAreNotKept)
{
    CXercesMemory memory;
    void* small = memory.allocate(kLarge - 1);
    ASSERT_TRUE(Aligned(small));
    memory.deallocate(small);
    memory.deallocate(nullptr);
    EXPECT_EQ(memory.KeptCount(), 0u);
}

TEST(XercesMemory, TheOldestKeptBlockMakesRoomForTheNewest)
{
    CXercesMemory memory;
    std::vector<void*> blocks;
    for (std::size_t i = 0; i <= CXercesMemory::kMaxKept; ++i)
        blocks.push_back(memory.allocate(kLarge + i * 16));
    for (void* block : blocks)
        memory.deallocate(block);
    EXPECT_EQ(memory.KeptCount(), CXercesMemory::kMaxKept) << "bounded";
    void* newest = memory.allocate(kLarge + CXercesMemory::kMaxKept * 16);
    EXPECT_EQ(newest, blocks.back()) << "the newest is kept";
    void* oldest = memory.allocate(kLarge);
    EXPECT_EQ(memory.KeptCount(), CXercesMemory::kMaxKept - 1) << "the oldest was dropped, not handed out";
    memory.deallocate(newest);
    memory.deallocate(oldest);
}

#ifdef DTM_TEST_ASAN
TEST(XercesMemory, AKeptBlockIsPoisonedUntilHandedOutAgain)
{
    CXercesMemory memory;
    auto* block = static_cast<char*>(memory.allocate(kLarge));
    memory.deallocate(block);
    EXPECT_TRUE(__asan_address_is_poisoned(block)) << "first byte";
    EXPECT_TRUE(__asan_address_is_poisoned(block + kLarge - 1)) << "last byte";
    ASSERT_EQ(memory.allocate(kLarge), block);
    EXPECT_EQ(__asan_region_is_poisoned(block, kLarge), nullptr) << "usable again";
    memory.deallocate(block);
}
#endif

// The reader the library makes for every document, and the document's first
// blocks, take their memory from the process's instance and give it back,
// for the next document.
TEST(XercesMemory, DocumentsKeepTheReadersBuffersForTheNext)
{
    const auto loadAndDrop = [](std::u16string_view text) {
        CXmlDocument document;
        ASSERT_TRUE(document.LoadXml(text));
        EXPECT_TRUE(document.SelectSingleNode(u"a/b")) << "the document reads as ever";
    };
    loadAndDrop(u"<a><b/></a>");
    const std::size_t kept = CXercesMemory::Instance().KeptCount();
    EXPECT_GE(kept, 1u) << "the reader's buffers were kept";
    loadAndDrop(u"<a><b>text</b></a>");
    EXPECT_EQ(CXercesMemory::Instance().KeptCount(), kept) << "taken and given back";
}

// An empty document object makes its DOM document on first use and then
// answers and builds as one made empty always did.
TEST(XercesMemory, AnEmptyDocumentWorksOnceUsed)
{
    CXmlDocument loaded;
    ASSERT_TRUE(loaded.LoadXml(u"<b/>"));
    EXPECT_EQ(loaded.DocumentElement().TagName(), u"b") << "loaded without ever being used empty";
    CXmlDocument used;
    EXPECT_FALSE(used.DocumentElement()) << "empty";
    used.AppendChild(used.CreateElement(u"c"));
    EXPECT_EQ(used.DocumentElement().TagName(), u"c") << "built";
    CXmlDocument failed;
    EXPECT_FALSE(failed.LoadXml(u"<unclosed>"));
    EXPECT_FALSE(failed.DocumentElement()) << "empty after a failed load";
    failed.AppendChild(failed.CreateElement(u"d"));
    EXPECT_EQ(failed.DocumentElement().TagName(), u"d") << "and builds";
}

#ifdef DTM_TEST_ASAN
#include <sanitizer/allocator_interface.h>

// A document object is mostly made to load a text into: its empty DOM
// document (a string pool, its first blocks) is made only once it is used.
TEST(XercesMemory, AnEmptyDocumentTakesNoMemoryUntilUsed)
{
    // The XML library starts with the process's first document; that
    // start-up is not the document's own share.
    EXPECT_FALSE(CXmlDocument().DocumentElement()) << "a first document, used";
    const std::size_t before = __sanitizer_get_current_allocated_bytes();
    CXmlDocument unused;
    const std::size_t made = __sanitizer_get_current_allocated_bytes();
    EXPECT_LT(made - before, 256u) << "only the object's own share";
    EXPECT_FALSE(unused.DocumentElement()) << "empty";
    EXPECT_GT(__sanitizer_get_current_allocated_bytes() - made, 256u) << "the DOM document, once asked for";
}
#endif
