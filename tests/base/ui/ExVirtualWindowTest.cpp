/*
 * A TExVirtualWindow whose text is set can be reached as a local socket server under that text.
 * Bytes written to the socket reach OnMessage, and once the window is destroyed Exists no longer
 * finds the name.
 */
#include "ExVirtualWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <gtest/gtest.h>

TEST(ExVirtualWindow, CanBeFoundByItsTextWhileItExistsAndReceivesMessages)
{
    // The process id in the name keeps test runs that happen at the same time off each other's
    // server.
    const QString name = QStringLiteral("ZelparTeste_%1").arg(QCoreApplication::applicationPid());
    QByteArray received;
    {
        TExVirtualWindow marker;
        marker.OnMessage = [&](QObject *, QByteArray &message, bool &handled) {
            received += message;
            handled = true;
        };
        marker.SetText(name);
        EXPECT_EQ(marker.Text(), name);

        QLocalSocket socket;
        socket.connectToServer(name);
        ASSERT_TRUE(socket.waitForConnected(20000));
        socket.write("ola");
        socket.flush();
        QElapsedTimer timer;
        timer.start();
        // Delivery to OnMessage takes the event loop, so events are pumped until something arrives
        // or 20 s pass.
        while (received.isEmpty() && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(received, "ola");
    // The window was destroyed when the inner block ended, so its name is gone.
    EXPECT_FALSE(TExVirtualWindow::Exists(name));
}
