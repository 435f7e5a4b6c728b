/*
 * The local settings dialog, with a page of general check boxes and a page for the SMTP server.
 * The constructor builds both pages, then Carregar fills them from ConfigLocal. On a close with
 * OK, FormCloseQuery has LerValores read and check every value into a TValores before Gravar
 * writes any of them, so a refused port or address leaves the stored settings untouched. After
 * that, the data module writes its backup configuration. Clicking one of two check boxes calls
 * OnVerificarNovosArquivos at once, before the window is confirmed.
 */
#include "uFormConfigLocalDlg.h"

#include "ExCheckBox.h"
#include "ExDialogs.h"
#include "ExEdit.h"
#include "ExPageControl.h"
#include "ExPassEdit.h"
#include "ExValidate.h"
#include "uConfigLocal.h"
#include "uDM.h"

#include <QGroupBox>
#include <functional>
#include <QVBoxLayout>

namespace {

// Returns the widget it is given, so naming fits inside an initializer list or an expression.
template <typename T> T *Nomeado(T *widget, const char *nome)
{
    widget->setObjectName(QString::fromLatin1(nome));
    return widget;
}

// A check box at (left, top), as wide as its text.
TExCheckBox *NovaCaixa(QWidget *parent, const char *nome, const QString &caption, int left, int top)
{
    auto *check = Nomeado(new TExCheckBox(caption, parent), nome);
    check->move(left, top);
    // adjustSize after the text is set makes the box as wide as its caption.
    check->adjustSize();
    return check;
}

// An edit with its caption above it.
template <typename T> T *NovoCampo(QWidget *parent, const char *nome, const QString &caption, const QRect &area)
{
    auto *edit = Nomeado(new T(parent), nome);
    edit->SetLabelPos(poTopLeft);
    edit->SetLabelCaption(caption);
    // Only the height from the size hint is used; callers pass 0 as the area's height.
    edit->setGeometry(area.left(), area.top(), area.width(), edit->sizeHint().height());
    return edit;
}

} // namespace

TFormConfigLocalDlg::TFormConfigLocalDlg(QWidget *parent)
    : TFormBaseOkCancelDlg(parent), m_pageControl(Nomeado(new TExPageControl(Cliente()), "PageControl"))
{
    setObjectName(QStringLiteral("FormConfigLocalDlg"));
    setWindowTitle(QStringLiteral("Configurações locais"));
    auto *layout = new QVBoxLayout(Cliente());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_pageControl);
    CriarGeral();
    CriarEmail();
    // The constructor starts on the general page; ExecutarConfigLocal may switch the page
    // afterwards.
    m_pageControl->SetActivePage(m_tabGeral);
    FixarTamanhoCliente(440, 300);
    FormCreate();
    // Values load last, and Carregar ends with AtualizarControles, so the account fields start
    // enabled according to the loaded box.
    Carregar();
}

void TFormConfigLocalDlg::CriarGeral()
{
    m_tabGeral = Nomeado(new QWidget, "tabGeral");
    m_pageControl->addTab(m_tabGeral, QStringLiteral("Geral"));
    m_chkAutoPesquisarCEP =
        NovaCaixa(m_tabGeral, "chkAutoPesquisarCEP",
                  QStringLiteral("Pesquisar endereço automaticamente após a digitação do CEP"), 12, 16);
    m_chkVerificarNovosArquivosQiv =
        NovaCaixa(m_tabGeral, "chkVerificarNovosArquivosQiv",
                  QStringLiteral("Verificar novos arquivos recebidos do Qiv automaticamente"), 12, 44);
    m_chkOrdenarDadosGrid = NovaCaixa(m_tabGeral, "chkOrdenarDadosGrid",
                                      QStringLiteral("Ordenar dados ao clicar no cabeçalho de uma coluna"), 12, 72);
    for (TExCheckBox *check : {m_chkVerificarNovosArquivosQiv, m_chkOrdenarDadosGrid})
        connect(check, &QCheckBox::clicked, this, [this] { chkVerificarNovosArquivosQivClick(); });
}

