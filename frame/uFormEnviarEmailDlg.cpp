/*
 * Runs a modal e-mail window whose four edits and memo are placed by hand in the client area.
 * FormCloseQuery acts only on OK: it cleans the addresses and subject, lets Verificar raise on the
 * first bad field so nothing is sent, sends over SMTP behind a wait window, then passes the data
 * to Lembrar to be stored. The three public functions share AbrirEnviarEmail, which presets the
 * form through a callback and reports the outcome, refused recipients included.
 */
#include "uFormEnviarEmailDlg.h"

#include "ExApplication.h"
#include "ExComboEdit.h"
#include "ExDialogs.h"
#include "ExEdit.h"
#include "ExGuard.h"
#include "ExLogFile.h"
#include "ExMemo.h"
#include "ExSysUtil.h"
#include "ExWaitDlg.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uEnviarEmail.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr int kMargem = 15;
constexpr int kLargura = 530;
constexpr int kAltura = 450;
// The memo's designed top and height; Posicionar adds to the height whatever the client area
// gained beyond m_alturaCliente.
constexpr int kTopoMensagem = 210;
constexpr int kAlturaMensagem = 170;

const QString kEmBranco = QStringLiteral("O campo '%1' não pode ficar em branco.");
const QString kDicaEnderecos = QStringLiteral("Informe um ou mais endereços de e-mail separados por ponto-e-vírgula.");

// Creates a T in the given parent, labelled above; T must offer SetLabelPos and SetLabelCaption.
template <typename T> T *Campo(QWidget *parent, const char *nome, const QString &caption)
{
    auto *campo = new T(parent);
    campo->setObjectName(QString::fromLatin1(nome));
    campo->SetLabelPos(poTopLeft);
    campo->SetLabelCaption(caption);
    return campo;
}

} // namespace

TFormEnviarEmailDlg::TFormEnviarEmailDlg(QWidget *parent)
    : TFormBaseOkCancelDlg(parent), m_edtPara(Campo<TExEdit>(Cliente(), "edtPara", QStringLiteral("Para"))),
      m_edtCopiaPara(Campo<TExEdit>(Cliente(), "edtCopiaPara", QStringLiteral("Cópia oculta para"))),
      m_edtAssunto(Campo<TExEdit>(Cliente(), "edtAssunto", QStringLiteral("Assunto"))),
      m_edtAnexo(Campo<TExComboEdit>(Cliente(), "edtAnexo", QStringLiteral("Anexo"))),
      m_mmoMsg(Campo<TExMemo>(Cliente(), "mmoMsg", QStringLiteral("Mensagem")))
{
    setObjectName(QStringLiteral("FormEnviarEmailDlg"));
    setWindowTitle(QStringLiteral("Enviar e-mail"));
    m_edtPara->setToolTip(kDicaEnderecos);
    m_edtCopiaPara->setToolTip(kDicaEnderecos);
    m_edtAnexo->OnButtonClick = [this](QObject *) { ExGuard(this, [this] { btnAnexoClick(); }); };
    // Tab leaves the memo instead of typing a tab, so the keyboard order reaches the buttons.
    m_mmoMsg->setTabChangesFocus(true);
    // The client area as laid out by the template: the given size less the bar under it.
    m_alturaCliente = kAltura - bevRodape()->height() - pnlRodape()->height();
    Cliente()->setMinimumSize(kLargura, m_alturaCliente);
    resize(kLargura, kAltura);
    FormCreate();

    TConfigLocal *config = ConfigLocal();
    m_edtCopiaPara->setText(config->ReadString(QStringLiteral("EmailCopiaPara")));
    m_edtAssunto->setText(config->ReadString(QStringLiteral("EmailAssunto")));
    // The memo opens with the template stored by the last send that Lembrar remembered.
    m_mmoMsg->SetText(LerModeloEmail());
    // Places the controls once now; resizeEvent repeats it for every later size.
    Posicionar();
}

void TFormEnviarEmailDlg::resizeEvent(QResizeEvent *event)
{
    TFormBaseOkCancelDlg::resizeEvent(event);
    Posicionar();
}

// Every edit stretches with the window; the message also grows with its height.
void TFormEnviarEmailDlg::Posicionar()
{
    // Example with a 530-wide client: each field is 500 wide at x = 15, with tops at 30, 75, 120
    // and 165.
    const int largura = Cliente()->width() - 2 * kMargem;
    int topo = 30;
    for (QWidget *campo : {static_cast<QWidget *>(m_edtPara), static_cast<QWidget *>(m_edtCopiaPara),
                           static_cast<QWidget *>(m_edtAssunto), static_cast<QWidget *>(m_edtAnexo)}) {
        campo->setGeometry(kMargem, topo, largura, campo->sizeHint().height());
        topo += 45;
    }
    // A client 100 pixels taller than m_alturaCliente gives the memo 270; shrinking never takes it
    // below 40.
    m_mmoMsg->setGeometry(kMargem, kTopoMensagem, largura,
                          qMax(40, kAlturaMensagem + Cliente()->height() - m_alturaCliente));
}

