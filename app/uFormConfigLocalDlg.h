#pragma once

#include "uFormBaseDlg.h"

#include <functional>

class TExCheckBox;
class TExEdit;
class TExPageControl;
class TExPassEdit;

// Edits the settings of this computer: general options and the e-mail server.
class TFormConfigLocalDlg : public TFormBaseOkCancelDlg
{
    Q_OBJECT
public:
    explicit TFormConfigLocalDlg(QWidget *parent = nullptr);

    TExPageControl *PageControl() const { return m_pageControl; }
    QWidget *tabGeral() const { return m_tabGeral; }
    QWidget *tabEmail() const { return m_tabEmail; }
    TExCheckBox *chkAutoPesquisarCEP() const { return m_chkAutoPesquisarCEP; }
    TExCheckBox *chkVerificarNovosArquivosQiv() const { return m_chkVerificarNovosArquivosQiv; }
    TExCheckBox *chkOrdenarDadosGrid() const { return m_chkOrdenarDadosGrid; }
    TExEdit *edtSMTPServidor() const { return m_edtSMTPServidor; }
    TExEdit *edtSMTPPorta() const { return m_edtSMTPPorta; }
    TExCheckBox *chkSMTPAutenticar() const { return m_chkSMTPAutenticar; }
    TExEdit *edtSMTPUsuario() const { return m_edtSMTPUsuario; }
    TExPassEdit *edtSMTPSenha() const { return m_edtSMTPSenha; }
    TExCheckBox *chkSMTPUsarTLS() const { return m_chkSMTPUsarTLS; }
    TExEdit *edtSMTPCopiaPara() const { return m_edtSMTPCopiaPara; }

    // Called as the check box of the received-files check is clicked, before the window
    // is confirmed, with its new state: the main window switches its timer.
    std::function<void(bool ligado)> OnVerificarNovosArquivos;

    void AtualizarControles() override;

protected:
    void FormCloseQuery() override;

private:
    void CriarGeral();
    void CriarEmail();
    struct TValores;
    void Carregar();
    TValores LerValores();
    void Gravar(const TValores &valores);
    void chkVerificarNovosArquivosQivClick();

    TExPageControl *m_pageControl;
    QWidget *m_tabGeral = nullptr;
    QWidget *m_tabEmail = nullptr;
    TExCheckBox *m_chkAutoPesquisarCEP = nullptr;
    TExCheckBox *m_chkVerificarNovosArquivosQiv = nullptr;
    TExCheckBox *m_chkOrdenarDadosGrid = nullptr;
    TExEdit *m_edtSMTPServidor = nullptr;
    TExEdit *m_edtSMTPPorta = nullptr;
    TExCheckBox *m_chkSMTPAutenticar = nullptr;
    TExEdit *m_edtSMTPUsuario = nullptr;
    TExPassEdit *m_edtSMTPSenha = nullptr;
    TExCheckBox *m_chkSMTPUsarTLS = nullptr;
    TExEdit *m_edtSMTPCopiaPara = nullptr;
};

// Shows the window modally on the general page (0) or the e-mail page (1); true
// when it closed with OK. aoVerificarNovosArquivos becomes the window's
// OnVerificarNovosArquivos.
bool ExecutarConfigLocal(int pagina, std::function<void(bool ligado)> aoVerificarNovosArquivos = {});
