#pragma once
// CPersistentDataSet: the persistent form of one data store, the part of the
// offline data set that the processing model writes online store first,
// offline store second, into one stream.
//
//   online part:  int32 version 2, int32 dynamic and int32 static
//                 availability;
//   offline part: int32 version 2, the run-time record of every stored
//                 variable and array in ascending ID order, then the record
//                 of a default variable (ID -1, "unknown") that closes the
//                 part; the part ends with the stream. Version 1 parts hold
//                 object pointer frames instead of records.
//
// Reading matches records to the stored objects by name and skips what does
// not fit (unknown names, a changed kind, GSD names but the channel's, the
// online state), and rebuilds the unit texts from the unit variables. A
// record is taken over only once it has been read completely. A part that
// cannot be read (an online part of a newer version, a record cut short or
// damaged, an offline part that lacks its closing record) throws
// ESerializeException after the records read before stay applied; an
// offline part of a newer or unknown version (0 or less) is left unread.
// Records are applied once the part is read: a record whose value does not
// fit its variable (a text for a numeric variable, a number for a text one)
// throws ESerializeException with nothing of the part applied.
#include "core/model/DDDefinition.h"
#include "core/processing/DataStore.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string_view>
#include <vector>

class CDDObject;
class CDDVariable;

namespace persistentdataset {
struct SPlainRecord;
struct SRecordState;
} // namespace persistentdataset

class CPersistentDataSet {
public:
    explicit CPersistentDataSet(CDataStore& store);
    ~CPersistentDataSet();
    CPersistentDataSet(const CPersistentDataSet&) = delete;
    CPersistentDataSet& operator=(const CPersistentDataSet&) = delete;

    void Write(std::ostream& stream);
    void Read(std::istream& stream);

    // Whether the stored object of that name is left as it is when a data
    // set is read.
    static bool IsSkippedName(std::string_view name);

private:
    // A record read and the stored object it is applied to.
    struct SMatchedRecord;

    bool IsOnline() const;
    void ReadOnlinePart(std::istream& stream, std::int32_t version);
    void ReadOfflinePart(std::string_view bytes, std::int32_t version);
    // Reads records until the bytes end, finding their stored objects with
    // the cursor; throws when the part lacks its closing record.
    void ReadRecords(std::string_view bytes, CDataStore::CNameCursor& storedObjects);
    void ReadObjectPointers(std::string_view bytes);
    // Keeps what the record hands over for its stored object and checks
    // whether its value fits the stored variable (CheckFit).
    void Match(CDDObject& read, bool withUnitText);
    // The same for a plain record and the stored object of its name.
    void MatchPlain(const persistentdataset::SPlainRecord& record, const CDataStore::SFoundEntry& found);
    // Notes the first matched record whose value does not fit its variable:
    // the part is refused once it is read.
    void CheckFit(const CDDVariable* variable, const persistentdataset::SRecordState& state);
    void ApplyMatched();
    // Whether the store keeps the fields of the record for its shared
    // variable, which then stays shared.
    bool KeepsFields(SMatchedRecord& matched);
    // From the variables of the variable kind that have a unit variable.
    void RebuildUnitTexts(const std::vector<CDDDefinition>& withUnitVariable);

    CDataStore& m_store;
    std::vector<SMatchedRecord> m_matched;
    std::optional<std::size_t> m_misfit;
    std::int32_t m_applied = 0;
};
