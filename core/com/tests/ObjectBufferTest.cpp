/*
 * Checks the two ways a model object crosses as bytes: pointer-framed blocks made by
 * ObjectToBuffer and read by BufferToObject or ObjectPtrHolder, and typed frames written by
 * TypedBuffer<T> and read by TypedObjectHolder<T>. The helpers turn each framing into a
 * std::string, so results compare byte for byte with FrameOf, while TaskCopy gives readers a fresh
 * task-memory block as a sender would. The tests cover round trips, the exact empty pointer, which
 * side frees which block, how bad or truncated input ends, and how owning and non-owning buffers
 * treat their blocks when serialising again.
 */
#include "core/com/ObjectBuffer.h"
#include "core/com/ObjectHolder.h"
#include "core/com/TypedBuffer.h"

#include "core/com/tests/ComTestObjects.h"
#include "core/model/DDDefinition.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDMenu.h"
#include "core/model/DDNamedVariantSet.h"
#include "core/model/DDRecord.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "core/model/DDWriteAsOne.h"
#include "core/values/SerializeException.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A task-memory copy of the bytes, as a sender hands them out.
BYTE* TaskCopy(const std::string& bytes)
{
    // The block is not freed here: either a reader given the free flag or the test itself must
    // release it, or the live-block counts below drift.
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(bytes.size()));
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// The block ObjectToBuffer allocates is freed before returning, so the caller holds only the
// string; a null object gives the empty-pointer framing.
std::string PointerFramed(CDDObject* object)
{
    LONG nbytes = 0;
    BYTE* bytes = nullptr;
    dtm::ObjectToBuffer(object, &nbytes, &bytes);
    std::string copy(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(nbytes));
    CoTaskMemFree(bytes);
    return copy;
}

// The bytes are copied while the owning buffer still holds its block, which the buffer frees when
// it goes out of scope at return.
template <typename T>
std::string Typed(const T& object)
{
    dtm::TypedBuffer<T> buffer(true);
    buffer.Serialize(object);
    return std::string(reinterpret_cast<const char*>(buffer.bytes), static_cast<std::size_t>(buffer.nbytes));
}

