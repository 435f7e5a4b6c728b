#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The tier's own X display: Xvfb on a display number it finds free, with openbox as the
// window manager (it gives the focus to a window as it maps, as a desktop does). Started
// by the first case of a test executable that asks for it, ended as the executable ends.
class XDesktop
{
public:
    // Started on first use; Failure says why when it could not be.
    static XDesktop &Get();
    ~XDesktop();
    XDesktop(const XDesktop &) = delete;
    XDesktop &operator=(const XDesktop &) = delete;

    QString Display() const { return m_display; }  // ":N"
    QString Failure() const { return m_failure; }
    void Stop();

private:
    XDesktop();
    void Start();

    QTemporaryDir m_home;  // openbox's settings folder, apart from the user's
    QProcess m_xvfb;
    QProcess m_openbox;
    QString m_display;
    QString m_failure;
};
