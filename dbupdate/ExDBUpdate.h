#pragma once

#include "ExDBUpdateItems.h"
#include "ExDatabase.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QDialog;
class TExWaitDlg;

// Makes the window that asks before an update. The window is a widget of the
// control kit, above this library: the program installs it at start-up.
using TExDBUpdateConfirmFactory = std::function<std::unique_ptr<QDialog>(const QString &caption)>;
// Installs the factory and returns the previous one.
TExDBUpdateConfirmFactory ExSetDBUpdateConfirmFactory(TExDBUpdateConfirmFactory factory);

using TExDBUpdateReadVersionEvent = std::function<void(QObject *sender, int &version)>;
using TExDBUpdateWriteVersionEvent = std::function<void(QObject *sender, int oldVersion, int newVersion)>;
using TExDBUpdateScriptEvent = std::function<void(QObject *sender, QString &script)>;

// Brings a database's schema up to the newest version of an update file: asks the
// user once, then applies each newer item in version order, each in its own
// transaction together with the write of its version number, so a version is
// stored exactly when its script has been committed. The engine side (connection,
// transaction, in-use check, statements) is left to a descendant.
class TExDBUpdate : public QObject
{
    Q_OBJECT
public:
    explicit TExDBUpdate(QObject *owner = nullptr);
    ~TExDBUpdate() override;

    TExDBUpdateItems &Items() { return m_items; }

    QString AppKey() const { return m_appKey; }
    void SetAppKey(const QString &v) { m_appKey = v; }
    // Its first character separates the statements of a script.
    QString Delimiter() const { return m_delimiter; }
    void SetDelimiter(const QString &v) { m_delimiter = v; }
    bool ShowWarningDBUOld() const { return m_showWarningDBUOld; }
    void SetShowWarningDBUOld(bool v) { m_showWarningDBUOld = v; }

    // Set by Execute when the file's last version is below the database's.
    bool ProgramOutdated() const { return m_programOutdated; }
    // The wait window; exists only while Execute applies items.
    TExWaitDlg *WaitDlg() const { return m_waitDlg.get(); }

    TNotifyEvent BeforeUpdate;
    TNotifyEvent AfterUpdate;
    TExDBUpdateReadVersionEvent OnReadVersion;    // required
    TExDBUpdateWriteVersionEvent OnWriteVersion;  // required
    TExDBUpdateScriptEvent OnExecuteScript;       // may change or empty the script

    // Applies the items newer than the database's version and returns how many were
    // applied; the user's "no" raises the silent abort.
    int Execute();
    // Up to ten attempts of Disconnect and Connect, a second apart; the tenth
    // failure passes its error on.
    void Reconnect();

    static QString ConfirmCaption();

protected:
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    // Ends the transaction when one is active; harmless otherwise.
    virtual void Rollback() = 0;
    // Returns only when no other connection uses the database; the user's Cancel
    // raises the silent abort. Called before each item's transaction starts.
    virtual void CheckDatabaseInUse() = 0;
    virtual void RunScript(const QString &script) = 0;

    // Logged where the descendant keeps its log (an error that must not hide another).
    virtual void LogError(const QString &) {}

    [[noreturn]] void RaiseNotConfigured(const QString &property) const;

private:
    // Rollback on the way out of a failed unit: its own error is only logged, so the
    // error that ended the unit is the one that passes on.
    void RollbackLogged() noexcept;
    int ReadVersion();
    bool ConfirmUpdate();
    void ShowProgress(qint64 elapsedMs);
    void ApplyCurrentItem(int oldVersion, int &count);

    TExDBUpdateItems m_items;
    QString m_appKey;
    QString m_delimiter = QStringLiteral(";");
    bool m_showWarningDBUOld = true;
    bool m_programOutdated = false;
    std::unique_ptr<TExWaitDlg> m_waitDlg;
};
