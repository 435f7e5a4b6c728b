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

private:
    QList<TExMessageBoxRequest> m_requests;
    QList<int> m_answers;
    int m_default;
    TExMessageBoxFunc m_previous;
};
