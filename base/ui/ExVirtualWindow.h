#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

// Marks the running program for other programs: a local server named by Text, which
// they find by that name while it exists. Data a peer sends reaches OnMessage.
class TExVirtualWindow : public QObject
{
    Q_OBJECT
public:
    explicit TExVirtualWindow(QObject *owner = nullptr);
    ~TExVirtualWindow() override;

    QString Text() const { return m_text; }
    void SetText(const QString &text);

    std::function<void(QObject *sender, QByteArray &message, bool &handled)> OnMessage;

    // True when a marker of that name answers.
    static bool Exists(const QString &text);

private:
    void Listen();

    QString m_text;
    QLocalServer *m_server = nullptr;
};
