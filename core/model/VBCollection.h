#pragma once
// CVBCollection: a keyed collection of typed values that other parts of the
// core fill and read by key, such as the arguments of formatted texts. A
// caller gives the key, or the collection draws the next number of one
// process-wide counter and uses its decimal text ("0", "1", ...): Add, Insert
// and Remove with a value alone, and Union, draw a new number for every
// value and never look at the value itself. Remove with a value therefore
// removes whatever is stored under the next number, if anything.
//
// Visiting (getBegin, the binary and the text forms) follows the text-keyed
// hash table's fixed order; getItemAt and getcItemAt reach the values by
// their place in the order in which they went in, which is what positional
// readers such as the message formatter need. Reading the binary form puts
// the entries in in the order of the stream.
#include "core/model/DDCommonSet.h"
#include "core/model/DDInsertionOrderTable.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/DDVariantOperators.h"

#include <atomic>
#include <cstdint>

// The key functor of CVBCollection: the present value of the counter, which
// it then moves on by one. The counter starts at 0 with the process, is
// shared by every collection and thread, and is never reset.
class CVBCollection_makeKey {
public:
    std::int32_t operator()(const CDDCommonVariant& value) const { return make_key(value); }
    static std::int32_t make_key(const CDDCommonVariant& value);

private:
    static std::atomic<std::int32_t> mCounter;
};

class CVBCollection : public CDDSetInstance<CStrPP, CDDCommonVariant, CVBCollection_makeKey, enumVBCollectionSign, "",
                                            CDDInsertionOrderTable<CDDCommonVariant>> {
public:
    using CDDSetInstance::getClassType;
    using CDDSetInstance::getClassVersion;

    // The value that went in `position`-th (from 0) of those present, or null
    // outside 0 to count - 1.
    CDDCommonVariant* getItemAt(std::int32_t position);
    const CDDCommonVariant* getcItemAt(std::int32_t position) const;
};
