/*
 * Uses a named local socket both as a marker that a process holds a name and as a channel for
 * messages to that process. SetText replaces the listening server each time the name changes, and
 * Exists tests a name by connecting to it. The bytes read from each client go to OnMessage.
 */
#include "ExVirtualWindow.h"

#include <QLocalServer>
#include <QLocalSocket>

TExVirtualWindow::TExVirtualWindow(QObject *owner) : QObject(owner) {}

TExVirtualWindow::~TExVirtualWindow() = default;

bool TExVirtualWindow::Exists(const QString &text)
{
    // An empty name never exists, and SetText gives it no server.
    if (text.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(text);
    // Blocks for up to 500 ms waiting for a listener.
    return socket.waitForConnected(500);
}

void TExVirtualWindow::SetText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Deleting the old server stops listening on the previous name before a new one is opened.
    delete m_server;
    m_server = nullptr;
    if (!text.isEmpty())
        Listen();
}

void TExVirtualWindow::Listen()
{
    // A socket left by a program that crashed is removed; a live marker of another
    // running instance is left alone.
    if (!Exists(m_text))
        QLocalServer::removeServer(m_text);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_text))
        return;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // Takes every pending connection each time the signal fires.
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // readAll returns whatever bytes have arrived so far, so a message sent in parts
                // can reach OnMessage in pieces.
                QByteArray message = socket->readAll();
                bool handled = false;
                if (OnMessage)
                    OnMessage(this, message, handled);
            });
        }
    });
}
