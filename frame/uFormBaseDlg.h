#pragma once

#include "ExButtons.h"
#include "uFormBase.h"

class TExBevel;
class TPainelRodape;
class QWidget;

// A dialog: its controls above a line and a 55-pixel button bar; centred when shown.
class TFormBaseDlg : public TFormBase
{
    Q_OBJECT
public:
    explicit TFormBaseDlg(QWidget *parent = nullptr);

    // The area that holds the dialog's own controls.
    QWidget *Cliente() const { return m_cliente; }
    TExBevel *bevRodape() const { return m_bevRodape; }
    TPainelRodape *pnlRodape() const { return m_pnlRodape; }
    // Adds a button at the right end of the bar; a result of -1 leaves the click to the
    // window.
    TExBitBtn *AdicionarBotao(const QString &caption, TBitBtnKind kind, int result);
    // Puts a button at the left end of the bar.
    void AdicionarBotaoEsquerda(QPushButton *button);
    // A dialog of one size: the client area as given, the bar under it.
    void FixarTamanhoCliente(int largura, int altura);

protected:
    void FormShow() override;

private:
    QWidget *m_cliente;
    TExBevel *m_bevRodape;
    TPainelRodape *m_pnlRodape;
};

// A dialog with OK (the default button).
class TFormBaseOkDlg : public TFormBaseDlg
{
    Q_OBJECT
public:
    explicit TFormBaseOkDlg(QWidget *parent = nullptr);
    TExBitBtn *btnOk() const { return m_btnOk; }

private:
    TExBitBtn *m_btnOk;
};

// A dialog with OK and Cancel.
class TFormBaseOkCancelDlg : public TFormBaseOkDlg
{
    Q_OBJECT
public:
    explicit TFormBaseOkCancelDlg(QWidget *parent = nullptr);
    TExBitBtn *btnCancel() const { return m_btnCancel; }

private:
    TExBitBtn *m_btnCancel;
};
