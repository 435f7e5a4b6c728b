#pragma once

#include "ProgramOnX.h"
#include "TestDatabase.h"
#include "XKeyboard.h"
#include "XScreen.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A case of the real-X tier: the tier's display, its screen and keyboard, and the built
// program on a fresh copy of the fixture, driven as a person drives it. Every wait has a
// bound; one that passes throws, which fails the case. A case that fails leaves in
// x11-falhas/<case>/ of its working folder the screen (as the program was judged, or as it
// was when the case failed), the key log, the windows and bells seen and the program's
// output, and prints where.
class RealX : public ::testing::Test
{
protected:
    static constexpr qint64 kStartBound = 90000;   // the program's start on a loaded machine
    static constexpr qint64 kWindowBound = 30000;  // a window or box to come

    void SetUp() override;
    void TearDown() override;

    // Starts the program with these settings (lines "key=value" of Config/Zelpar.ini and
    // Config/Instalacao.ini) and logs in: the password typed once the login is drawn.
    // Returns the main window, drawn.
    XWindowSeen Start(const QByteArray &local = {}, const QByteArray &instalacao = {});
    // A window of a menu: Alt and the menu's letter, then the item's letter once the menu
    // is drawn. Returns the window titled Title, drawn.
    XWindowSeen Open(const QString &menu, const QString &item, const QString &title);
    // The first window shown since Since that Match takes (titled Title), drawn.
    XWindowSeen Drawn(const std::function<bool(const XWindowSeen &)> &match, qint64 since, const QString &what,
                      qint64 bound = kWindowBound);
    XWindowSeen Drawn(const QString &title, qint64 since);
    // Waits until the window has gone, hidden or destroyed.
    void Gone(const XWindowSeen &window);
    // Sends the keys planned; throws when the X server has not taken them in time.
    void Send();

    // The windows titled Title shown since Since, and the bells rung since then.
    QList<XWindowSeen> Shown(const QString &title, qint64 since) const;
    int Bells(qint64 since) const;

    // Prints what the case saw, for the log of a run.
    void Observed(const QString &what) const;

    // Ends the program, the screen saved first for a failure, and opens its database.
    std::unique_ptr<TExDatabaseLaz> Ended();

    std::unique_ptr<XScreen> screen;
    std::unique_ptr<XKeyboard> keys;
    std::unique_ptr<ProgramOnX> program;

private:
    QTemporaryDir m_shots;
    bool m_judged = false;  // the screen was saved as the program was judged
};
