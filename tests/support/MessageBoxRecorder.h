#pragma once

#include "ExSeams.h"

#include <QList>

// Answers every message box while it lives and keeps what was asked.
class MessageBoxRecorder
{
public:
    explicit MessageBoxRecorder(int answer = mrOk);
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    const QList<TExMessageBoxRequest> &Requests() const { return m_requests; }
    // Answers given in turn; the default answer once they run out.
    void QueueAnswers(const QList<int> &answers) { m_answers = answers; }
    // Lets the posted events run while a box is up, as the modal loop of a real box
    // does (queued calls of the widget that showed it among them).
    void RunPostedEventsWhileShown(bool run) { m_runPosted = run; }

private:
    QList<TExMessageBoxRequest> m_requests;
    QList<int> m_answers;
    int m_default;
    bool m_runPosted = false;
    TExMessageBoxFunc m_previous;
};
