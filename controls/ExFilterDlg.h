#pragma once

#include "ExFilterField.h"
#include "ExFilterSQL.h"

#include <QObject>

// The lists' "Filtro personalizado": a filter box in a small modal window. Each
// Execute starts from one empty row; OK leaves the box's condition in Filter.
class TExFilterDlg : public QObject
{
    Q_OBJECT
public:
    explicit TExFilterDlg(QObject *parent = nullptr);

    TExFilterDriver Driver() const { return m_driver; }
    void SetDriver(TExFilterDriver v) { m_driver = v; }
    TExFilterFields &Fields() { return m_fields; }
    QString Filter() const { return m_filter; }
    void SetFilter(const QString &v) { m_filter = v; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &v) { m_title = v; }

    // True when closed with OK. A value that cannot be read keeps the window open.
    bool Execute();

private:
    TExFilterDriver m_driver = fdAnsiSQL;
    TExFilterFields m_fields;
    QString m_filter;
    QString m_title = QStringLiteral("Filtro");
};
