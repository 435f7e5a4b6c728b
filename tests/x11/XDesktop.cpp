#include "XDesktop.h"

#include "WaitFor.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Whether a window manager runs on the display: it names its own window on the root.
bool WindowManagerUp(const QByteArray &display)
{
    Display *dpy = XOpenDisplay(display.constData());
    if (!dpy)
        return false;
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const bool up = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type, &format,
                                       &count, &after, &data) == Success &&
                    count == 1;
    if (data)
        XFree(data);
    XCloseDisplay(dpy);
    return up;
}

void End(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

// The display goes with the executable's last case.
class DesktopEnd : public ::testing::Environment
{
public:
    void TearDown() override { XDesktop::Get().Stop(); }
};

[[maybe_unused]] ::testing::Environment *const g_end = ::testing::AddGlobalTestEnvironment(new DesktopEnd);

} // namespace

XDesktop &XDesktop::Get()
{
    static XDesktop desktop;
    if (desktop.m_display.isEmpty() && desktop.m_failure.isEmpty())
        desktop.Start();
    return desktop;
}

XDesktop::XDesktop() = default;

XDesktop::~XDesktop()
{
    Stop();
}

void XDesktop::Start()
{
    // Xvfb writes the number of the display it found free on the descriptor given. It
    // must not reset as its last client goes (the probe below, a case's program): a
    // client that connects meanwhile is dropped, which a loaded machine makes likely.
    m_xvfb.setProgram(QStringLiteral("Xvfb"));
    m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-noreset")});
    m_xvfb.setStandardErrorFile(QProcess::nullDevice());
    m_xvfb.start();
    QByteArray number;
    while (!number.contains('\n') && m_xvfb.waitForReadyRead(30000))
        number += m_xvfb.readAllStandardOutput();
    if (!number.contains('\n')) {
        m_failure = QStringLiteral("Xvfb gave no display number: ") + m_xvfb.errorString();
        End(m_xvfb);
        return;
    }
    const QString display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
    m_openbox.setProcessEnvironment(env);
    m_openbox.setStandardOutputFile(QProcess::nullDevice());
    m_openbox.setStandardErrorFile(QProcess::nullDevice());
    m_openbox.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_openbox.waitForStarted(30000) ||
        !WaitFor([&] { return WindowManagerUp(display.toLatin1()); }, std::chrono::seconds(30))) {
        m_failure = QStringLiteral("openbox did not start on ") + display;
        Stop();
        return;
    }
    m_display = display;
}

void XDesktop::Stop()
{
    End(m_openbox);
    End(m_xvfb);
}
