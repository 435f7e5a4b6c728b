/*
 * Builds the regional format settings once and returns that single instance.
 */
#include "ExRegional.h"

const TExFormatSettings &RegionalFormat()
{
    static const TExFormatSettings settings;
    return settings;
}
