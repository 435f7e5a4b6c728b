#pragma once

#include "DbDataSet.h"

// DisableControls for the life of a block. The normal way out calls Enable, whose
// errors (from the views told to redraw) pass on; on the way out of an error the
// destructor enables, and what the views raise then is dropped for the first error.
class [[nodiscard]] TDisableControlsGuard
{
public:
    explicit TDisableControlsGuard(TDataSet &dataSet) : m_dataSet(&dataSet) { dataSet.DisableControls(); }
    ~TDisableControlsGuard()
    {
        if (!m_dataSet)
            return;
        try {
            m_dataSet->EnableControls();
        } catch (const std::exception &) {
        }
    }
    TDisableControlsGuard(const TDisableControlsGuard &) = delete;
    TDisableControlsGuard &operator=(const TDisableControlsGuard &) = delete;

    void Enable() { std::exchange(m_dataSet, nullptr)->EnableControls(); }
    // Leaves the controls disabled for a later EnableControls.
    void Keep() { m_dataSet = nullptr; }

private:
    TDataSet *m_dataSet;
};
