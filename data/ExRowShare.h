#pragma once

#include "ExLocalStamps.h"
#include "ExTextArena.h"

// What the values of many rows read in one go share: the blocks their texts are
// written into and the local-time form of each day their timestamps fall on.
struct TExRowShare
{
    TExTextArena Texts;
    TExLocalStamps Stamps;
};
