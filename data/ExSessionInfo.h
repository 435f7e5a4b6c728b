#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

using TExSessionGetValueEvent = std::function<void(QObject *Sender, const QString &Name, QString &Value)>;

// The one store of named session values of the program ("Name=Value" lines), read
// by the {Session.Name} placeholders of field defaults.
class TExSession : public QObject
{
    Q_OBJECT
public:
    // Raises "Não é permitido mais que um TExSession por aplicação." when one exists.
    TExSession();
    ~TExSession() override;

    QStringList &Values() { return m_values; }
    // The value of the line named name (empty when absent), then OnGetValue.
    QString GetValue(const QString &name);

    TExSessionGetValueEvent OnGetValue;

private:
    QStringList m_values;
};

// The instance, made on first use.
TExSession *Session();
