#pragma once

#include "ExDatabaseLaz.h"

#include <QStringList>

// The texts a connection asks the engine to prepare while the recorder lives, as the
// connection reports them to its log (which the recorder turns on meanwhile).
class PrepareRecorder
{
public:
    explicit PrepareRecorder(TExDatabaseLaz &db)
        : m_db(db), m_logActive(db.LogActive()), m_logEvents(db.LogEvents()), m_onLog(db.Connection().OnLog)
    {
        db.Connection().OnLog = [this](TDBEventType type, const QString &message) {
            if (type == detPrepare)
                m_texts << message;
            if (m_onLog)
                m_onLog(type, message);
        };
        db.SetLogEvents(m_logEvents | detPrepare);
        db.SetLogActive(true);
    }
    ~PrepareRecorder()
    {
        m_db.SetLogActive(m_logActive);
        m_db.SetLogEvents(m_logEvents);
        m_db.Connection().OnLog = m_onLog;
    }
    PrepareRecorder(const PrepareRecorder &) = delete;
    PrepareRecorder &operator=(const PrepareRecorder &) = delete;

    QStringList Texts() const { return m_texts; }
    int Count(const QString &sql) const { return int(m_texts.count(sql)); }
    void Clear() { m_texts.clear(); }

private:
    TExDatabaseLaz &m_db;
    bool m_logActive;
    TDBEventTypes m_logEvents;
    TDBLogNotifyEvent m_onLog;
    QStringList m_texts;
};
