#pragma once
// CDataSetSnapshot: the persistent data of a device's processing model (the
// online and the offline data set) as they were when the snapshot was made,
// for the fuzz targets that keep one device for the whole run. Restore
// puts them back after an input and checks that the model then saves
// exactly what it saved after the first restore (reading puts the entries
// into an order of its own), so that nothing one input wrote reaches the
// next.
#include "core/processing/ProcessingModelInterface.h"

#include <cstdlib>
#include <sstream>
#include <string>

class CDataSetSnapshot {
public:
    explicit CDataSetSnapshot(IProcessingModel& model) : m_model(model), m_fresh(Saved())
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

private:
    void Read()
    {
        std::istringstream fresh(m_fresh);
        m_model.DeSerializePersistentData(fresh);
    }

    std::string Saved() const
    {
        std::ostringstream saved;
        m_model.SerializePersistentData(saved);
        return saved.str();
    }

    IProcessingModel& m_model;
    std::string m_fresh;
    std::string m_restored;
};
