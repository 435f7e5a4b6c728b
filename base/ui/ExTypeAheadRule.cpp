// Whose a key is while a box lives, and what becomes of it: the one statement of the rule,
// which the boxes follow (ExTypeAheadBox.cpp). It holds for a key given to a box and for
// one given to the window the box came up over (where the keys go until the window
// manager gives the box the focus); a key typed in any other window is that window's, and
// waits for it until the boxes have gone.
//
// A box is answered only by what its reader did after seeing it. A key pressed after the
// box was drawn is the reader's, unless it continues the typing that was under way when
// the box appeared (keys less than a typing pause apart, from before the box): the reader's
// key answers once the box has been on screen half a second with no key typed meanwhile,
// and one that comes sooner is dropped with a beep, never kept for another window. Once
// the answer has closed the box, every later key goes to the window underneath, in order.
// A key held down answers at most once, by its first press: its repeats answer nothing and
// reach no window, even once the box has gone.
#include "ExTypeAheadState.h"

#include <iterator>

namespace {

using ExTypeAhead::TFate;
using ExTypeAhead::TRule;
using ExTypeAhead::TTold;
using ExTypeAhead::TWhose;

constexpr TRule kRules[] = {
    //  whose the key is     after an error      after a warning, info, question  told
    {TWhose::TypedAhead,     TFate::Dropped,     TFate::ToItsWindow,              TTold::OnceShown},
    {TWhose::Scan,           TFate::Dropped,     TFate::ToItsWindow,              TTold::OnceShown},
    {TWhose::Repeat,         TFate::Dropped,     TFate::Dropped,                  TTold::OnceShown},
    {TWhose::ReaderEarly,    TFate::Dropped,     TFate::Dropped,                  TTold::EachKey},
    {TWhose::Reader,         TFate::Answers,     TFate::Answers,                  TTold::Silent},
    {TWhose::AfterAnswer,    TFate::ToItsWindow, TFate::ToItsWindow,              TTold::Silent},
};

} // namespace

// In this order: a key held down on the box (its answer, or a key it dropped) repeats for
// nothing, even once the box has been answered; a key typed after the answer is the
// window's whatever it is; a scan never answers a box, nor does a key held down; a key
// typed without seeing the box (before it was drawn, or going on with the typing as it
// appeared) is typed ahead of it; what is left is the reader's, who answers once the box
// could be read (and goes on answering it, moving among its buttons, while it is up).
TWhose ExTypeAhead::WhoseKey(const TKeyOnBox &key)
{
    if (key.HeldOnBox)
        return TWhose::Repeat;
    if (key.Gone)
        return TWhose::AfterAnswer;
    if (key.Scan)
        return TWhose::Scan;
    if (key.Repeat)
        return TWhose::Repeat;
    if (!key.Drawn || key.UnderWay)
        return TWhose::TypedAhead;
    return key.Answering || key.Read ? TWhose::Reader : TWhose::ReaderEarly;
}

const TRule &ExTypeAhead::RuleFor(TWhose whose)
{
    for (const TRule &rule : kRules)
        if (rule.Whose == whose)
            return rule;
    return kRules[std::size(kRules) - 1];
}
