/*
 * Declares the period dialog. Its properties are set before Execute and read after it; Execute
 * returns true on OK, with the dates and null flags updated.
 */
#pragma once

#include <QDate>
#include <QObject>

class TExEdit;
class TExCheckedDialog;

// Asks for a period: a start and an end date, built at each Execute.
class TExDateRangeDlg : public QObject
{
    Q_OBJECT
public:
    explicit TExDateRangeDlg(QObject *owner = nullptr);

    bool AcceptNull() const { return m_acceptNull; }
    // When false, the OK check refuses a blank edit.
    void SetAcceptNull(bool v) { m_acceptNull = v; }
    QDate FromDate() const { return m_from; }
    void SetFromDate(const QDate &v) { m_from = v; }
    bool FromIsNull() const { return m_fromIsNull; }
    void SetFromIsNull(bool v) { m_fromIsNull = v; }
    QDate ToDate() const { return m_to; }
    void SetToDate(const QDate &v) { m_to = v; }
    bool ToIsNull() const { return m_toIsNull; }
    void SetToIsNull(bool v) { m_toIsNull = v; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &v) { m_title = v; }

    // The date edits with their captions, while Execute runs.
    TExEdit *FromEdit() const { return m_fromEdit; }
    TExEdit *ToEdit() const { return m_toEdit; }

    bool Execute();
    static bool ExecuteRangeTitle(const QString &title, QDate &from, QDate &to);
    // Asks with the default title.
    static bool ExecuteRange(QDate &from, QDate &to) { return ExecuteRangeTitle(QString(), from, to); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_acceptNull = false;
    QDate m_from, m_to;
    // Both start null, so a dialog opened without dates shows two empty edits.
    bool m_fromIsNull = true, m_toIsNull = true;
    QString m_title = QStringLiteral("Período");
    TExEdit *m_fromEdit = nullptr;
    TExEdit *m_toEdit = nullptr;
};
