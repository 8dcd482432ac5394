// Whole device descriptions written through CDDObjectSet and read back, whole
// and damaged.
#include "core/model/DDObjectSet.h"

#include "core/model/DDObjectFactory.h"
#include "core/model/DDVariable.h"
#include "core/model/tests/DynamicType.h"
#include "core/model/tests/TestElements.h"
#include "core/values/CommonException.h"
#include "core/values/SerializeException.h"
#include "testsupport/SyntheticDescription.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <random>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

using namespace testing_elements;

namespace {

// A few thousand damaged copies: enough to reach every kind of field of the
// description many times over, few enough for the sanitizer build.
constexpr int kDamagedCopies = 3000;
constexpr std::uint32_t kDamageSeed = 20240611u;

// The top-object classes of the objects held, by class signature.
std::set<std::int32_t> ClassesOf(const CDDObjectSet& set)
{
    std::set<std::int32_t> classes;
    for (auto entry = set.getcBegin(); entry != set.getcEnd(); ++entry)
        classes.insert(entry->second.getcPtr()->getClassType());
    return classes;
}

// The two sets hold objects under the same keys, each object of the same
// class as its counterpart and equal to it under that class's ==, both ways
// round.
void ExpectSameObjects(const CDDObjectSet& mine, const CDDObjectSet& theirs)
{
    ASSERT_EQ(theirs.getCount(), mine.getCount());
    for (auto entry = mine.getcBegin(); entry != mine.getcEnd(); ++entry) {
        const CDDObjectPtr* pointer = theirs.getcItem(entry->first);
        ASSERT_NE(pointer, nullptr) << "ID " << entry->first;
        const CDDObject& object = *entry->second.getcPtr();
        const CDDObject* counterpart = pointer->getcPtr();
        ASSERT_NE(counterpart, nullptr) << "ID " << entry->first;
        EXPECT_EQ(DynamicType(*counterpart), typeid(object)) << "ID " << entry->first;
        EXPECT_TRUE(object == *counterpart) << "ID " << entry->first;
        EXPECT_TRUE(*counterpart == object) << "ID " << entry->first;
    }
}

// Every object read back equals the written one; writing what was read gives
// the same bytes again.
void ExpectReadsBackEqual(const CDDObjectSet& written)
{
    const std::string bytes = BinaryOf(written);
    CDDObjectSet read;
    ReadFrom(bytes, read);
    ExpectSameObjects(written, read);
    EXPECT_EQ(BinaryOf(read), bytes);
}

constexpr const char* kRead = "read";
constexpr const char* kCoreError = "core error";

// How reading the bytes as an object set ends: kRead, kCoreError (an
// ECommonException or a class derived from it), or what else was thrown.
// What was read before an error stays in `read`.
std::string ReadingEnd(const std::string& bytes, CDDObjectSet& read)
{
    try {
        ReadFrom(bytes, read);
    } catch (const ECommonException&) {
        return kCoreError;
    } catch (const std::exception& e) {
        return std::string(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        return "an exception of no standard class";
    }
    return kRead;
}

// A copy of `bytes` with one to four bytes changed at random places.
std::string Damaged(const std::string& bytes, std::mt19937& random)
{
    std::uniform_int_distribution<std::size_t> position(0, bytes.size() - 1);
    std::uniform_int_distribution<int> flips(1, 4);
    std::uniform_int_distribution<int> mask(1, 255);
    std::string damaged = bytes;
    for (int n = flips(random); n > 0; --n)
        damaged[position(random)] ^= static_cast<char>(mask(random));
    return damaged;
}

// The objects read back from what was read and written again: each writes
// the same bytes as the object it came from or, where a text-keyed set put
// colliding keys back in reverse order, is equal to it. (Damaged values can
// hold kinds that == cannot compare, so bytes come first.)
void ExpectSameAgain(const CDDObjectSet& read, const CDDObjectSet& readAgain, int copy)
{
    ASSERT_EQ(readAgain.getCount(), read.getCount()) << "damaged copy " << copy;
    for (auto entry = read.getcBegin(); entry != read.getcEnd(); ++entry) {
        const CDDObjectPtr* again = readAgain.getcItem(entry->first);
        ASSERT_NE(again, nullptr) << "ID " << entry->first << ", damaged copy " << copy;
        if (BinaryOf(*again) == BinaryOf(entry->second))
            continue;
        ASSERT_NE(again->getcPtr(), nullptr) << "ID " << entry->first << ", damaged copy " << copy;
        ASSERT_NE(entry->second.getcPtr(), nullptr) << "ID " << entry->first << ", damaged copy " << copy;
        EXPECT_TRUE(*again->getcPtr() == *entry->second.getcPtr()) << "ID " << entry->first << ", damaged copy " << copy;
    }
}

} // namespace

TEST(WholeDescription, HoldsAnObjectOfEveryTopClass)
{
    const std::vector<enumSignatureClassType> signatures = CDDObjectFactory::Signatures();
    EXPECT_EQ(signatures.size(), 19u);
    EXPECT_EQ(ClassesOf(synthetic::WholeDescription()), std::set<std::int32_t>(signatures.begin(), signatures.end()));
}

TEST(WholeDescription, ReadsBackEqualObjectByObject)
{
    ExpectReadsBackEqual(synthetic::WholeDescription());
}

// Enough variables for their IDs to pass those of the shared objects.
TEST(WholeDescription, ScaledDescriptionReadsBackEqual)
{
    const CDDObjectSet description = synthetic::VariablesAndCommands(301);
    EXPECT_EQ(description.getCount(), 301 + 31 + 2);
    ExpectReadsBackEqual(description);
}

TEST(WholeDescription, KeepsWindows1252TextsByteForByte)
{
    CDDObjectSet read;
    ReadFrom(BinaryOf(synthetic::WholeDescription()), read);
    CDDObjectPtr* pointer = read.getItem(synthetic::kTemperatureId);
    ASSERT_NE(pointer, nullptr);
    const CDDVariable* temperature = pointer->getPtr()->CastToVariable();
    ASSERT_NE(temperature, nullptr);
    EXPECT_EQ(std::string(temperature->getLabel()), synthetic::kTemperatureLabel);
    EXPECT_EQ(std::string(temperature->getHelp()), synthetic::kTemperatureHelp);
    EXPECT_EQ(std::string(temperature->getVariableUnit()), synthetic::kFlowUnit);
}

TEST(WholeDescription, EveryTruncationThrowsSerializeException)
{
    const std::string bytes = BinaryOf(synthetic::WholeDescription());
    std::vector<std::size_t> failedCuts;
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        CDDObjectSet read;
        try {
            ReadFrom(bytes.substr(0, cut), read);
            failedCuts.push_back(cut);
        } catch (const ESerializeException&) {
        } catch (...) {
            failedCuts.push_back(cut);
        }
    }
    EXPECT_THAT(failedCuts, ::testing::IsEmpty()) << "of " << bytes.size() << " cuts";
}

// Each damaged copy reads or throws an error of the core; whatever it read
// writes bytes that read back to the same objects, so nothing read is lost or
// made up on the way.
TEST(WholeDescription, DamagedBytesReadOrThrowCoreErrors)
{
    const std::string bytes = BinaryOf(synthetic::WholeDescription());
    std::mt19937 random(kDamageSeed);
    int readCopies = 0;
    for (int copy = 0; copy < kDamagedCopies; ++copy) {
        CDDObjectSet read;
        const std::string end = ReadingEnd(Damaged(bytes, random), read);
        ASSERT_THAT(end, ::testing::AnyOf(kRead, kCoreError)) << "damaged copy " << copy;
        if (end == kRead)
            ++readCopies;
        const std::string rewritten = BinaryOf(read);
        CDDObjectSet readAgain;
        ASSERT_EQ(ReadingEnd(rewritten, readAgain), kRead) << "damaged copy " << copy;
        ExpectSameAgain(read, readAgain, copy);
        EXPECT_EQ(BinaryOf(readAgain).size(), rewritten.size()) << "damaged copy " << copy;
    }
    EXPECT_GT(readCopies, 0);
    EXPECT_LT(readCopies, kDamagedCopies);
}
