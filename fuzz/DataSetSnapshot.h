#pragma once
// CDataSetSnapshot: the persistent data of a device's two data stores as
// they were when the snapshot was made, for the fuzz targets that keep one
// device for the whole run. Restore reads them back after an input and
// checks that the stores then save exactly what they saved after the first
// restore (reading puts the entries into an order of its own), so that
// nothing one input wrote reaches the next. Most inputs change nothing:
// stores that save what they saved after the first restore and are not
// marked modified (reading clears the mark, and nothing else a read puts
// back stays out of what they save) are left as they are, since reading
// costs more than saving.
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
        if (!m_online.GetModified() && !m_offline.GetModified() && Saved() == m_restored)
            return;
        Read();
        if (Saved() != m_restored)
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
