#pragma once

#include "DbTypes.h"

#include <QKeyEvent>
#include <QString>
#include <memory>

// The case an edit forces on typed text (the values StrChangeCase takes): the one
// enumeration the metadata also uses.
using TExCharCase = TEditCharCase;

QString ExApplyCharCase(TExCharCase charCase, const QString &text);
// The key event with its text in the case asked for, nothing when it needs no change.
std::unique_ptr<QKeyEvent> ExCaseKeyEvent(TExCharCase charCase, const QKeyEvent &e);

// Passes the key to Handle (the widget's own key handling) with its text in CharCase.
template <typename Handle> void ExHandleKeyInCase(TExCharCase charCase, QKeyEvent *e, Handle &&handle)
{
    if (const std::unique_ptr<QKeyEvent> cased = ExCaseKeyEvent(charCase, *e)) {
        handle(cased.get());
        e->setAccepted(cased->isAccepted());
    } else {
        handle(e);
    }
}
