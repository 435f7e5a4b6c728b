#pragma once

#include "uFormBaseDlg.h"

#include <QStringList>

class TExComboEdit;
class TExEdit;
class TExMemo;
struct TDadosEmail;

// "Enviar e-mail": one message through this computer's SMTP settings, sent when the
// user presses OK; the window stays open with its contents when anything fails.
class TFormEnviarEmailDlg : public TFormBaseOkCancelDlg
{
    Q_OBJECT
public:
    // Opens with the last copy-to addresses and subject and the last message sent.
    explicit TFormEnviarEmailDlg(QWidget *parent = nullptr);

    TExEdit *edtPara() const { return m_edtPara; }
    TExEdit *edtCopiaPara() const { return m_edtCopiaPara; }
    TExEdit *edtAssunto() const { return m_edtAssunto; }
    TExComboEdit *edtAnexo() const { return m_edtAnexo; }
    TExMemo *mmoMsg() const { return m_mmoMsg; }

    // The recipients the server refused in the send that closed the window.
    const QStringList &Recusados() const { return m_recusados; }

protected:
    // With OK: the checks in order, the sending behind a wait window, and then the
    // remembered copy-to addresses, subject and message.
    void FormCloseQuery() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Posicionar();
    void Verificar();
    void Lembrar(const TDadosEmail &dados);
    void btnAnexoClick();

    TExEdit *m_edtPara;
    TExEdit *m_edtCopiaPara;
    TExEdit *m_edtAssunto;
    TExComboEdit *m_edtAnexo;
    TExMemo *m_mmoMsg;
    QStringList m_recusados;
    int m_alturaCliente = 0;  // as designed: the message keeps its distance from the bar
};

// Each first checks the e-mail settings (ending silently, after offering them, when
// there are none), then shows the window modally and says so when the message went.
void EnviarEmail();
void EnviarEmailPara(const QString &para);
void EnviarEmailAnexo(const QString &para, const QString &assunto, const QString &anexo);