// The object that the typed reader of T rebuilds from the bytes.
template <typename T>
std::unique_ptr<T> ReadTyped(const std::string& bytes)
{
    dtm::TypedObjectHolder<T> holder;
    holder.ReadFrom(static_cast<LONG>(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
    // GetCopy gives a separate object that the caller owns, so it is still valid after the holder
    // is destroyed at return.
    return holder.GetCopy();
}

// Whether the typed reader of T rebuilds an object from the first `length`
// bytes, given in a block of exactly that size.
template <typename T>
bool TypedReads(const std::string& bytes, std::size_t length)
{
    // A block of exactly `length` bytes, rather than a pointer into the longer string, puts the
    // end of the allocation right at the count, so any read past it is caught.
    const std::unique_ptr<BYTE[]> prefix(new BYTE[length]);
    std::memcpy(prefix.get(), bytes.data(), length);
    dtm::TypedObjectHolder<T> holder;
    try {
        holder.ReadFrom(static_cast<LONG>(length), prefix.get());
    } catch (const ECommonException&) {
        return false;
    }
    // A read that returns without throwing counts as a rebuilt object.
    return true;
}

class ObjectBufferTest : public CComTest {
protected:
    // A fresh set for each test, whose entries pair an id with an object pointer; FirstOf picks
    // the first object of a class from it.
    CDDObjectSet m_objects = synthetic::WholeDescription();
};

TEST_F(ObjectBufferTest, NoObjectIsExactlyTwelveBytesAndReadsAsAnEmptyPointer)
{
    const std::string empty = PointerFramed(nullptr);
    EXPECT_EQ(empty, std::string("\x47\x00\x00\x00\x01\x00\x00\x00\x00\x10\x00\x00", 12));
    // With the free flag set the reader releases the copy, so the test does not free it.
    const CDDObjectPtr read = dtm::BufferToObject(12, TaskCopy(empty), true);
    EXPECT_EQ(read.getcPtr(), nullptr);
}

TEST_F(ObjectBufferTest, EveryTopObjectCrossesPointerFramedAndComesBackWhole)
{
    for (auto entry = m_objects.getBegin(); entry != m_objects.getEnd(); ++entry) {
        CDDObject* object = entry->second.getPtr();
        const std::string bytes = PointerFramed(object);
        // Guards substr(8): after the eight-byte pointer head there must be at least the object's
        // own frame.
        ASSERT_GE(bytes.size(), 16u);
        EXPECT_EQ(bytes.substr(8), FrameOf(*object)) << "object " << entry->first << ": 71, 1, then its own frame";
        CDDObjectPtr read = dtm::BufferToObject(static_cast<LONG>(bytes.size()), TaskCopy(bytes), true);
        ASSERT_NE(read.getcPtr(), nullptr) << "object " << entry->first;
        EXPECT_EQ(FrameOf(*read.getcPtr()), FrameOf(*object)) << "object " << entry->first;
        EXPECT_EQ(entry->second.getPtr(), object) << "the object stays the caller's";
    }
}

TEST_F(ObjectBufferTest, TheStreamIsWrittenOnceAtFourKilobytesAndTheBlockIsExactlyAsLong)
{
    CDDMenu* menu = FirstOf<CDDMenu>(m_objects);
    const auto stream = dtm::ObjectToStream(menu);
    // The stream has reserved at least 4096 bytes, more than it may have written.
    EXPECT_EQ(stream->rdbuf()->allocated() >= 4096, true);
    LONG nbytes = 0;
    BYTE* bytes = nullptr;
    dtm::ObjectToBuffer(menu, &nbytes, &bytes);
    // The block is exactly as long as what was written (pcount), not as long as the stream's
    // allocation, and holds the same bytes.
    EXPECT_EQ(nbytes, stream->pcount());
    EXPECT_EQ(std::memcmp(bytes, stream->str(), static_cast<std::size_t>(nbytes)), 0);
    CoTaskMemFree(bytes);
}

// Every error gives an empty pointer, and the block goes whatever happened.
TEST_F(ObjectBufferTest, UnreadableBuffersGiveNoObjectAndAreFreedWhenAsked)
{
    // Each variant changes one byte of a valid buffer so each check fails on its own: offset 8
    // starts the object's frame, and offsets 4 and 12 hold the versions the labels name.
    std::string variable = PointerFramed(FirstOf<CDDVariable>(m_objects));
    std::string unknownClass = variable;
    unknownClass[8] = '\x7F';
    std::string newerPointer = variable;
    newerPointer[4] = '\x02';
    std::string newerObject = variable;
    newerObject[12] = '\x02';
    const struct {
        const char* label;
        std::string bytes;
        LONG nbytes;
    } cases[] = {
        {"no bytes", "", 0},
        {"shorter than the pointer's head", variable.substr(0, 6), 6},
        {"an unknown class signature", unknownClass, static_cast<LONG>(unknownClass.size())},
        {"a pointer version newer than 1", newerPointer, static_cast<LONG>(newerPointer.size())},
        {"an object version newer than its class's", newerObject, static_cast<LONG>(newerObject.size())},
        {"a negative byte count", variable, -1},
        {"a count one short of the bytes", variable, static_cast<LONG>(variable.size()) - 1},
    };
    for (const auto& c : cases) {
        // The count taken before the copy must come back after the read, so the reader frees the
        // block on every failure path too.
        const long blocks = plat::LiveTaskMemoryBlocks();
        BYTE* block = TaskCopy(c.bytes);
        const CDDObjectPtr read = dtm::BufferToObject(c.nbytes, block, true);
        EXPECT_EQ(read.getcPtr(), nullptr) << c.label;
        EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks) << c.label << ": the block is freed";
    }
}

TEST_F(ObjectBufferTest, ReadingInPlaceLeavesTheBlockTheCallers)
{
    const std::string bytes = PointerFramed(FirstOf<CDDRecord>(m_objects));
    BYTE* block = TaskCopy(bytes);
    // ObjectPtrHolder reads the block in place without taking it: the bytes stay unchanged and the
    // test frees the block itself.
    dtm::ObjectPtrHolder holder(static_cast<LONG>(bytes.size()), block);
    ASSERT_NE(holder.Object(), nullptr);
    EXPECT_EQ(holder.Object()->getDefinitionID(), FirstOf<CDDRecord>(m_objects)->getDefinitionID());
    EXPECT_EQ(std::memcmp(block, bytes.data(), bytes.size()), 0);
    CoTaskMemFree(block);
}

// Each class that crosses typed rebuilds from its own frame, sub-objects and
// all; the reader skips the signature unread.
TEST_F(ObjectBufferTest, TypedBuffersRebuildTheObjectOfTheirClass)
{
    CDDVariable* variable = FirstOf<CDDVariable>(m_objects);
    // A set built here, holding an int and a long value, since the description's objects include
    // no standalone named-variant set.
    CDDNamedVariantSet address;
    address.Add(CDDNamedVariant("slot", 3));
    address.Add(CDDNamedVariant("index", 17L));
    const struct {
        const char* label;
        std::string written;
        std::function<std::string(const std::string&)> reread;
    } cases[] = {
        {"menu", Typed(*FirstOf<CDDMenu>(m_objects)),
         [](const std::string& b) { return FrameOf(*ReadTyped<CDDMenu>(b)); }},
        {"edit display", Typed(*FirstOf<CDDEditDisplay>(m_objects)),
         [](const std::string& b) { return FrameOf(*ReadTyped<CDDEditDisplay>(b)); }},
        {"record", Typed(*FirstOf<CDDRecord>(m_objects)),
         [](const std::string& b) { return FrameOf(*ReadTyped<CDDRecord>(b)); }},
        {"write-as-one", Typed(*FirstOf<CDDWriteAsOne>(m_objects)),
         [](const std::string& b) { return FrameOf(*ReadTyped<CDDWriteAsOne>(b)); }},
        {"variable", Typed(*variable), [](const std::string& b) { return FrameOf(*ReadTyped<CDDVariable>(b)); }},
        {"transaction definition", Typed(*FirstOf<CDDTransactionDef>(m_objects)),
         [](const std::string& b) { return FrameOf(*ReadTyped<CDDTransactionDef>(b)); }},
        {"definition", Typed(*variable->getDefinition()),
         [](const std::string& b) { return FrameOf(*ReadTyped<CDDDefinition>(b)); }},
        {"named-variant set", Typed(address),
         [](const std::string& b) { return FrameOf(*ReadTyped<CDDNamedVariantSet>(b)); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.reread(c.written), c.written) << c.label;
        std::string otherSignature = c.written;
        // Overwriting byte 0 must not change the result, and the reread equals the original bytes,
        // so FrameOf writes the class's real signature back.
        otherSignature[0] = '\x7F';
        EXPECT_EQ(c.reread(otherSignature), c.written) << c.label << ": the signature is not compared";
    }
}

TEST_F(ObjectBufferTest, TypedReadersRefuseNewerVersionsAndNegativeCounts)
{
    std::string menu = Typed(*FirstOf<CDDMenu>(m_objects));
    dtm::TypedObjectHolder<CDDMenu> holder;
    // A count of -1 is refused before any byte is read.
    EXPECT_THROW(holder.ReadFrom(-1, reinterpret_cast<const BYTE*>(menu.data())), ECommonException);
    // Raising byte 4 makes the frame's version newer than the class reads, which throws the
    // serialisation error.
    menu[4] = '\x02';
    EXPECT_THROW(holder.ReadFrom(static_cast<LONG>(menu.size()), reinterpret_cast<const BYTE*>(menu.data())),
                 ESerializeException);
}

TEST_F(ObjectBufferTest, TheHoldersCopyIsTheCallersAndOutlivesTheHolder)
{
    std::unique_ptr<CDDVariable> copy;
    const std::string written = Typed(*FirstOf<CDDVariable>(m_objects));
    {
        dtm::TypedObjectHolder<CDDVariable> holder;
        holder.ReadFrom(static_cast<LONG>(written.size()), reinterpret_cast<const BYTE*>(written.data()));
        copy = holder.GetCopy();
        // The copy is a distinct object, not the holder's own.
        EXPECT_NE(copy.get(), &holder.Get());
    }
    // After the holder is gone, the copy still writes exactly the bytes it was read from.
    EXPECT_EQ(FrameOf(*copy), written);
}

TEST_F(ObjectBufferTest, AnOwningBufferFreesItsFirstBlockWhenSerialisedAgain)
{
    const long blocks = plat::LiveTaskMemoryBlocks();
    {
        dtm::TypedBuffer<CDDVariable> buffer(true);
        buffer.Serialize(*FirstOf<CDDVariable>(m_objects));
        buffer.Serialize(*FirstOf<CDDVariable>(m_objects));
        // Two serialisations leave only one extra live block: the first was freed when the second
        // was made.
        EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks + 1);
        EXPECT_EQ(buffer.nbytes, static_cast<LONG>(Typed(*FirstOf<CDDVariable>(m_objects)).size()));
    }
    // Leaving the scope frees the remaining block.
    EXPECT_EQ(plat::LiveTaskMemoryBlocks(), blocks);
}

// A buffer that does not own its block has handed it on: serialising again
// must not free the receiver's block.
TEST_F(ObjectBufferTest, ABufferThatDoesNotOwnItsBlockNeverFreesIt)
{
    CDDVariable* variable = FirstOf<CDDVariable>(m_objects);
    const std::string expected = Typed(*variable);
    LONG firstCount = 0, secondCount = 0;
    BYTE* first = nullptr;
    BYTE* second = nullptr;
    {
        dtm::TypedBuffer<CDDVariable> buffer(false);
        // A non-owning buffer hands each block out through the out-parameters; both outlive the
        // buffer and the test frees them.
        buffer.Serialize(*variable, &firstCount, &first);
        buffer.Serialize(*variable, &secondCount, &second);
    }
    // The second serialisation made a new block instead of reusing the first one, which the
    // receiver still holds.
    ASSERT_NE(first, second);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first), static_cast<std::size_t>(firstCount)), expected);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(second), static_cast<std::size_t>(secondCount)), expected);
    CoTaskMemFree(first);
    CoTaskMemFree(second);
}

