#pragma once

// What RaiseFieldError needs of a data-set field: a field implements it so that
// an error about it can put the focus on its control without the field's own
// validation running again on the way.
class IExFieldErrorTarget
{
public:
    virtual ~IExFieldErrorTarget() = default;
    // Asks the field to focus the control that edits it (may throw).
    virtual void FocusControl() = 0;
    // Removes (true) or puts back (false) the field's validation handler.
    virtual void SetValidationSuspended(bool suspended) = 0;
};