void TFormConfigLocalDlg::CriarEmail()
{
    m_tabEmail = Nomeado(new QWidget, "tabEmail");
    m_pageControl->addTab(m_tabEmail, QStringLiteral("E-mail"));
    auto *grupo = new QGroupBox(QStringLiteral(" SMTP "), m_tabEmail);
    grupo->setGeometry(8, 8, 404, 178);
    m_edtSMTPServidor = NovoCampo<TExEdit>(grupo, "edtSMTPServidor", QStringLiteral("Servidor"), {12, 42, 290, 0});
    m_edtSMTPPorta = NovoCampo<TExEdit>(grupo, "edtSMTPPorta", QStringLiteral("Porta"), {312, 42, 80, 0});
    m_edtSMTPPorta->SetDataType(dtInteger);  // also right-aligned
    m_chkSMTPAutenticar =
        NovaCaixa(grupo, "chkSMTPAutenticar", QStringLiteral("Meu servidor requer autenticação"), 12, 72);
    m_edtSMTPUsuario = NovoCampo<TExEdit>(grupo, "edtSMTPUsuario", QStringLiteral("Nome da conta"), {12, 118, 230, 0});
    m_edtSMTPSenha = NovoCampo<TExPassEdit>(grupo, "edtSMTPSenha", QStringLiteral("Senha"), {252, 118, 140, 0});
    // toggled, unlike clicked, also fires when Carregar sets the box, so the account fields follow
    // it both ways.
    connect(m_chkSMTPAutenticar, &QCheckBox::toggled, this, [this] { AtualizarControles(); });
    m_chkSMTPUsarTLS = NovaCaixa(grupo, "chkSMTPUsarTLS", QStringLiteral("Conexão segura com SSL/TLS"), 12, 148);
    m_edtSMTPCopiaPara = NovoCampo<TExEdit>(m_tabEmail, "edtSMTPCopiaPara",
                                            QStringLiteral("E-mail para receber cópia das mensagens enviadas"),
                                            {8, 214, 404, 0});
    m_edtSMTPCopiaPara->setToolTip(
        QStringLiteral("Informe um ou mais endereços de e-mail separados por ponto-e-vírgula."));
}

void TFormConfigLocalDlg::Carregar()
{
    const TConfigLocal &c = *ConfigLocal();
    m_chkAutoPesquisarCEP->setChecked(c.AutoPesquisarCEP());
    m_chkVerificarNovosArquivosQiv->setChecked(c.VerificarNovosArquivosQiv());
    m_chkOrdenarDadosGrid->setChecked(c.OrdenarDadosGrid());
    m_edtSMTPServidor->setText(c.SMTPServidor());
    m_edtSMTPPorta->SetAsInteger(c.SMTPPorta());
    m_chkSMTPAutenticar->setChecked(c.SMTPAutenticar());
    m_edtSMTPUsuario->setText(c.SMTPUsuario());
    m_edtSMTPSenha->SetAsString(c.SMTPSenha());
    m_chkSMTPUsarTLS->setChecked(c.SMTPUsarTLS());
    m_edtSMTPCopiaPara->setText(c.SMTPCopiaPara());
    AtualizarControles();
}

// The window's values, read and checked all before the first one is written.
struct TFormConfigLocalDlg::TValores
{
    bool AutoPesquisarCEP, VerificarNovosArquivosQiv, OrdenarDadosGrid;
    QString SMTPServidor;
    int SMTPPorta;
    bool SMTPAutenticar;
    QString SMTPUsuario, SMTPSenha;
    bool SMTPUsarTLS;
    QString SMTPCopiaPara;
};

