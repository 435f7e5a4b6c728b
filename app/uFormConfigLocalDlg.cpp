#include "uFormConfigLocalDlg.h"

#include "ExDialogs.h"
#include "ExValidate.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uFormPrincipal.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

template <typename T> T *Nomeado(T *widget, const char *nome)
{
    widget->setObjectName(QString::fromLatin1(nome));
    return widget;
}

} // namespace

TFormConfigLocalDlg::TFormConfigLocalDlg(QWidget *parent)
    : TFormBaseOkCancelDlg(parent), m_pageControl(Nomeado(new QTabWidget(Cliente()), "PageControl"))
{
    setObjectName(QStringLiteral("FormConfigLocalDlg"));
    setWindowTitle(QStringLiteral("Configurações locais"));
    auto *layout = new QVBoxLayout(Cliente());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_pageControl);
    m_tabGeral = CriarGeral();
    m_tabEmail = CriarEmail();
    m_pageControl->addTab(m_tabGeral, QStringLiteral("Geral"));
    m_pageControl->addTab(m_tabEmail, QStringLiteral("E-mail"));
    m_pageControl->setCurrentIndex(0);
    resize(520, 380);
    FormCreate();
    Carregar();
}

QWidget *TFormConfigLocalDlg::CriarGeral()
{
    auto *pagina = Nomeado(new QWidget, "tabGeral");
    auto *layout = new QVBoxLayout(pagina);
    m_chkAutoPesquisarCEP = Nomeado(
        new QCheckBox(QStringLiteral("Pesquisar endereço automaticamente após a digitação do CEP")), "chkAutoPesquisarCEP");
    m_chkVerificarNovosArquivosQiv =
        Nomeado(new QCheckBox(QStringLiteral("Verificar novos arquivos recebidos do Qiv automaticamente")),
                "chkVerificarNovosArquivosQiv");
    m_chkOrdenarDadosGrid = Nomeado(new QCheckBox(QStringLiteral("Ordenar dados ao clicar no cabeçalho de uma coluna")),
                                    "chkOrdenarDadosGrid");
    layout->addWidget(m_chkAutoPesquisarCEP);
    layout->addWidget(m_chkVerificarNovosArquivosQiv);
    layout->addWidget(m_chkOrdenarDadosGrid);
    layout->addStretch();
    for (QCheckBox *check : {m_chkVerificarNovosArquivosQiv, m_chkOrdenarDadosGrid})
        connect(check, &QCheckBox::clicked, this, [this] { chkVerificarNovosArquivosQivClick(); });
    return pagina;
}

QWidget *TFormConfigLocalDlg::CriarEmail()
{
    auto *pagina = Nomeado(new QWidget, "tabEmail");
    auto *grupo = new QGroupBox(QStringLiteral(" SMTP "), pagina);
    auto *campos = new QFormLayout(grupo);
    m_edtSMTPServidor = Nomeado(new QLineEdit, "edtSMTPServidor");
    m_edtSMTPPorta = Nomeado(new QSpinBox, "edtSMTPPorta");
    m_edtSMTPPorta->setRange(0, 65535);
    m_edtSMTPPorta->setAlignment(Qt::AlignRight);
    m_edtSMTPPorta->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_chkSMTPAutenticar = Nomeado(new QCheckBox(QStringLiteral("Meu servidor requer autenticação")), "chkSMTPAutenticar");
    m_edtSMTPUsuario = Nomeado(new QLineEdit, "edtSMTPUsuario");
    m_edtSMTPSenha = Nomeado(new QLineEdit, "edtSMTPSenha");
    m_edtSMTPSenha->setEchoMode(QLineEdit::Password);
    m_chkSMTPUsarTLS = Nomeado(new QCheckBox(QStringLiteral("Conexão segura com SSL/TLS")), "chkSMTPUsarTLS");
    campos->addRow(QStringLiteral("Servidor"), m_edtSMTPServidor);
    campos->addRow(QStringLiteral("Porta"), m_edtSMTPPorta);
    campos->addRow(m_chkSMTPAutenticar);
    campos->addRow(QStringLiteral("Nome da conta"), m_edtSMTPUsuario);
    campos->addRow(QStringLiteral("Senha"), m_edtSMTPSenha);
    campos->addRow(m_chkSMTPUsarTLS);
    m_edtSMTPCopiaPara = Nomeado(new QLineEdit, "edtSMTPCopiaPara");
    m_edtSMTPCopiaPara->setToolTip(
        QStringLiteral("Informe um ou mais endereços de e-mail separados por ponto-e-vírgula."));
    auto *copia = new QFormLayout;
    copia->setRowWrapPolicy(QFormLayout::WrapAllRows);
    copia->addRow(QStringLiteral("E-mail para receber cópia das mensagens enviadas"), m_edtSMTPCopiaPara);
    auto *layout = new QVBoxLayout(pagina);
    layout->addWidget(grupo);
    layout->addLayout(copia);
    layout->addStretch();
    return pagina;
}

