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
// costs more than saving. What the stores save is compared as it is
// written, without being kept.
// After an input that must leave the stores alone, Untouched is the cheap
// check and SavesAsRestored the full comparison; CheckRefusedInput makes
// the cheap one every time and the full one every kFullCheckEvery-th time.
// The cheap check sees what marks a store modified (a changed value) and
// the stores' availability limits; a variable's flags or error code, and
// objects added or dropped, show in the full comparison only.
#include "core/processing/DataStoreInterface.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

class CDataSetSnapshot {
public:
    static constexpr int kFullCheckEvery = 64;

    CDataSetSnapshot(IDataStore& online, IDataStore& offline)
        : m_online(online), m_offline(offline), m_fresh(Saved())
    {
        Read();
        m_restored = Saved();
        m_limits = Limits();
    }

    void Restore()
    {
        if (!m_online.GetModified() && !m_offline.GetModified() && SavesAsRestored())
            return;
        Read();
        if (!SavesAsRestored())
            std::abort();
    }

    // Neither store changed a value since the last restore (saving clears
    // the stores' modified flags) nor its availability limits.
    bool Untouched() const
    {
        return !m_online.GetModified() && !m_offline.GetModified() && Limits() == m_limits;
    }

    // Whether the stores save exactly what they saved after the first restore.
    bool SavesAsRestored() const
    {
        CComparingBuffer compared(m_restored);
        std::ostream saved(&compared);
        m_online.WritePersistentData(saved);
        m_offline.WritePersistentData(saved);
        return compared.Matched();
    }

    // After an input that should not have reached the stores: whether it did
    // not, by the cheap check, and every kFullCheckEvery-th time by the full
    // comparison too.
    bool CheckRefusedInput()
    {
        if (++m_refusedSinceFullCheck < kFullCheckEvery)
            return Untouched();
        m_refusedSinceFullCheck = 0;
        return Untouched() && SavesAsRestored();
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

    // The dynamic and static availability of both stores.
    std::array<std::int32_t, 4> Limits() const
    {
        return {m_online.GetDynamicAvailability(), m_online.GetStaticAvailability(),
                m_offline.GetDynamicAvailability(), m_offline.GetStaticAvailability()};
    }

    // Compares the bytes written with the ones expected, keeping none.
    class CComparingBuffer : public std::streambuf {
    public:
        explicit CComparingBuffer(std::string_view expected) : m_expected(expected) {}
        bool Matched() const { return m_same && m_at == m_expected.size(); }

    protected:
        std::streamsize xsputn(const char* bytes, std::streamsize count) override
        {
            const std::string_view written(bytes, static_cast<std::size_t>(count));
            m_same = m_same && m_expected.substr(m_at, written.size()) == written;
            m_at = m_same ? m_at + written.size() : m_expected.size();
            return count;
        }
        int_type overflow(int_type byte) override
        {
            if (!traits_type::eq_int_type(byte, traits_type::eof())) {
                const char written = traits_type::to_char_type(byte);
                xsputn(&written, 1);
            }
            return traits_type::not_eof(byte);
        }

    private:
        std::string_view m_expected;
        std::size_t m_at = 0;
        bool m_same = true;
    };

    IDataStore& m_online;
    IDataStore& m_offline;
    std::string m_fresh;
    std::string m_restored;
    std::array<std::int32_t, 4> m_limits {};
    int m_refusedSinceFullCheck = 0;
};
