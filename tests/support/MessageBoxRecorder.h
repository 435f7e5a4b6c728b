#pragma once

#include "ExSeams.h"

#include <QList>
#include <atomic>
#include <functional>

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
    // they see: with Key, pressed on the box through the window system once they have
    // read it (ReadShownBoxesFor) after the box showed and after whatever came on it.
    // KeysTaken holds, box by box, every key the box took.
    void AnswerShownBoxesWithKey(Qt::Key key) { m_key = key; }
    // As each box shows, Keys come on it, Ms after it showed, all at once as a barcode
    // scanner sends them ('\n' as Enter); the person's key comes after them.
    void TypeOnShownBoxes(const QString &keys, int ms)
    {
        m_typed = keys;
        m_typedAfter = ms;
    }
    // A scan that comes once the box has been on screen long enough to be read.
    void ScanOnShownBoxes(const QString &keys) { TypeOnShownBoxes(keys, 600); }
    // The person takes this long to read each box before the key.
    void ReadShownBoxesFor(int ms) { m_reading = ms; }
    // The person looks at a box only once Ready says so (a typist who goes on typing
    // from a paper list without looking up).
    void LookUpWhen(std::function<bool()> ready) { m_ready = std::move(ready); }
    // Called on the GUI thread as each box shows.
    void OnShownBoxes(std::function<void()> shown) { m_shown = std::move(shown); }
    // Shows each box as the program does, for the person at the keyboard (a Typist) to
    // answer: the recorder presses no key of its own.
    void ShowBoxesForTheKeyboard()
    {
        m_key = Qt::Key_Escape;
        m_ready = [] { return false; };
    }
    // How many boxes have shown so far; read from any thread.
    int Shown() const { return m_shownCount; }
    const QList<QList<int>> &KeysTaken() const { return m_keysTaken; }

private:
    int ShowAndAnswer(TExMessageBoxRequest &request);

    QList<TExMessageBoxRequest> m_requests;
    QList<int> m_answers;
    int m_default;
    bool m_runPosted = false;
    Qt::Key m_key = Qt::Key_unknown;
    QString m_typed;
    int m_typedAfter = 0;
    int m_reading = 700;
    std::function<bool()> m_ready;
    std::function<void()> m_shown;
    std::atomic<int> m_shownCount = 0;
    QList<QList<int>> m_keysTaken;
    TExMessageBoxFunc m_previous;
};