void TFormEnviarEmailDlg::Verificar()
{
    // Each failure raises, so only the first failing check, from top to bottom, is reported.
    if (SepararEnderecos(m_edtPara->text()).isEmpty())
        RaiseControlErrorFmt(m_edtPara, kEmBranco, m_edtPara->LabelCaption());
    // Both address edits are checked for malformed entries; copy-to may be empty, since only Para
    // must hold an address.
    for (TExEdit *edit : {m_edtPara, m_edtCopiaPara})
        if (const QString invalido = EnderecoInvalido(SepararEnderecos(edit->text())); !invalido.isEmpty())
            RaiseControlErrorFmt(edit, QStringLiteral("Endereço de e-mail inválido: %1"), invalido);
    if (m_edtAssunto->text().trimmed().isEmpty())
        RaiseControlErrorFmt(m_edtAssunto, kEmBranco, m_edtAssunto->LabelCaption());
    const QString anexo = m_edtAnexo->Text();
    // The attachment is optional, but a named one must be an existing file.
    if (!anexo.isEmpty() && !QFileInfo(anexo).isFile())
        RaiseControlError(m_edtAnexo->Editor(), QStringLiteral("Arquivo não encontrado"));
    if (m_mmoMsg->Text().trimmed().isEmpty())
        RaiseControlErrorFmt(m_mmoMsg, kEmBranco, m_mmoMsg->LabelCaption());
}

void TFormEnviarEmailDlg::FormCloseQuery()
{
    // Cancel or any other result closes without checks or sending.
    TFormBaseOkCancelDlg::FormCloseQuery();
    if (ResultadoFechamento() != mrOk)
        return;
    // What is checked is what is sent and remembered: a paste's line breaks go first.
    m_edtPara->setText(LimparEnderecos(m_edtPara->text()));
    m_edtCopiaPara->setText(LimparEnderecos(m_edtCopiaPara->text()));
    m_edtAssunto->setText(LimparAssunto(m_edtAssunto->text()));
    // Raises before anything is sent.
    Verificar();
    const TDadosEmail dados{m_edtPara->text(), m_edtCopiaPara->text(), m_edtAssunto->text(), m_edtAnexo->Text(),
                            m_mmoMsg->Text().trimmed()};
    {
        // The wait window exists only for the send's scope; the callback lets it process events
        // while the SMTP call runs, and the call returns the refused recipients.
        TExWaitDlg espera;
        espera.SetMsg(QStringLiteral("Aguarde enquanto o sistema envia a mensagem..."));
        espera.Show();
        m_recusados = EnviarEmailSMTP(dados, [&espera] { espera.ProcessMessages(); });
    }
    // Reached only when the send returned normally; an exception from it skips remembering.
    Lembrar(dados);
}

// Only a message that went is remembered. The server has taken it by now: the window
// closes and reports it sent whatever happens here, or a second OK would send it again.
void TFormEnviarEmailDlg::Lembrar(const TDadosEmail &dados)
{
    // Each write is tried on its own, so one failing store does not stop the others; a failure is
    // logged to a file under Config instead of reaching the user.
    const auto tentar = [](const std::function<void()> &gravar) {
        try {
            gravar();
        } catch (const std::exception &e) {
            TExLogFile::WriteFileMsg(AppSubDirFile(QStringLiteral("Config"), QStringLiteral("Zelpar.log")),
                                     QStringLiteral("O e-mail foi enviado, mas não foi possível lembrar seus dados.\r") +
                                         ExExceptionMessage(e));
        }
    };
    tentar([&] { ConfigLocal()->WriteString(QStringLiteral("EmailCopiaPara"), dados.CopiaPara); });
    tentar([&] { ConfigLocal()->WriteString(QStringLiteral("EmailAssunto"), dados.Assunto); });
    tentar([&] { GravarModeloEmail(dados.Mensagem); });
}

void TFormEnviarEmailDlg::btnAnexoClick()
{
    // The dialog opens in the folder of the last attachment chosen, else on the desktop.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QFileDialog dialogo(this);
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setNameFilter(QStringLiteral("Todos os arquivos (*)"));
    dialogo.setDirectory(ConfigLocal()->ReadStringDef(QStringLiteral("EmailAnexoDir"), desktop));
    // An attachment already named is preselected.
    if (!m_edtAnexo->Text().isEmpty())
        dialogo.selectFile(m_edtAnexo->Text());
    // A cancel or an empty selection leaves both the edit and the stored folder unchanged.
    if (ExExecModal(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return;
    const QString arquivo = dialogo.selectedFiles().first();
    // The chosen file's folder is stored for the next time.
    ConfigLocal()->WriteString(QStringLiteral("EmailAnexoDir"), QFileInfo(arquivo).absolutePath());
    m_edtAnexo->SetText(arquivo);
}

namespace {

void AbrirEnviarEmail(const std::function<void(TFormEnviarEmailDlg &)> &preencher)
{
    DM->VerificarConfigEmail();
    TFormEnviarEmailDlg form;
    preencher(form);
    // Anything but OK ends without a message; OK comes back only after FormCloseQuery has sent the
    // mail.
    if (form.ExecutarModal() != mrOk)
        return;
    QString texto = QStringLiteral("E-mail enviado com sucesso.");
    // Refused recipients follow the success text, joined by commas.
    if (!form.Recusados().isEmpty())
        texto += QStringLiteral("\r\rNão foi aceito pelo servidor: ") + form.Recusados().join(QStringLiteral(", "));
    ShowInfo(texto);
}

} // namespace

void EnviarEmail()
{
    AbrirEnviarEmail([](TFormEnviarEmailDlg &) {});
}

void EnviarEmailPara(const QString &para)
{
    // Only the recipient is preset; copy-to, subject and message keep their remembered values.
    AbrirEnviarEmail([&](TFormEnviarEmailDlg &form) { form.edtPara()->setText(para); });
}

void EnviarEmailAnexo(const QString &para, const QString &assunto, const QString &anexo)
{
    // The message keeps the remembered template; the other three fields are overwritten.
    AbrirEnviarEmail([&](TFormEnviarEmailDlg &form) {
        form.edtPara()->setText(para);
        form.edtAssunto()->setText(assunto);
        form.edtAnexo()->SetText(anexo);
    });
}
