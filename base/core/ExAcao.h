#pragma once

#include <QtGlobal>

class QEvent;

// The user's actions as the application delivers them. An event the event loop hands
// over from outside any other begins an action, and so does each key, click, wheel
// turn or close that a nested loop (a modal window, a wait) hands over. Work that must
// ask the database something before it decides, but not before each decision of one
// action, asks once per action: the number of the action under way, or 0 while no
// event is being delivered (code run straight from main or from a test), where every
// decision asks.
qint64 ExAcaoAtual();

// Marks the delivery of an event for as long as it lives (the application's notify).
class TExEntregaEvento
{
public:
    explicit TExEntregaEvento(const QEvent *event);
    ~TExEntregaEvento();
    TExEntregaEvento(const TExEntregaEvento &) = delete;
    TExEntregaEvento &operator=(const TExEntregaEvento &) = delete;
};
