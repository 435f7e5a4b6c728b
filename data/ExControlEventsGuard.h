#pragma once

#include "ExDBClient.h"

// DisableControlEvents for the life of a block. The normal way out calls Enable,
// whose errors (returning to the saved record, redrawing) pass on; on the way out of
// an error the destructor enables, and what that raises is dropped for the first error.
class [[nodiscard]] TExControlEventsGuard
{
public:
    explicit TExControlEventsGuard(TExCustomClientDataSet &dataSet) : m_dataSet(&dataSet)
    {
        dataSet.DisableControlEvents();
    }
    ~TExControlEventsGuard()
    {
        if (!m_dataSet)
            return;
        try {
            m_dataSet->EnableControlEvents();
        } catch (const std::exception &) {
        }
    }
    TExControlEventsGuard(const TExControlEventsGuard &) = delete;
    TExControlEventsGuard &operator=(const TExControlEventsGuard &) = delete;

    void Enable() { std::exchange(m_dataSet, nullptr)->EnableControlEvents(); }

private:
    TExCustomClientDataSet *m_dataSet;
};
