#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Asks once before a schema update: a warning icon, a red warning to update every
// computer first, the explanation, and Yes/No with No focused. Yes closes with
// mrYes, No with mrNo.
class TExDBUpdateConfirmDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TExDBUpdateConfirmDlg(const QString &caption, QWidget *parent = nullptr);

    QLabel *Icon() const { return m_icon; }
    QLabel *Warning() const { return m_warning; }
    QLabel *Message() const { return m_message; }
    QPushButton *YesButton() const { return m_yes; }
    QPushButton *NoButton() const { return m_no; }

private:
    QLabel *m_icon;
    QLabel *m_warning;
    QLabel *m_message;
    QPushButton *m_yes;
    QPushButton *m_no;
};

// Makes the update runner ask through this window.
void ExInstallDBUpdateConfirmDlg();
