#pragma once

#include <QString>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <thread>
#include <utility>
#include <vector>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

// A person or a barcode scanner at the keyboard, as the window system reports them: on
// a thread of its own, so that the program takes the keys while they come; each key
// pressed and released at the moment it is typed, with that moment as its time, to the
// window that has the focus when it is taken from the queue (as X11 hands keys over),
// or to a window given. The times are the typist's own: what the program can tell from
// them is the same however loaded the machine is.
class Typist
{
public:
    enum TPace {
        // A fast typist working from a paper list without looking up: 40 to 90 ms from
        // key to key, one press in six 10 to 30 ms after the last (key roll-over), never
        // a pause. The same gaps on every run.
        ptTypist,
        // A barcode scanner: 3 ms from key to key.
        ptScanner,
        // A person copying a code from a label the scanner could not read, key by key:
        // 150 to 300 ms from key to key.
        ptLabel,
    };

    explicit Typist(QWindow *window = nullptr) : m_window([window] { return window; }) {}
    // The keys go to the window Window names as each is sent (none: the one that has the
    // focus), as a window manager moves the focus among windows.
    explicit Typist(std::function<QWindow *()> window) : m_window(std::move(window)) {}
    ~Typist() { Join(); }
    Typist(const Typist &) = delete;
    Typist &operator=(const Typist &) = delete;

    // Runs Script on the typist's thread, from now.
    void Start(std::function<void(Typist &)> script)
    {
        m_t0 = std::chrono::steady_clock::now();
        m_stamp0 = QWindowSystemInterfacePrivate::eventTime.elapsed();
        m_thread = std::thread([this, script = std::move(script)] {
            script(*this);
            m_done = true;
        });
    }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Done() const { return m_done; }
    // How many keys it has pressed.
    int Presses() const { return m_presses; }

    // On the typist's thread. Keys at Pace ('\t' Tab, '\n' Enter, '\x1b' Esc), the first one a gap
    // of that pace after the key before.
    void Type(const QString &keys, TPace pace)
    {
        for (const QChar c : keys)
            Key(c, pace);
        Flush(m_at + kHold);
    }
    // The next key comes this long after the last one (or after the moment CatchUp took).
    void Pause(int ms)
    {
        m_at += ms;
        m_paused = true;
    }
    // The key pressed at the typist's pace and held down for Ms: the window system repeats
    // it after a delay, as X11 reports a held key (a release and a press at the same
    // moment), then it is released. Qt marks a pair as a repeat only when it finds the
    // press queued already as it takes the release, which it often does not: every other
    // pair comes unmarked, the first one among them.
    void Hold(QChar c, int ms)
    {
        Flush(m_at + kHold);
        m_at += m_typed && !m_paused ? Gap(ptTypist) : 0;
        m_typed = true;
        m_paused = false;
        const auto [key, text] = KeyOf(c);
        Send({m_at, QEvent::KeyPress, key, text});
        bool marked = true;
        for (qint64 at = m_at + kRepeatDelay; at < m_at + ms; at += kRepeatEvery) {
            marked = !marked;
            Send({at, QEvent::KeyRelease, key, text, marked});
            Send({at, QEvent::KeyPress, key, text, marked});
        }
        m_at += ms;
        Send({m_at, QEvent::KeyRelease, key, text});
        m_lastKey = key;
    }
    // The letters again and again at the typist's pace, until Stop (asked before each
    // key) says so.
    void TypeUntil(const std::function<bool()> &stop, const QString &letters)
    {
        for (qsizetype i = 0; !stop(); ++i)
            Key(letters.at(i % letters.size()), ptTypist);
        Flush(m_at + kHold);
    }
    // Waits until Ready says so (a box has shown), then goes on from that moment.
    void WaitUntil(const std::function<bool()> &ready)
    {
        while (!ready())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        CatchUp();
    }
    // Now, rather than the last key, is what the next gap or pause counts from.
    void CatchUp()
    {
        m_at = std::max<qint64>(
            m_at, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_t0).count());
    }

private:
    static constexpr qint64 kHold = 35;  // from a typist's press to its release
    // A key held down repeats after this long, then at this pace.
    static constexpr qint64 kRepeatDelay = 500;
    static constexpr qint64 kRepeatEvery = 33;

    struct TEvent
    {
        qint64 At;
        QEvent::Type Type;
        int Key;
        QString Text;
        bool Repeat = false;
    };

    qint64 Gap(TPace pace)
    {
        if (pace == ptScanner)
            return 3;
        if (pace == ptLabel)
            return std::uniform_int_distribution<int>(150, 300)(m_random);
        std::uniform_int_distribution<int> sixth(0, 5), rollOver(10, 30), normal(40, 90);
        return sixth(m_random) == 0 ? rollOver(m_random) : normal(m_random);
    }

    // The key a character is typed with, and the text it gives.
    static std::pair<int, QString> KeyOf(QChar c)
    {
        if (c == QLatin1Char('\t'))
            return {Qt::Key_Tab, QString(c)};
        if (c == QLatin1Char('\n'))
            return {Qt::Key_Return, QStringLiteral("\r")};
        if (c == QChar(0x1b))
            return {Qt::Key_Escape, QString(c)};
        return {c.toUpper().unicode(), QString(c)};
    }

    void Key(QChar c, TPace pace)
    {
        m_at += m_typed && !m_paused ? Gap(pace) : 0;
        m_typed = true;
        m_paused = false;
        const auto [key, text] = KeyOf(c);
        // The same key is released before it is pressed again.
        for (TEvent &e : m_releases)
            if (e.Key == key && e.At >= m_at)
                e.At = m_at - 1;
        std::stable_sort(m_releases.begin(), m_releases.end(),
                         [](const TEvent &a, const TEvent &b) { return a.At < b.At; });
        Flush(m_at);
        // A scanner types a digit again within the millisecond it released it: as X11
        // reports a key held down, the window system marks the press a repeat.
        Send({m_at, QEvent::KeyPress, key, text, pace == ptScanner && key == m_lastKey});
        m_lastKey = key;
        m_releases.push_back({m_at + (pace == ptScanner ? 0 : kHold), QEvent::KeyRelease, key, text});
        if (pace == ptScanner)
            Flush(m_at);
    }

    // Sends the releases due by At, in their order.
    void Flush(qint64 at)
    {
        while (!m_releases.empty() && m_releases.front().At <= at) {
            Send(m_releases.front());
            m_releases.erase(m_releases.begin());
        }
    }

    void Send(const TEvent &e)
    {
        std::this_thread::sleep_until(m_t0 + std::chrono::milliseconds(e.At));
        using Interface = QWindowSystemInterface;
        if (e.Type == QEvent::KeyPress)
            ++m_presses;
        Interface::handleKeyEvent<Interface::AsynchronousDelivery>(m_window(), ulong(m_stamp0 + e.At), e.Type, e.Key,
                                                                   Qt::NoModifier, e.Text, e.Repeat);
    }

    std::function<QWindow *()> m_window;  // none: the one that has the focus
    std::thread m_thread;
    std::atomic<bool> m_done = false;
    std::atomic<int> m_presses = 0;
    std::chrono::steady_clock::time_point m_t0;
    qint64 m_stamp0 = 0;
    qint64 m_at = 0;  // ms after the start: when the next event goes
    bool m_typed = false;
    bool m_paused = false;
    int m_lastKey = 0;
    std::vector<TEvent> m_releases;
    std::mt19937 m_random{68};
};
