/*
 * Plans key presses and releases on the screen's clock, then Send hands them all to the X server
 * through XTest, each with its delay. At and Pause set the time of the next key. Without them,
 * Next spaces keys 60 to 110 ms apart at random. Type, Key and Hold add events and move m_last.
 * Send sorts the plan and sends it. It then waits until the screen sees a mark placed after the
 * keys, which shows the server has taken them.
 */
#include "XKeyboard.h"

#include "XScreen.h"

#include <algorithm>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr qint64 kKeyDown = 35;  // a typist's key, from its press to its release

Display *Dpy(void *dpy)
{
    return static_cast<Display *>(dpy);
}

// Any other character is used as its own keysym name, and no Shift is added.
QString KeyName(QChar c)
{
    switch (c.unicode()) {
    case '\t': return QStringLiteral("Tab");
    case '\n': return QStringLiteral("Return");
    case 0x1b: return QStringLiteral("Escape");
    case ' ': return QStringLiteral("space");
    case '-': return QStringLiteral("minus");
    case '.': return QStringLiteral("period");
    case '/': return QStringLiteral("slash");
    default: return QString(c);
    }
}

} // namespace

XKeyboard::XKeyboard(XScreen &screen) : m_screen(screen), m_dpy(nullptr)
{
    m_dpy = XOpenDisplay(screen.Name().toLatin1().constData());
    if (!m_dpy)
        throw std::runtime_error("no X display " + screen.Name().toStdString());
}

XKeyboard::~XKeyboard()
{
    if (m_dpy)
        XCloseDisplay(Dpy(m_dpy));
}

XKeyboard &XKeyboard::At(qint64 moment, int ms, const QString &what)
{
    m_anchor = moment;
    m_anchorName = what;
    m_next = moment + ms;
    return *this;
}

XKeyboard &XKeyboard::Pause(int ms)
{
    // From the last key's time (a Hold's release), or from now when no key was planned.
    m_next = (m_last >= 0 ? m_last : m_screen.Now()) + ms;
    return *this;
}

qint64 XKeyboard::Next()
{
    // A time set by At or Pause serves one key only.
    if (m_next >= 0)
        return std::exchange(m_next, -1);
    if (m_last < 0)
        return m_screen.Now();
    // Both ends are included: a press at 1000 puts the next at 1060 to 1110.
    return m_last + std::uniform_int_distribution<int>(60, 110)(m_random);
}

void XKeyboard::Plan(qint64 at, const QString &key, bool press)
{
    const KeySym sym = XStringToKeysym(key.toLatin1().constData());
    // An unknown name, or a keysym with no key on this keyboard, gives code 0 and throws.
    const unsigned int code = sym == NoSymbol ? 0 : XKeysymToKeycode(Dpy(m_dpy), sym);
    if (code == 0)
        throw std::runtime_error("no key " + key.toStdString());
    m_planned << TPlanned{at, code, press};
    // Times are logged from the anchor, padded to six places: "   900 ms from the question drawn:
    // press Return".
    m_log << QStringLiteral("%1 ms from %2: %3 %4")
                 .arg(at - m_anchor, 6)
                 .arg(m_anchorName.isEmpty() ? QStringLiteral("the start") : m_anchorName,
                      press ? QStringLiteral("press") : QStringLiteral("release"), key);
}

XKeyboard &XKeyboard::Type(const QString &text)
{
    for (const QChar c : text) {
        const qint64 at = Next();
        Plan(at, KeyName(c), true);
        Plan(at + kKeyDown, KeyName(c), false);
        m_last = at;
    }
    return *this;
}

XKeyboard &XKeyboard::Key(const QString &key, const QStringList &modifiers)
{
    const qint64 at = Next();
    for (const QString &m : modifiers)
        Plan(at, m, true);
    // For at = 1000, Control goes down at 1000, Delete at 1040, Delete up at 1075 and Control up
    // at 1095.
    const qint64 down = modifiers.isEmpty() ? at : at + 40;
    Plan(down, key, true);
    Plan(down + kKeyDown, key, false);
    for (const QString &m : modifiers)
        Plan(down + kKeyDown + 20, m, false);
    m_last = down;
    return *this;
}

XKeyboard &XKeyboard::Hold(const QString &key, int ms)
{
    const qint64 at = Next();
    Plan(at, key, true);
    Plan(at + ms, key, false);
    // The next key and Pause count from the release.
    m_last = at + ms;
    return *this;
}

bool XKeyboard::Send(qint64 boundMs)
{
    // Stable, so events planned for the same time keep their planned order.
    std::stable_sort(m_planned.begin(), m_planned.end(),
                     [](const TPlanned &a, const TPlanned &b) { return a.At < b.At; });
    qint64 previous = m_screen.Now();
    // When the first key is already due it goes at once. The lateness is logged, and the keys
    // after it keep their gaps.
    if (!m_planned.isEmpty() && m_planned.first().At < previous) {
        m_late = std::max(m_late, previous - m_planned.first().At);
        m_log << QStringLiteral("(the keys above went %1 ms late)").arg(previous - m_planned.first().At);
    }
    for (const TPlanned &k : std::as_const(m_planned)) {
        // The server waits the delay from the moment it takes the request, after the one
        // before: the keys keep their gaps whatever the test's thread does meanwhile.
        const qint64 delay = std::max<qint64>(0, k.At - previous);
        XTestFakeKeyEvent(Dpy(m_dpy), k.Code, k.Press, static_cast<unsigned long>(delay));
        // An event planned before the one ahead of it goes with no delay and does not move the
        // clock back.
        previous = std::max(previous, k.At);
    }
    m_planned.clear();
    m_screen.Mark(m_dpy);
    const int mark = ++m_sent;
    // The wait lasts until the last key is due plus boundMs.
    return m_screen.Until([&] { return m_screen.Marks() >= mark; }, previous - m_screen.Now() + boundMs);
}
