/*
 * Support dialog that lists the maker's e-mail, home page and telephone as links. Each row is a
 * plain caption at x 10 with a link at kColunaLink, and rows are kLinha apart in a panel sized for
 * three of them. A red registration link sits below. The e-mail and WhatsApp buttons only click
 * the e-mail and telephone links, so each address is kept in its link alone. ExecutarSuporte opens
 * the dialog modally and will not open a second copy.
 */
#include "uFormSuporteDlg.h"

#include "ExButtons.h"
#include "ExInstalacao.h"
#include "ExLinkLabel.h"
#include "ExPanel.h"
#include "uDM.h"

#include <QVBoxLayout>

namespace {

constexpr int kLinha = 24;        // height of one contact row
constexpr int kColunaLink = 100;  // where the links start

} // namespace

TFormSuporteDlg::TFormSuporteDlg(QWidget *parent)
    : TFormBaseDlg(parent), m_pnlInformacoes(new TExPanel(Cliente())), m_pnlCadastre(new TExPanel(Cliente()))
{
    setObjectName(QStringLiteral("FormSuporteDlg"));
    setWindowTitle(QStringLiteral("Suporte técnico"));
    m_pnlInformacoes->setObjectName(QStringLiteral("pnlInformacoes"));
    m_pnlCadastre->setObjectName(QStringLiteral("pnlCadastre"));
    m_pnlCadastre->setFrameStyle(QFrame::NoFrame);
    const TExInstalacao &inst = Instalacao();
    m_lblEmail = NovoLink(m_pnlInformacoes, "lblEmail", inst.ContatoEmail(), DM->EnderecoLink(QStringLiteral("Suporte")));
    m_lblHomePage = NovoLink(m_pnlInformacoes, "lblHomePage", inst.ContatoHomePage(),
                             DM->MontarLink(inst.ContatoHomePageURL()));
    // Both telephone numbers share one link, and its address is the chat link that the WhatsApp
    // button also follows.
    m_lblTelefone = NovoLink(m_pnlInformacoes, "lblTelefone",
                             inst.ContatoTelefone() + QStringLiteral(" e ") + inst.ContatoTelefoneAd(),
                             DM->MontarLink(DM->EnderecoChat()));
    NovaLinha(QStringLiteral("E-mail:"), m_lblEmail, 10);
    NovaLinha(QStringLiteral("Home-page:"), m_lblHomePage, 10 + kLinha);
    NovaLinha(QStringLiteral("Telefone:"), m_lblTelefone, 10 + 2 * kLinha);

    // Its click opens the home page first, then its own page.
    m_lblCadastre = NovoLink(m_pnlCadastre, "lblCadastre", QStringLiteral("Cadastre sua empresa para receber suporte técnico."),
                             DM->EnderecoLink(QStringLiteral("Cadastro")));
    m_lblCadastre->setStyleSheet(QStringLiteral("color: red"));
    m_lblCadastre->setAlignment(Qt::AlignCenter);
    m_lblCadastre->OnClick = [this](QObject *) { m_lblHomePage->Click(); };
    auto *cadastre = new QVBoxLayout(m_pnlCadastre);
    cadastre->setContentsMargins(0, 0, 0, 0);
    cadastre->addWidget(m_lblCadastre);

    auto *layout = new QVBoxLayout(Cliente());
    layout->setContentsMargins(8, 8, 8, 4);
    // 20 + 3 * 24 = 92 pixels: rows start at tops 10, 34 and 58, the last ends at 82, and 10 more
    // is left below.
    m_pnlInformacoes->setFixedHeight(20 + 3 * kLinha);
    layout->addWidget(m_pnlInformacoes);
    layout->addWidget(m_pnlCadastre);

    TExBitBtn *btnEnviarEmail = AdicionarBotao(QStringLiteral("Enviar e-mail"), bkCustom, -1);
    btnEnviarEmail->setObjectName(QStringLiteral("btnEnviarEmail"));
    btnEnviarEmail->setDefault(true);
    TExBitBtn *btnWhatsApp = AdicionarBotao(QStringLiteral("WhatsApp"), bkCustom, -1);
    btnWhatsApp->setObjectName(QStringLiteral("btnWhatsApp"));
    AdicionarBotao(QStringLiteral("Fechar"), bkClose, mrClose)->setObjectName(QStringLiteral("btnCancelarx"));
    // The buttons reuse the links' clicks, so a changed address needs changing only in NovoLink's
    // call.
    connect(btnEnviarEmail, &QPushButton::clicked, this, [this] { m_lblEmail->Click(); });
    connect(btnWhatsApp, &QPushButton::clicked, this, [this] { m_lblTelefone->Click(); });
    setFixedSize(400, 210);
    FormCreate();
}

TExLinkLabel *TFormSuporteDlg::NovoLink(QWidget *parent, const char *nome, const QString &caption,
                                        const QString &endereco)
{
    auto *link = new TExLinkLabel(parent);
    link->setObjectName(QString::fromLatin1(nome));
    link->SetCaption(caption);
    link->SetURL(endereco);
    return link;
}

void TFormSuporteDlg::NovaLinha(const QString &caption, TExLinkLabel *link, int top)
{
    auto *rotulo = new TExLabel(m_pnlInformacoes);
    rotulo->SetCaption(caption);
    rotulo->move(10, top);
    link->move(kColunaLink, top);
    // The panel has no layout for these widgets, so adjustSize is what makes the link's width
    // follow its caption.
    link->adjustSize();
}

void ExecutarSuporte()
{
    // When a support window is already open, the call returns at once.
    if (FindFormByClass<TFormSuporteDlg>())
        return;
    // The form lives on the stack and is destroyed when ExecutarModal returns.
    TFormSuporteDlg form;
    form.ExecutarModal();
}
