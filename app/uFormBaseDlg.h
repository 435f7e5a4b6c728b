#pragma once

#include "uFormBase.h"

class QFrame;
class QHBoxLayout;
class QPushButton;
class QWidget;

// A dialog: its controls above a line and a 55-pixel button bar; centred when shown.
class TFormBaseDlg : public TFormBase
{
    Q_OBJECT
public:
    explicit TFormBaseDlg(QWidget *parent = nullptr);

    // The area that holds the dialog's own controls.
    QWidget *Cliente() const { return m_cliente; }
    QFrame *bevRodape() const { return m_bevRodape; }
    QWidget *pnlRodape() const { return m_pnlRodape; }
    // Adds a button at the right end of the bar.
    QPushButton *AdicionarBotao(const QString &caption, TBitBtnKind kind, int result);

protected:
    void FormShow() override;

private:
    QWidget *m_cliente;
    QFrame *m_bevRodape;
    QWidget *m_pnlRodape;
    QHBoxLayout *m_botoes;
};

// A dialog with OK (the default button).
class TFormBaseOkDlg : public TFormBaseDlg
{
    Q_OBJECT
public:
    explicit TFormBaseOkDlg(QWidget *parent = nullptr);
    QPushButton *btnOk() const { return m_btnOk; }

private:
    QPushButton *m_btnOk;
};

// A dialog with OK and Cancel.
class TFormBaseOkCancelDlg : public TFormBaseOkDlg
{
    Q_OBJECT
public:
    explicit TFormBaseOkCancelDlg(QWidget *parent = nullptr);
    QPushButton *btnCancel() const { return m_btnCancel; }

private:
    QPushButton *m_btnCancel;
};
