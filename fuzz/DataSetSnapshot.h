#pragma once
// CDataSetSnapshot: the persistent data of a device's two data stores as
// they were when the snapshot was made, for the fuzz targets that keep one
// device for the whole run. Restore reads them back after an input and
// checks that the stores then save exactly what they saved after the first
// restore (reading puts the entries into an order of its own), so that
// nothing one input wrote reaches the next. CheckUntouched is the cheap
// check after an input that must leave the stores alone.
#include "core/processing/DataStoreInterface.h"

#include <cstdlib>
#include <sstream>
#include <string>

class CDataSetSnapshot {
public:
    CDataSetSnapshot(IDataStore& online, IDataStore& offline) : m_online(online), m_offline(offline), m_fresh(Saved())
    {
        Read();
        m_restored = Saved();
    }

    void Restore()
    {
        Read();
        if (Saved() != m_restored)
            std::abort();
    }

    // Neither store changed a value since the last restore (saving clears
    // the stores' modified flags): an input that should not have reached
    // them did not.
    void CheckUntouched() const
    {
        if (m_online.GetModified() || m_offline.GetModified())
            std::abort();
    }

private:
    void Read()
    {
        std::istringstream fresh(m_fresh);
        m_online.ReadPersistentData(fresh);
        m_offline.ReadPersistentData(fresh);
    }

    std::string Saved() const
    {
        std::ostringstream saved;
        m_online.WritePersistentData(saved);
        m_offline.WritePersistentData(saved);
        return saved.str();
    }

    IDataStore& m_online;
    IDataStore& m_offline;
    std::string m_fresh;
    std::string m_restored;
};
