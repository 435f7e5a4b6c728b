#pragma once

#include <QString>
#include <QStringList>
#include <random>

class XScreen;

// A person at the keyboard, through the XTEST extension on a connection of its own. The
// keys are planned on the screen's clock, then sent at once, each with the delay the X
// server waits before taking it: the server keeps their times, not the test's thread, so
// that a loaded machine does not move them. A key held down is pressed and released later:
// meanwhile the X server repeats it as it does a real key. Each key goes in the log with
// its time from the moment it was timed from (a window or box drawn).
class XKeyboard
{
public:
    explicit XKeyboard(XScreen &screen);
    ~XKeyboard();
    XKeyboard(const XKeyboard &) = delete;
    XKeyboard &operator=(const XKeyboard &) = delete;

    // The next key comes Ms after Moment (on the screen's clock), named What in the log.
    XKeyboard &At(qint64 moment, int ms, const QString &what);
    // The next key comes Ms after the last one (after now when none is planned).
    XKeyboard &Pause(int ms);
    // Characters at a typist's pace, 60 to 110 ms apart: '\t' Tab, '\n' Enter, '\x1b'
    // Esc; no capitals (the program's fields are upper-case themselves).
    XKeyboard &Type(const QString &text);
    // One key by its X name ("Delete", "Return"), with the modifiers held around it
    // ("Control_L").
    XKeyboard &Key(const QString &key, const QStringList &modifiers = {});
    // The key pressed and let go Ms later.
    XKeyboard &Hold(const QString &key, int ms);
    // Sends what is planned; the screen waits at most BoundMs more than the keys take for
    // the X server to have taken them all. False when it did not.
    bool Send(qint64 boundMs = 30000);

    QString Log() const { return m_log.join(QLatin1Char('\n')); }
    // How late the test's thread sent the keys, at worst (ms): a key due already when sent
    // went that much after its time.
    qint64 Late() const { return m_late; }

private:
    struct TPlanned
    {
        qint64 At;
        unsigned int Code;
        bool Press;
    };
    void Plan(qint64 at, const QString &key, bool press);
    // Where the next key comes when no pause or moment says otherwise.
    qint64 Next();

    XScreen &m_screen;
    void *m_dpy;
    QList<TPlanned> m_planned;
    qint64 m_last = -1;    // the last press planned
    qint64 m_next = -1;    // the next press, when a pause or a moment set it
    qint64 m_anchor = 0;   // the moment the log counts from
    QString m_anchorName;
    QStringList m_log;
    int m_sent = 0;
    qint64 m_late = 0;
    std::mt19937 m_random{79};  // the same pace on every run
};