TFormConfigLocalDlg::TValores TFormConfigLocalDlg::LerValores()
{
    // A refused value shows its page with its edit focused, and stops the close.
    const auto naPaginaEmail = [this](QWidget *edit, const std::function<void()> &verificar) {
        try {
            verificar();
        } catch (...) {
            m_pageControl->SetActivePage(m_tabEmail);
            SafeSetFocus(edit);
            // Rethrows the same exception after moving focus, so LerValores ends and Gravar never
            // runs for that close.
            throw;
        }
    };
    // The braces zero the bools and the port, so no member holds an indeterminate value.
    TValores v{};
    v.AutoPesquisarCEP = m_chkAutoPesquisarCEP->isChecked();
    v.VerificarNovosArquivosQiv = m_chkVerificarNovosArquivosQiv->isChecked();
    v.OrdenarDadosGrid = m_chkOrdenarDadosGrid->isChecked();
    v.SMTPServidor = m_edtSMTPServidor->text();
    naPaginaEmail(m_edtSMTPPorta, [&] {
        // Validate runs before AsInteger, so refused text throws inside naPaginaEmail and the
        // e-mail page comes forward.
        m_edtSMTPPorta->Validate();
        v.SMTPPorta = m_edtSMTPPorta->AsInteger();
    });
    v.SMTPAutenticar = m_chkSMTPAutenticar->isChecked();
    v.SMTPUsuario = m_edtSMTPUsuario->text();
    v.SMTPSenha = m_edtSMTPSenha->AsString();
    v.SMTPUsarTLS = m_chkSMTPUsarTLS->isChecked();
    naPaginaEmail(m_edtSMTPCopiaPara, [&] {
        m_edtSMTPCopiaPara->Validate();
        (void)CheckEmailList(m_edtSMTPCopiaPara->text(), QLatin1Char(';'));
        v.SMTPCopiaPara = m_edtSMTPCopiaPara->text();
    });
    return v;
}

void TFormConfigLocalDlg::Gravar(const TValores &v)
{
    TConfigLocal &c = *ConfigLocal();
    c.SetAutoPesquisarCEP(v.AutoPesquisarCEP);
    c.SetVerificarNovosArquivosQiv(v.VerificarNovosArquivosQiv);
    c.SetOrdenarDadosGrid(v.OrdenarDadosGrid);
    c.SetSMTPServidor(v.SMTPServidor);
    c.SetSMTPPorta(v.SMTPPorta);
    c.SetSMTPAutenticar(v.SMTPAutenticar);
    c.SetSMTPUsuario(v.SMTPUsuario);
    c.SetSMTPSenha(v.SMTPSenha);
    c.SetSMTPUsarTLS(v.SMTPUsarTLS);
    c.SetSMTPCopiaPara(v.SMTPCopiaPara);
}

void TFormConfigLocalDlg::AtualizarControles()
{
    // The base class's own updates run first.
    TFormBaseOkCancelDlg::AtualizarControles();
    // The account and its password are sent only to a server that asks for them; what
    // they hold stays, for when the box is ticked again.
    const bool autenticar = m_chkSMTPAutenticar->isChecked();
    m_edtSMTPUsuario->setEnabled(autenticar);
    m_edtSMTPSenha->setEnabled(autenticar);
}

void TFormConfigLocalDlg::chkVerificarNovosArquivosQivClick()
{
    // An empty function is skipped, so a window opened without a callback just keeps the box state
    // until OK.
    if (OnVerificarNovosArquivos)
        OnVerificarNovosArquivos(m_chkVerificarNovosArquivosQiv->isChecked());
}

void TFormConfigLocalDlg::FormCloseQuery()
{
    TFormBaseOkCancelDlg::FormCloseQuery();
    // Closing by Cancel or any result other than OK writes nothing.
    if (ResultadoFechamento() != mrOk)
        return;
    // Every value is read and checked before the first write, so a refusal leaves ConfigLocal as
    // it was.
    Gravar(LerValores());
    // Backup settings are written only when the data module exists.
    if (DM)
        DM->GravarConfigBackup();
}

bool ExecutarConfigLocal(int pagina, std::function<void(bool ligado)> aoVerificarNovosArquivos)
{
    TFormConfigLocalDlg form;
    form.OnVerificarNovosArquivos = std::move(aoVerificarNovosArquivos);
    // Any page number other than 1 opens the general page.
    form.PageControl()->SetActivePage(pagina == 1 ? form.tabEmail() : form.tabGeral());
    // The form lives on the stack and is destroyed when this returns, after its values are
    // written.
    return form.ExecutarModal() == mrOk;
}
