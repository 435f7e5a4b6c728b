#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// A top-level window as the tier saw it come and go. Times in ms on the screen's clock;
// -1: not (yet).
struct XWindowSeen
{
    unsigned long Id = 0;
    QString Title;       // as its title bar shows it, the program's name after " — "
    bool Popup = false;  // a menu or a tooltip: no window of its own to the window manager
    qint64 Mapped = -1;  // shown, the last time
    qint64 Drawn = -1;   // its content first painted since
    qint64 Gone = -1;    // hidden or destroyed since
    QList<qint64> Showings;  // every time it was shown

    // Whether its title is Title, with or without the program's name after it.
    bool Titled(const QString &title) const;
};

// Whether a title shown is Title, with or without the program's name after it.
bool TitleIs(const QString &shown, const QString &title);

// What the X server shows, seen from a connection of the tier's own: the windows that map
// and when their content is drawn (the DAMAGE extension), the windows the window manager
// holds now, and the X bell, which QApplication::beep() rings (an XKB bell event). Nothing
// runs by itself: the events are taken while the test waits in Until or For.
class XScreen
{
public:
    explicit XScreen(const QString &display);
    ~XScreen();
    XScreen(const XScreen &) = delete;
    XScreen &operator=(const XScreen &) = delete;

    // The display's name, for the other connections.
    QString Name() const { return m_name; }
    // Milliseconds since the screen was opened.
    qint64 Now() const;
    // Takes the server's events until Done says so or BoundMs has passed; true once Done.
    bool Until(const std::function<bool()> &done, qint64 boundMs);
    // Takes the server's events for that long.
    void For(qint64 ms);

    // The first window shown at or after Since (on this clock) that Match takes, once it
    // has been drawn; none when none was within BoundMs.
    std::optional<XWindowSeen> Drawn(const std::function<bool(const XWindowSeen &)> &match, qint64 since,
                                     qint64 boundMs);
    // The same for a window with that title.
    std::optional<XWindowSeen> Drawn(const QString &title, qint64 since, qint64 boundMs);

    const QList<XWindowSeen> &Seen() const { return m_seen; }
    // The titles of the windows the window manager holds now, in its order.
    QStringList Open();
    // The moments the bell rang.
    const QList<qint64> &Bells() const { return m_bells; }
    // How many times another connection marked the screen's own window (Mark), which it
    // does after its requests: the X server has taken them.
    int Marks() const { return m_marks; }
    // Marks the screen's own window from Connection (an Xlib Display of the same server).
    void Mark(void *connection) const;

    // The whole screen as a PNG file; false when it could not be written.
    bool Screenshot(const QString &path);
    // What the tier saw, one window a line.
    QString Report() const;

private:
    struct TX;
    void Take();
    void Note(const void *event);
    XWindowSeen *Find(unsigned long id);
    void Watch(unsigned long window, bool popup);

    QString m_name;
    std::unique_ptr<TX> m_x;
    QList<XWindowSeen> m_seen;
    QList<qint64> m_bells;
    int m_marks = 0;
};
