/*
 * Declares TExDataSetDlg, a QObject that holds the settings of a message window with a data grid.
 * Plain get/set pairs store these settings until Execute reads them to build and run the window.
 * The widget members exist only while Execute runs.
 */
#pragma once

#include "ExDBGrid.h"
#include "ExDialogTypes.h"

#include <QObject>
#include <QPixmap>

class QLabel;
class QPushButton;
class TDataSet;
class TExCheckedDialog;

// A message box that also shows the records of a data set in a read-only grid,
// to let the user pick a record or to show related rows.
class TExDataSetDlg : public QObject
{
    Q_OBJECT
public:
    explicit TExDataSetDlg(QObject *owner = nullptr);

    QString Title() const { return m_title; }
    void SetTitle(const QString &v) { m_title = v; }
    QString Msg() const { return m_msg; }
    void SetMsg(const QString &v) { m_msg = v; }
    int Width() const { return m_width; }
    void SetWidth(int v) { m_width = v; }
    int Height() const { return m_height; }
    void SetHeight(int v) { m_height = v; }
    TMsgDlgType DlgType() const { return m_dlgType; }
    void SetDlgType(TMsgDlgType v) { m_dlgType = v; }
    TMsgDlgButtons Buttons() const { return m_buttons; }
    void SetButtons(TMsgDlgButtons v) { m_buttons = v; }
    TMsgDlgBtn DefaultButton() const { return m_defaultButton; }
    void SetDefaultButton(TMsgDlgBtn v) { m_defaultButton = v; }
    QPixmap Picture() const { return m_picture; }
    void SetPicture(const QPixmap &v) { m_picture = v; }
    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *v) { m_dataSet = v; }
    TExDBGridCommands Commands() const { return m_commands; }
    void SetCommands(TExDBGridCommands v) { m_commands = v; }

    // Handed to the grid as they stand when Execute runs.
    TExDBGridGetColorEvent OnGetColor;
    TExDBGridDrawCellEvent OnDrawColumnCell;
    // Called from the form's close query with the result the window closes with, after Esc has
    // been mapped.
    std::function<void(int Result)> OnCloseQuery;

    // The window while Execute runs.
    TExCheckedDialog *Form() const { return m_form; }
    // The modal result of the button pressed.
    int Execute();

private:
    void Layout();

    QString m_title, m_msg;
    // A width below 1 makes Execute size the window to the grid's required width instead.
    int m_width = 400, m_height = 300;
    TMsgDlgType m_dlgType = mtWarning;
    // By default the buttons are OK and Cancel, with OK as the default.
    TMsgDlgButtons m_buttons = mbOK | mbCancel;
    TMsgDlgBtn m_defaultButton = mbOK;
    QPixmap m_picture;
    TDataSet *m_dataSet = nullptr;
    // Every grid command is offered unless narrowed.
    TExDBGridCommands m_commands = TExDBGridCommands::All(kExDBGridCommandCount);

    // These are non-null only during Execute, and Layout relies on them.
    TExCheckedDialog *m_form = nullptr;
    QLabel *m_image = nullptr;
    QLabel *m_label = nullptr;
    TExDBGrid *m_grid = nullptr;
    QList<QPushButton *> m_buttonList;
    // Set once per Execute before the first Layout.
    bool m_gridHadFreeWidth = false;
};
