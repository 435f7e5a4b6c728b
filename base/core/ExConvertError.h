#pragma once

#include "ExException.h"

// A text that cannot be read as the value asked for (a date, a time, a number).
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};
