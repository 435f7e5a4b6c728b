/*
 * Records what the X server shows from a connection of its own: the constructor opens the display,
 * requires XKB and DAMAGE, selects bell events and root substructure changes, and watches the
 * top-level windows already there. Nothing is read until Until (and For and Drawn through it)
 * calls Take, which passes each queued event to Note; Note updates the XWindowSeen list, the bell
 * moments and the mark count. Watch gives each window structure and property events and a damage
 * object, so its first paint after a map sets Drawn. Open, Screenshot and Report read the state
 * when called.
 */
#include "XScreen.h"

#include <QImage>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <poll.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

namespace {

// A window may go between the event that named it and the request that asks about it:
// such errors are expected, and the answer is simply empty.
int IgnoreError(Display *, XErrorEvent *)
{
    // Returning 0 lets the program go on after a protocol error instead of Xlib's default handler
    // ending the process.
    return 0;
}

// Both Mark and the constructor intern this same name, so the atom Note compares against is the
// one other connections set.
constexpr const char *kMarkAtom = "ZELPAR_TESTE_X_MARCA";

} // namespace

bool TitleIs(const QString &shown, const QString &title)
{
    // "Pedido — anything" matches the title "Pedido", while "Pedidos" does not, because the space
    // and dash must follow the title straight away.
    return shown == title || shown.startsWith(title + QStringLiteral(" \u2014 "));
}

bool XWindowSeen::Titled(const QString &title) const
{
    return TitleIs(Title, title);
}

// Keeps every Xlib type out of XScreen.h, which only declares TX.
struct XScreen::TX
{
    Display *Dpy = nullptr;
    Window Root = 0;
    Window Own = 0;  // the window the other connections mark
    int DamageEvent = 0;
    int XkbEvent = 0;
    Atom NetWmName = 0, Utf8 = 0, ClientList = 0, Mark = 0;
    // The zero of Now, taken when the XScreen builds its TX.
    std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();

    // Reads _NET_WM_NAME as UTF8_STRING; when that gives nothing (no property, another type, or
    // empty), falls back to WM_NAME through XFetchName, read as Latin-1. A window with neither
    // gives an empty title.
    QString Title(Window w) const
    {
        QString title;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        // The length is in 32-bit units, so at most 4096 bytes are read; with format 8, count is
        // the byte count.
        if (XGetWindowProperty(Dpy, w, NetWmName, 0, 1024, False, Utf8, &type, &format, &count, &after, &data) ==
                Success &&
            data && type == Utf8)
            title = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
        // Data can come back even when the type did not match, so it is freed whenever present.
        if (data)
            XFree(data);
        if (title.isEmpty()) {
            char *name = nullptr;
            if (XFetchName(Dpy, w, &name) && name)
                title = QString::fromLatin1(name);
            if (name)
                XFree(name);
        }
        return title;
    }
};

XScreen::XScreen(const QString &display) : m_name(display), m_x(std::make_unique<TX>())
{
    // Xlib's error handler is process-wide, so this covers every Xlib connection of the process.
    XSetErrorHandler(IgnoreError);
    TX &x = *m_x;
    x.Dpy = XOpenDisplay(display.toLatin1().constData());
    if (!x.Dpy)
        throw std::runtime_error("no X display " + display.toStdString());
    x.Root = DefaultRootWindow(x.Dpy);
    x.NetWmName = XInternAtom(x.Dpy, "_NET_WM_NAME", False);
    x.Utf8 = XInternAtom(x.Dpy, "UTF8_STRING", False);
    x.ClientList = XInternAtom(x.Dpy, "_NET_CLIENT_LIST", False);
    x.Mark = XInternAtom(x.Dpy, kMarkAtom, False);

    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    // Besides checking for XKB, this yields the event base that Note compares e.type with.
    if (!XkbQueryExtension(x.Dpy, &opcode, &x.XkbEvent, &error, &major, &minor))
        throw std::runtime_error("no XKB on " + display.toStdString());
    XkbSelectEvents(x.Dpy, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    // A key held down repeats as an X server does unless told otherwise: after 660 ms, 25
    // times a second.
    XAutoRepeatOn(x.Dpy);
    XkbSetAutoRepeatRate(x.Dpy, XkbUseCoreKbd, 660, 40);
    int damageError = 0;
    // DamageEvent is the extension's event base; Note adds XDamageNotify to it.
    if (!XDamageQueryExtension(x.Dpy, &x.DamageEvent, &damageError))
        throw std::runtime_error("no DAMAGE on " + display.toStdString());

    // A 1×1 window off the screen, never mapped, used only to receive the mark property; the tree
    // query and CreateNotify both skip it.
    x.Own = XCreateSimpleWindow(x.Dpy, x.Root, -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(x.Dpy, x.Own, PropertyChangeMask);
    // SubstructureNotify on the root brings a CreateNotify for each new top-level window.
    // Selecting before the query means a window created meanwhile shows up in both; Note's Find
    // check keeps it from being watched twice.
    XSelectInput(x.Dpy, x.Root, SubstructureNotifyMask | PropertyChangeMask);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x.Dpy, x.Root, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (children[i] != x.Own && XGetWindowAttributes(x.Dpy, children[i], &a))
                Watch(children[i], a.override_redirect);
        }
    }
    if (children)
        XFree(children);
    // The selects and damage objects reach the server before the constructor returns, so events
    // from then on are reported.
    XSync(x.Dpy, False);
}

