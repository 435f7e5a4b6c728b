#include "uFormSuporteDlg.h"

#include "ExGuard.h"
#include "ExInstalacao.h"
#include "ExShell.h"
#include "uDM.h"

#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormSuporteDlg::TFormSuporteDlg(QWidget *parent) : TFormBaseDlg(parent)
{
    setObjectName(QStringLiteral("FormSuporteDlg"));
    setWindowTitle(QStringLiteral("Suporte técnico"));
    const TExInstalacao &inst = Instalacao();
    m_lblEmail = NovoLink("lblEmail", inst.ContatoEmail(), DM->EnderecoLink(QStringLiteral("Suporte")));
    m_lblHomePage = NovoLink("lblHomePage", inst.ContatoHomePage(), DM->MontarLink(inst.ContatoHomePageURL()));
    m_lblTelefone = NovoLink("lblTelefone", inst.ContatoTelefone() + QStringLiteral(" e ") + inst.ContatoTelefoneAd(),
                             DM->MontarLink(DM->EnderecoChat()));
    // Its click opens the home page first, then its own page.
    m_lblCadastre = NovoLink("lblCadastre", QStringLiteral("Cadastre sua empresa para receber suporte técnico."),
                             DM->EnderecoLink(QStringLiteral("Cadastro")), m_lblHomePage);
    m_lblCadastre->setStyleSheet(QStringLiteral("color: red"));
    m_lblCadastre->setAlignment(Qt::AlignCenter);

    auto *pnlInformacoes = new QFrame(Cliente());
    pnlInformacoes->setObjectName(QStringLiteral("pnlInformacoes"));
    pnlInformacoes->setFrameShape(QFrame::Panel);
    pnlInformacoes->setFrameShadow(QFrame::Raised);
    auto *linhas = new QFormLayout(pnlInformacoes);
    linhas->addRow(QStringLiteral("E-mail:"), m_lblEmail);
    linhas->addRow(QStringLiteral("Home-page:"), m_lblHomePage);
    linhas->addRow(QStringLiteral("Telefone:"), m_lblTelefone);
    auto *layout = new QVBoxLayout(Cliente());
    layout->addWidget(pnlInformacoes);
    layout->addWidget(m_lblCadastre);

    QPushButton *btnEnviarEmail = AdicionarBotao(QStringLiteral("Enviar e-mail"), bkCustom, -1);
    btnEnviarEmail->setObjectName(QStringLiteral("btnEnviarEmail"));
    btnEnviarEmail->setDefault(true);
    QPushButton *btnWhatsApp = AdicionarBotao(QStringLiteral("WhatsApp"), bkCustom, -1);
    btnWhatsApp->setObjectName(QStringLiteral("btnWhatsApp"));
    QPushButton *btnFechar = AdicionarBotao(QStringLiteral("Fechar"), bkClose, mrClose);
    btnFechar->setObjectName(QStringLiteral("btnCancelarx"));
    for (auto [botao, rotulo] : {std::pair{btnEnviarEmail, m_lblEmail}, std::pair{btnWhatsApp, m_lblTelefone}}) {
        botao->disconnect(this);
        connect(botao, &QPushButton::clicked, this, [rotulo] { emit rotulo->linkActivated(QString()); });
    }
    setFixedSize(400, 210);
    FormCreate();
}

QLabel *TFormSuporteDlg::NovoLink(const char *nome, const QString &caption, const QString &endereco, QLabel *antes)
{
    auto *rotulo = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped()));
    rotulo->setObjectName(QString::fromLatin1(nome));
    rotulo->setProperty("endereco", endereco);
    rotulo->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(rotulo, &QLabel::linkActivated, this,
            [this, rotulo, antes] {
                ExGuard(this, [rotulo, antes] {
                    if (antes)
                        OpenURL(antes->property("endereco").toString(), swMaximized);
                    OpenURL(rotulo->property("endereco").toString(), swMaximized);
                });
            });
    return rotulo;
}

void ExecutarSuporte()
{
    if (FindFormByClass<TFormSuporteDlg>())
        return;
    TFormSuporteDlg form;
    form.ExecutarModal();
}
