#pragma once

#include "ExCustomFindDlg.h"

#include <memory>

class TExDatabase;
class TExDataSet;

// The record search that runs its SELECT through a data set of its own on a
// database connection.
class TExFindDlg : public TExCustomFindDlg
{
    Q_OBJECT
public:
    explicit TExFindDlg(QObject *owner = nullptr);
    ~TExFindDlg() override;

    TExDatabase *Database() const;
    void SetDatabase(TExDatabase *database);

protected:
    TDataSet *GetDataSet() const override;
    // Closes the data set, gives it the statement and opens it, its controls
    // held still meanwhile (and released after an error too).
    void OpenSQL(const QString &sql) override;

private:
    std::unique_ptr<TExDataSet> m_dataSet;
};