XScreen::~XScreen()
{
    XCloseDisplay(m_x->Dpy);
}

qint64 XScreen::Now() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_x->Start)
        .count();
}

// The damage handle is not kept: Note uses the one carried in each event.
void XScreen::Watch(unsigned long window, bool popup)
{
    TX &x = *m_x;
    XSelectInput(x.Dpy, window, StructureNotifyMask | PropertyChangeMask);
    // With ReportNonEmpty the server sends one event when damage goes from empty to non-empty;
    // Note subtracts it each time, which re-arms the report.
    XDamageCreate(x.Dpy, window, XDamageReportNonEmpty);
    XWindowSeen seen;
    seen.Id = window;
    seen.Popup = popup;
    seen.Title = x.Title(window);
    // It may have mapped before it was watched.
    XWindowAttributes a{};
    if (XGetWindowAttributes(x.Dpy, window, &a) && a.map_state == IsViewable) {
        seen.Mapped = Now();
        seen.Showings << seen.Mapped;
    }
    // Entries are never removed: a destroyed window stays with Gone set.
    m_seen << seen;
}

XWindowSeen *XScreen::Find(unsigned long id)
{
    for (XWindowSeen &w : m_seen)
        if (w.Id == id)
            return &w;
    return nullptr;
}

void XScreen::Note(const void *raw)
{
    TX &x = *m_x;
    const XEvent &e = *static_cast<const XEvent *>(raw);
    const qint64 now = Now();
    // Extension event numbers are a base plus an offset known only at run time, so they are tested
    // before the switch.
    if (e.type == x.DamageEvent + XDamageNotify) {
        const auto &d = reinterpret_cast<const XDamageNotifyEvent &>(e);
        XDamageSubtract(x.Dpy, d.damage, None, None);
        // Drawn is set only for the first paint of a window shown and not gone since: mapped at
        // 1200, painted at 1250 and 1300, Drawn stays 1250.
        if (XWindowSeen *w = Find(d.drawable); w && w->Mapped >= 0 && w->Gone < 0 && w->Drawn < 0)
            w->Drawn = now;
        return;
    }
    // Every XKB event has this one type; xkb_type tells the bell apart.
    if (e.type == x.XkbEvent) {
        if (reinterpret_cast<const XkbEvent &>(e).any.xkb_type == XkbBellNotify)
            m_bells << now;
        return;
    }
    switch (e.type) {
    case CreateNotify:
        if (e.xcreatewindow.parent == x.Root && e.xcreatewindow.window != x.Own && !Find(e.xcreatewindow.window))
            Watch(e.xcreatewindow.window, e.xcreatewindow.override_redirect);
        break;
    case MapNotify:
        // A map counts only when the window was never shown or is gone since; Drawn and Gone are
        // reset so Drawn waits for the paint after this showing.
        if (XWindowSeen *w = Find(e.xmap.window); w && (w->Mapped < 0 || w->Gone >= 0)) {
            w->Mapped = now;
            w->Drawn = w->Gone = -1;
            w->Showings << now;
            w->Title = x.Title(w->Id);
        }
        break;
    // Unmap and destroy both end a showing; only the first of them after a map sets Gone.
    case UnmapNotify:
    case DestroyNotify:
        if (XWindowSeen *w = Find(e.type == UnmapNotify ? e.xunmap.window : e.xdestroywindow.window);
            w && w->Mapped >= 0 && w->Gone < 0)
            w->Gone = now;
        break;
    case PropertyNotify:
        if (e.xproperty.window == x.Own && e.xproperty.atom == x.Mark)
            ++m_marks;
        else if (e.xproperty.atom == x.NetWmName || e.xproperty.atom == XA_WM_NAME)
            if (XWindowSeen *w = Find(e.xproperty.window))
                w->Title = x.Title(w->Id);
        break;
    default: break;
    }
}

