#pragma once
// CJobQueue: the job engine's queue. Jobs are kept in the order they were
// added under their invoke ids, which are compared exactly (case counts:
// "CONNECT" and "Connect" are two jobs); a key can be queued once.
#include "host/jobs/JobStatusClass.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

class CJobQueue {
public:
    bool Empty() const { return m_jobs.empty(); }
    std::size_t Count() const { return m_jobs.size(); }

    // False, and the queue unchanged, when a job of that key is queued.
    bool Add(JobPtr job)
    {
        if (Find(job->InvokeID))
            return false;
        m_jobs.push_back(std::move(job));
        return true;
    }
    // True when the key was queued.
    bool Remove(std::u16string_view invokeId)
    {
        const auto found = Position(invokeId);
        if (found == m_jobs.end())
            return false;
        m_jobs.erase(found);
        return true;
    }

    JobPtr Find(std::u16string_view invokeId) const
    {
        const auto found = Position(invokeId);
        return found == m_jobs.end() ? nullptr : *found;
    }
    // The oldest job; null when the queue is empty.
    JobPtr First() const { return m_jobs.empty() ? nullptr : m_jobs.front(); }
    // The oldest job of that kind; null when none is queued.
    JobPtr FirstOfKind(std::int32_t kind) const
    {
        const auto found = std::find_if(m_jobs.begin(), m_jobs.end(), [kind](const JobPtr& job) { return job->Kind == kind; });
        return found == m_jobs.end() ? nullptr : *found;
    }
    // The jobs in queue order, as a copy: a step may change the queue while
    // the caller walks them.
    std::vector<JobPtr> Jobs() const { return m_jobs; }

private:
    std::vector<JobPtr>::const_iterator Position(std::u16string_view invokeId) const
    {
        return std::find_if(m_jobs.begin(), m_jobs.end(),
                            [invokeId](const JobPtr& job) { return job->InvokeID == invokeId; });
    }

    std::vector<JobPtr> m_jobs;
};
