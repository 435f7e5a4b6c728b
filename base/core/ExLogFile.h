#pragma once

#include <QObject>
#include <QString>

// Appends time-stamped entries to a text file. An entry names its source (the path
// of object names from the outermost parent down) and a log that cannot be written
// never stops the program unless the caller asks for the error.
class TExLogFile : public QObject
{
    Q_OBJECT
public:
    explicit TExLogFile(QObject *owner = nullptr);

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName) { m_fileName = fileName; }

    void WriteLog(const QObject *sender, const QString &message, bool raiseError = false);
    void WriteLogMsg(const QString &message, bool raiseError = false);

    static void WriteFileLog(const QObject *sender, const QString &fileName, const QString &message,
                             bool raiseError = false);
    static void WriteFileMsg(const QString &fileName, const QString &message, bool raiseError = false);

    // "DM.Database" for a component named Database owned by DM; the class name
    // stands for an object without a name.
    static QString SenderPath(const QObject *sender);

    // The lines of one entry as written, without the line breaks.
    static QStringList FormatEntry(const QString &timeStamp, const QString &text);

private:
    QString m_fileName;
};