// XPending flushes the output and reads what has arrived without blocking, so Take returns once
// the queue is empty.
void XScreen::Take()
{
    while (XPending(m_x->Dpy) > 0) {
        XEvent e;
        XNextEvent(m_x->Dpy, &e);
        Note(&e);
    }
}

// Done is checked after each drain and before the bound, so a condition already true returns true
// even with boundMs 0. Each wait lasts at most 20 ms and ends sooner when the server sends
// something.
bool XScreen::Until(const std::function<bool()> &done, qint64 boundMs)
{
    const qint64 end = Now() + boundMs;
    for (;;) {
        Take();
        if (done())
            return true;
        const qint64 left = end - Now();
        if (left <= 0)
            return false;
        pollfd fd{ConnectionNumber(m_x->Dpy), POLLIN, 0};
        poll(&fd, 1, int(std::min<qint64>(left, 20)));
    }
}

void XScreen::For(qint64 ms)
{
    // Done never holds, so this always waits the full time.
    Until([] { return false; }, ms);
}

// The first match in watch order, not showing order; a copy is returned, so later events do not
// change it.
std::optional<XWindowSeen> XScreen::Drawn(const std::function<bool(const XWindowSeen &)> &match, qint64 since,
                                          qint64 boundMs)
{
    std::optional<XWindowSeen> found;
    Until(
        [&] {
            for (const XWindowSeen &w : m_seen)
                if (w.Mapped >= since && w.Drawn >= 0 && match(w)) {
                    found = w;
                    return true;
                }
            return false;
        },
        boundMs);
    return found;
}

std::optional<XWindowSeen> XScreen::Drawn(const QString &title, qint64 since, qint64 boundMs)
{
    return Drawn([&title](const XWindowSeen &w) { return w.Titled(title); }, since, boundMs);
}

// Reads _NET_CLIENT_LIST, at most 1024 windows; the list is empty when the property is absent.
QStringList XScreen::Open()
{
    Take();
    TX &x = *m_x;
    QStringList titles;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(x.Dpy, x.Root, x.ClientList, 0, 1024, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        // With format 32, Xlib returns C longs, hence unsigned long.
        const auto *windows = reinterpret_cast<const unsigned long *>(data);
        for (unsigned long i = 0; i < count; ++i)
            titles << x.Title(windows[i]);
    }
    if (data)
        XFree(data);
    return titles;
}

// The server handles one connection's requests in order, so the PropertyNotify that raises Marks
// comes after every earlier request from that connection. Replace mode still makes a notify each
// time, whatever the value.
void XScreen::Mark(void *connection) const
{
    auto *dpy = static_cast<Display *>(connection);
    const Atom mark = XInternAtom(dpy, kMarkAtom, False);
    const unsigned long value = 1;
    XChangeProperty(dpy, m_x->Own, mark, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&value), 1);
    XFlush(dpy);
}

bool XScreen::Screenshot(const QString &path)
{
    TX &x = *m_x;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(x.Dpy, x.Root, &a))
        return false;
    XImage *image = XGetImage(x.Dpy, x.Root, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    // The copy is taken before XDestroyImage frees the pixels the wrapping QImage points to.
    const QImage shot = QImage(reinterpret_cast<const uchar *>(image->data), a.width, a.height,
                               image->bytes_per_line, QImage::Format_RGB32)
                            .copy();
    XDestroyImage(image);
    return shot.save(path, "PNG");
}

QString XScreen::Report() const
{
    QStringList lines;
    for (const XWindowSeen &w : m_seen) {
        // Drawn and Gone print -1 when they did not happen; with no bells the last line's list is
        // empty.
        if (w.Showings.isEmpty() || (w.Title.isEmpty() && !w.Popup))
            continue;  // never shown, or a frame of the window manager's
        QStringList shown;
        for (const qint64 at : w.Showings)
            shown << QString::number(at);
        lines << QStringLiteral("%1 \"%2\" shown at %3 ms, drawn %4, gone %5")
                     .arg(w.Popup ? QStringLiteral("popup") : QStringLiteral("window"), w.Title,
                          shown.join(QLatin1Char(',')))
                     .arg(w.Drawn)
                     .arg(w.Gone);
    }
    QStringList bells;
    for (const qint64 at : m_bells)
        bells << QString::number(at);
    lines << QStringLiteral("bells at %1 ms").arg(bells.join(QLatin1Char(',')));
    return lines.join(QLatin1Char('\n'));
}
