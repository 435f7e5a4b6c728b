#pragma once

#include "uFormBaseDlg.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

// Edits the settings of this computer: general options and the e-mail server.
class TFormConfigLocalDlg : public TFormBaseOkCancelDlg
{
    Q_OBJECT
public:
    explicit TFormConfigLocalDlg(QWidget *parent = nullptr);

    QTabWidget *PageControl() const { return m_pageControl; }
    QWidget *tabGeral() const { return m_tabGeral; }
    QWidget *tabEmail() const { return m_tabEmail; }
    QCheckBox *chkAutoPesquisarCEP() const { return m_chkAutoPesquisarCEP; }
    QCheckBox *chkVerificarNovosArquivosQiv() const { return m_chkVerificarNovosArquivosQiv; }
    QCheckBox *chkOrdenarDadosGrid() const { return m_chkOrdenarDadosGrid; }
    QLineEdit *edtSMTPServidor() const { return m_edtSMTPServidor; }
    QSpinBox *edtSMTPPorta() const { return m_edtSMTPPorta; }
    QCheckBox *chkSMTPAutenticar() const { return m_chkSMTPAutenticar; }
    QLineEdit *edtSMTPUsuario() const { return m_edtSMTPUsuario; }
    QLineEdit *edtSMTPSenha() const { return m_edtSMTPSenha; }
    QCheckBox *chkSMTPUsarTLS() const { return m_chkSMTPUsarTLS; }
    QLineEdit *edtSMTPCopiaPara() const { return m_edtSMTPCopiaPara; }

protected:
    void FormCloseQuery() override;

private:
    QWidget *CriarGeral();
    QWidget *CriarEmail();
    void Carregar();
    void Gravar();
    void chkVerificarNovosArquivosQivClick();

    QTabWidget *m_pageControl;
    QWidget *m_tabGeral = nullptr;
    QWidget *m_tabEmail = nullptr;
    QCheckBox *m_chkAutoPesquisarCEP = nullptr;
    QCheckBox *m_chkVerificarNovosArquivosQiv = nullptr;
    QCheckBox *m_chkOrdenarDadosGrid = nullptr;
    QLineEdit *m_edtSMTPServidor = nullptr;
    QSpinBox *m_edtSMTPPorta = nullptr;
    QCheckBox *m_chkSMTPAutenticar = nullptr;
    QLineEdit *m_edtSMTPUsuario = nullptr;
    QLineEdit *m_edtSMTPSenha = nullptr;
    QCheckBox *m_chkSMTPUsarTLS = nullptr;
    QLineEdit *m_edtSMTPCopiaPara = nullptr;
};

// Shows the window modally on the general page (0) or the e-mail page (1); true
// when it closed with OK.
bool ExecutarConfigLocal(int pagina);
