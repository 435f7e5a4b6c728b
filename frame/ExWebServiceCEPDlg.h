#pragma once

#include "ExWebServiceCEP.h"
#include "uFormBase.h"

class QPushButton;
class TExEdit;

// "Buscar endereço": the user types a CEP, asks the postal-code service and confirms
// the street, district, city and state it found. The caller fills WebService's
// Params before Execute.
class TExWebServiceCEPDlg : public TFormBase
{
    Q_OBJECT
public:
    explicit TExWebServiceCEPDlg(QWidget *parent = nullptr);

    // True when closed with OK.
    bool Execute();

    // The digits of the CEP edit; writing formats the value as a CEP.
    QString CEP() const;
    void SetCEP(const QString &value);
    QString Logradouro() const;
    QString Bairro() const;
    QString Localidade() const;
    QString UF() const;
    TExWebServiceCEP &WebService() { return m_webService; }

    TExEdit *edtCEP() const { return m_edtCEP; }
    TExEdit *edtLogradouro() const { return m_edtLogradouro; }
    TExEdit *edtBairro() const { return m_edtBairro; }
    TExEdit *edtLocalidade() const { return m_edtLocalidade; }
    TExEdit *edtUF() const { return m_edtUF; }
    QPushButton *btnPesquisar() const { return m_btnPesquisar; }
    QPushButton *btnOk() const { return m_btnOk; }
    QPushButton *btnCancel() const { return m_btnCancel; }

    // Looks the typed CEP up and shows what the service found.
    void Pesquisar();
    void AtualizarControles() override;

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TExEdit *NovoEdit(const QString &caption, int x, int top, int width, bool readOnly);
    void LimparResultado();

    TExWebServiceCEP m_webService;
    TExEdit *m_edtCEP;
    TExEdit *m_edtLogradouro;
    TExEdit *m_edtBairro;
    TExEdit *m_edtLocalidade;
    TExEdit *m_edtUF;
    QPushButton *m_btnPesquisar;
    QPushButton *m_btnOk;
    QPushButton *m_btnCancel;
};
