#pragma once
// The two data stores of one device instance as the data-set reader meets
// them: filled with a small description that has every kind of record the
// data set carries (numbers, an enumerated and a text unit, an array, GSD
// and reserved names), wired through a library context without a model.
// The description's objects are made once per process; the offline store
// copies them, the online store shares them.
#include "core/processing/DataStore.h"
#include "core/processing/LibraryContext.h"

#include <iosfwd>

class CDataSetStores {
public:
    CDataSetStores();

    // Changes values, flags, errors and unit texts, so that a saved data set
    // carries more than the defaults.
    void Change();

    // The online part, then the offline part, as the processing model saves.
    void Write(std::ostream& stream);
    // Reads both parts as the processing model does: the offline part only
    // once the online part was read. Throws what the stores throw.
    void Read(std::istream& stream);

    // The stores themselves, for what watches or changes them directly.
    IDataStore& Online() { return m_online; }
    IDataStore& Offline() { return m_offline; }

private:
    CLibraryContext m_context;
    CDataStore m_online {i_ddmaTOnline};
    CDataStore m_offline {i_ddmaTOffline};
};
