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
    // Shows each box as the program does, and answers it as a person answers what
    // they see: with Key, pressed on the box through the window system once the box
    // is on screen. KeysTaken holds, box by box, every key the box took.
    void AnswerShownBoxesWithKey(Qt::Key key) { m_key = key; }
    // Before that key, as soon as each box shows, Keys come on it as a barcode scanner
    // sends them (all at once, '\n' as Enter); the person's key comes a while later.
    void ScanOnShownBoxes(const QString &keys) { m_scan = keys; }
    // The person takes this long to read each box before the key.
    void ReadShownBoxesFor(int ms) { m_reading = ms; }
    const QList<QList<int>> &KeysTaken() const { return m_keysTaken; }

private:
    int ShowAndAnswer(TExMessageBoxRequest &request);

    QList<TExMessageBoxRequest> m_requests;
    QList<int> m_answers;
    int m_default;
    bool m_runPosted = false;
    Qt::Key m_key = Qt::Key_unknown;
    QString m_scan;
    int m_reading = 0;
    QList<QList<int>> m_keysTaken;
    TExMessageBoxFunc m_previous;
};