// Every proper prefix of real buffers: no object, and no read past the count
// (the sanitizers watch the bytes just past each prefix).
TEST_F(ObjectBufferTest, EveryTruncationOfRealBuffersGivesNoObject)
{
    CDDVariable* variable = FirstOf<CDDVariable>(m_objects);
    const std::string pointerFramed[] = {PointerFramed(FirstOf<CDDMenu>(m_objects)), PointerFramed(variable),
                                         PointerFramed(FirstOf<CDDTransactionDef>(m_objects))};
    for (const std::string& whole : pointerFramed) {
        // Every length from 0 up to one short of the whole, so every proper prefix is tried, each
        // given to the reader to free.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            BYTE* prefix = TaskCopy(whole.substr(0, length));
            const CDDObjectPtr read = dtm::BufferToObject(static_cast<LONG>(length), prefix, true);
            ASSERT_EQ(read.getcPtr(), nullptr) << "a prefix of " << length << " of " << whole.size() << " bytes";
        }
    }
    const std::string variableFrame = Typed(*variable);
    const std::string definitionFrame = Typed(*variable->getDefinition());
    // Typed frames have no pointer head, so their prefixes go through TypedReads, where a refusal
    // is a thrown ECommonException.
    for (std::size_t length = 0; length < variableFrame.size(); ++length)
        ASSERT_FALSE(TypedReads<CDDVariable>(variableFrame, length)) << "variable prefix " << length;
    for (std::size_t length = 0; length < definitionFrame.size(); ++length)
        ASSERT_FALSE(TypedReads<CDDDefinition>(definitionFrame, length)) << "definition prefix " << length;
}

} // namespace
