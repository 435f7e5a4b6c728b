/*
 * Runs the record search's SELECT statements on a data set it creates and owns. The database calls
 * pass straight to that data set, and OpenSQL replaces its statement and reopens it while its
 * controls are disabled.
 */
#include "ExFindDlg.h"

#include "DbDisableControlsGuard.h"
#include "ExDataSet.h"

TExFindDlg::TExFindDlg(QObject *owner) : TExCustomFindDlg(owner), m_dataSet(std::make_unique<TExDataSet>())
{ }

TExFindDlg::~TExFindDlg()
{
    // The window and its grid go before the data set they show.
    FreeForm();
}

TExDatabase *TExFindDlg::Database() const
{
    return m_dataSet->Database();
}

void TExFindDlg::SetDatabase(TExDatabase *database)
{
    m_dataSet->SetDatabase(database);
}

TDataSet *TExFindDlg::GetDataSet() const
{
    return m_dataSet.get();
}

void TExFindDlg::OpenSQL(const QString &sql)
{
    TDisableControlsGuard controls(*m_dataSet);
    m_dataSet->Close();
    m_dataSet->SetSelectSQL(sql);
    m_dataSet->Open();
    controls.Enable();
}