void TFormConfigLocalDlg::Carregar()
{
    const TConfigLocal &c = *ConfigLocal();
    m_chkAutoPesquisarCEP->setChecked(c.AutoPesquisarCEP());
    m_chkVerificarNovosArquivosQiv->setChecked(c.VerificarNovosArquivosQiv());
    m_chkOrdenarDadosGrid->setChecked(c.OrdenarDadosGrid());
    m_edtSMTPServidor->setText(c.SMTPServidor());
    m_edtSMTPPorta->setValue(c.SMTPPorta());
    m_chkSMTPAutenticar->setChecked(c.SMTPAutenticar());
    m_edtSMTPUsuario->setText(c.SMTPUsuario());
    m_edtSMTPSenha->setText(c.SMTPSenha());
    m_chkSMTPUsarTLS->setChecked(c.SMTPUsarTLS());
    m_edtSMTPCopiaPara->setText(c.SMTPCopiaPara());
}

void TFormConfigLocalDlg::Gravar()
{
    TConfigLocal &c = *ConfigLocal();
    c.SetAutoPesquisarCEP(m_chkAutoPesquisarCEP->isChecked());
    c.SetVerificarNovosArquivosQiv(m_chkVerificarNovosArquivosQiv->isChecked());
    c.SetOrdenarDadosGrid(m_chkOrdenarDadosGrid->isChecked());
    c.SetSMTPServidor(m_edtSMTPServidor->text());
    c.SetSMTPPorta(m_edtSMTPPorta->value());
    c.SetSMTPAutenticar(m_chkSMTPAutenticar->isChecked());
    c.SetSMTPUsuario(m_edtSMTPUsuario->text());
    c.SetSMTPSenha(m_edtSMTPSenha->text());
    c.SetSMTPUsarTLS(m_chkSMTPUsarTLS->isChecked());
    c.SetSMTPCopiaPara(m_edtSMTPCopiaPara->text());
}

void TFormConfigLocalDlg::chkVerificarNovosArquivosQivClick()
{
    if (auto *principal = FindFormByClass<TFormPrincipal>())
        principal->LigarTimerNovosArquivos(m_chkVerificarNovosArquivosQiv->isChecked());
}

void TFormConfigLocalDlg::FormCloseQuery()
{
    TFormBaseOkCancelDlg::FormCloseQuery();
    if (ResultadoFechamento() != mrOk)
        return;
    try {
        (void)CheckEmailList(m_edtSMTPCopiaPara->text(), QLatin1Char(';'));
    } catch (...) {
        m_pageControl->setCurrentWidget(m_tabEmail);
        SafeSetFocus(m_edtSMTPCopiaPara);
        throw;
    }
    Gravar();
    if (DM)
        DM->GravarConfigBackup();
}

bool ExecutarConfigLocal(int pagina)
{
    TFormConfigLocalDlg form;
    form.PageControl()->setCurrentIndex(pagina == 1 ? 1 : 0);
    return form.ExecutarModal() == mrOk;
}
