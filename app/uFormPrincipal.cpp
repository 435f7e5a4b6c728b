/*
 * The program's main window. Its menu bar holds named actions, each run under ExGuard. An icon
 * list triggers three of those actions, and a status bar shows the seller's name, a clickable
 * notice about new files received and small buttons that trigger help-menu actions by name. A
 * timer repeats the new-files check, waiting while the application is busy or a call waits.
 * Closing may offer a backup first, then closes the other visible windows.
 */
#include "uFormPrincipal.h"

#include "ExApplication.h"
#include "ExBusy.h"
#include "ExButtons.h"
#include "ExCallWait.h"
#include "ExDatabaseLaz.h"
#include "ExDialogs.h"
#include "ExGuard.h"
#include "ExListView.h"
#include "ExLogFile.h"
#include "ExPanel.h"
#include "ExSysUtil.h"
#include "ExVCLUtil.h"
#include "ExVersion.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uAtualizacao.h"
#include "uFormAlterarSenha.h"
#include "uFormConfigNuvemDlg.h"
#include "uFormConfigLocalDlg.h"
#include "uFormEnviarEmailDlg.h"
#include "uFormPedido.h"
#include "uFormPessoa.h"
#include "uFormProduto.h"
#include "uFormRepetirExportacao.h"
#include "uFormSuporteDlg.h"
#include "uExporta.h"
#include "uImportaEntrada.h"
#include "uIntervaloVerificacao.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The three icons of the list: the menu item each one runs.
const char *const kItensLista[] = {"mniProduto", "mniPessoa", "mniPedido"};

} // namespace

TFormPrincipal::TFormPrincipal(QWidget *parent)
    : QMainWindow(parent), m_listView(nullptr), m_pnlStatusVendedor(nullptr), m_pnlStatusExtra(nullptr),
      m_lblStatusExtra(nullptr), m_timerNovosArquivos(new QTimer(this))
{
    setObjectName(QStringLiteral("FormPrincipal"));
    // Closing only hides the window; it is not deleted on close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_timerNovosArquivos->setObjectName(QStringLiteral("TimerNovosArquivos"));
    // No interval is set here: VerificarNovosArquivos, called from FormCreate, sets it and starts
    // the timer.
    connect(m_timerNovosArquivos, &QTimer::timeout, this, [this] { TimerNovosArquivosTimer(); });
    // The menu must exist before CriarPrincipal and FormCreate, since the status buttons and list
    // items look up its actions by name through Item.
    CriarMenu();
    CriarPrincipal();
    FormCreate();
}

TFormPrincipal::~TFormPrincipal() = default;

QAction *TFormPrincipal::NovoItem(QMenu *menu, const char *nome, const QString &caption,
                                  const std::function<void()> &acao)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(nome));
    // acao is captured by value, and ExGuard runs it so an exception from any menu item is handled
    // there instead of leaving the slot.
    connect(item, &QAction::triggered, this, [this, acao] { ExGuard(this, acao); });
    return item;
}

QAction *TFormPrincipal::Item(const QString &nome) const
{
    // findChild searches by object name through all descendants and returns null for an unknown
    // name, so names used with Item must match those given in CriarMenu.
    return findChild<QAction *>(nome);
}

// Every title and item has an Alt accelerator, a letter of its own in its menu.
void TFormPrincipal::CriarMenu()
{
    QMenuBar *barra = menuBar();
    QMenu *cadastro = barra->addMenu(QStringLiteral("&Cadastro"));
    cadastro->setObjectName(QStringLiteral("mniCadastro"));
    NovoItem(cadastro, "mniProduto", QStringLiteral("&Produtos"), [] { ExibirFormProduto(); });
    NovoItem(cadastro, "mniPessoa", QStringLiteral("&Clientes"), [] { ExibirFormPessoa(); });
    QMenu *movimentacao = barra->addMenu(QStringLiteral("&Movimentação"));
    movimentacao->setObjectName(QStringLiteral("mniMovimentacao"));
    NovoItem(movimentacao, "mniPedido", QStringLiteral("&Pedidos"), [] { ExibirFormPedido(); });
    QMenu *ferramentas = barra->addMenu(QStringLiteral("&Ferramentas"));
    ferramentas->setObjectName(QStringLiteral("mniFerramentas"));
    NovoItem(ferramentas, "mniConfigLocal", QStringLiteral("&Configurações locais"), [this] {
        // Opens on the general page; the callback switches the timer as soon as the box is
        // clicked, before OK.
        ExecutarConfigLocal(0, [this](bool ligado) { LigarTimerNovosArquivos(ligado); });
    });
    NovoItem(ferramentas, "mniConfigNuvem", QStringLiteral("Configurações &Nuvem"), [] { TFormConfigNuvemDlg::Execute(); });
    NovoItem(ferramentas, "mniAlterarSenha", QStringLiteral("&Alterar minha senha"), [] { AbrirAlterarSenha(); });
    ferramentas->addSeparator()->setObjectName(QStringLiteral("mniExportaImporta"));
    NovoItem(ferramentas, "mniExportaNovo", QStringLiteral("&Exportar novos dados"), [] { TExporta::Executar(); });
    NovoItem(ferramentas, "mniRepetirExpotacao", QStringLiteral("&Repetir exportação de dados"),
             [] { ExibirFormRepetirExportacao(); });
    // The import rewrites rows that other windows may be editing: they close first,
    // and a window the user keeps open stops it.
    NovoItem(ferramentas, "mniImporta", QStringLiteral("&Importar dados"), [this] {
        if (CloseAllFormsExcept({this}))
            ExecutarImportacaoPrincipal();
    });
    ferramentas->addSeparator()->setObjectName(QStringLiteral("N2"));
    NovoItem(ferramentas, "mniEnviarEmail", QStringLiteral("Enviar e-&mail"), [] { EnviarEmail(); });
    QMenu *ajuda = barra->addMenu(QStringLiteral("&Ajuda"));
    ajuda->setObjectName(QStringLiteral("mniAjuda"));
    NovoItem(ajuda, "mniAtualizacao", QStringLiteral("&Verificar se há atualização"), [] { VerificarAtualizacao(false); });
    ajuda->addSeparator()->setObjectName(QStringLiteral("N1"));
    NovoItem(ajuda, "mniSuporte", QStringLiteral("&Suporte técnico"), [] { ExecutarSuporte(); })
        ->setShortcut(QKeySequence(Qt::Key_F1));
    NovoItem(ajuda, "mniHomePage", QStringLiteral("&Home page"), [] { DM->AbrirLink(QStringLiteral("Corvalind")); });
    NovoItem(ajuda, "mniIndicacao", QStringLiteral("&Indicar este software"),
             [] { DM->AbrirLink(QStringLiteral("Indicacao")); });
    NovoItem(ajuda, "mniFacebook", QStringLiteral("&Facebook"), [] { DM->AbrirLink(QStringLiteral("Facebook")); });
    // WhatsApp opens an address that the data module builds, not a named link.
    NovoItem(ajuda, "mniWhatsApp", QStringLiteral("&WhatsApp"), [] { DM->AbrirEndereco(DM->EnderecoChat()); });
    NovoItem(ajuda, "mniYoutube", QStringLiteral("&Youtube"), [] { DM->AbrirLink(QStringLiteral("YouTube")); });
    NovoItem(ajuda, "mniTwitter", QStringLiteral("&Twitter"), [] { DM->AbrirLink(QStringLiteral("Twitter")); });
}

// The icon panel above the status panel, both on the kit's panels.
void TFormPrincipal::CriarPrincipal()
{
    auto *fundo = new QWidget(this);
    auto *layout = new QVBoxLayout(fundo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(fundo);

    auto *pnlPrincipal = new TExPanel(fundo);
    pnlPrincipal->setObjectName(QStringLiteral("pnlPrincipal"));
    pnlPrincipal->setFrameStyle(QFrame::NoFrame);
    auto *borda = new QVBoxLayout(pnlPrincipal);
    borda->setContentsMargins(10, 10, 10, 10);
    m_listView = new TExListView(pnlPrincipal);
    m_listView->setObjectName(QStringLiteral("ListView"));
    m_listView->setIconSize(QSize(32, 32));
    m_listView->setFrameShape(QFrame::NoFrame);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->viewport()->setAutoFillBackground(false);  // the parent's colour
    // The filter lets Enter on the list run the current item (see eventFilter).
    m_listView->installEventFilter(this);
    connect(m_listView, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { ListViewExecutar(item); });
    borda->addWidget(m_listView);
    layout->addWidget(pnlPrincipal, 1);
    CriarStatus(fundo);
}

void TFormPrincipal::CriarStatus(QWidget *parent)
{
    auto *status = new TExPanel(parent);
    status->setObjectName(QStringLiteral("pnlStatus"));
    status->setFixedHeight(28);
    // Adds to the vertical layout made in CriarPrincipal, so this must run after that layout is
    // set on parent.
    parent->layout()->addWidget(status);
    auto *linha = new QHBoxLayout(status);
    linha->setContentsMargins(2, 2, 2, 2);
    linha->setSpacing(2);

    m_pnlStatusVendedor = new TExPanel(status);
    m_pnlStatusVendedor->setObjectName(QStringLiteral("pnlStatusVendedor"));
    m_pnlStatusVendedor->setFixedWidth(200);
    m_pnlStatusVendedor->setToolTip(QStringLiteral("Vendedor"));
    m_pnlStatusVendedor->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_pnlStatusVendedor->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pnlStatusExtra = new TExPanel(status);
    m_pnlStatusExtra->setObjectName(QStringLiteral("pnlStatusExtra"));
    m_pnlStatusExtra->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_pnlStatusExtra->OnClick = [this](QObject *) { pnlStatusExtraClick(); };
    m_lblStatusExtra = new QLabel(m_pnlStatusExtra);  // clicks pass through to the panel
    m_lblStatusExtra->setObjectName(QStringLiteral("lblStatusExtra"));
    auto *aviso = new QHBoxLayout(m_pnlStatusExtra);
    aviso->setContentsMargins(4, 0, 4, 0);
    aviso->addWidget(m_lblStatusExtra);
    linha->addWidget(m_pnlStatusVendedor);
    // Stretch 1: the notice panel takes every pixel the seller panel and the buttons leave.
    linha->addWidget(m_pnlStatusExtra, 1);

    auto *botoes = new TExPanel(status);
    botoes->setObjectName(QStringLiteral("ExPanel1"));
    botoes->setFrameStyle(QFrame::NoFrame);
    auto *lista = new QHBoxLayout(botoes);
    lista->setContentsMargins(0, 0, 0, 0);
    lista->setSpacing(0);
    const struct
    {
        const char *Nome;
        const char *Dica;
        const char *Item;
        QStyle::StandardPixmap Icone;
    } botoesStatus[] = {
        {"btnCorvalind", "Visite nosso site", "mniHomePage", QStyle::SP_ComputerIcon},
        {"btnIndicacao", "Indique este programa", "mniIndicacao", QStyle::SP_DialogYesButton},
        {"btnFacebook", "Visite-nos no Facebook", "mniFacebook", QStyle::SP_DirHomeIcon},
        {"btnWhatsApp", "Entre em contato conosco", "mniWhatsApp", QStyle::SP_MessageBoxInformation},
        {"btnYouTube", "Acesse nosso canal de vídeos", "mniYoutube", QStyle::SP_MediaPlay},
        {"btnTwitter", "Siga-nos no Twitter", "mniTwitter", QStyle::SP_ArrowRight},
    };
    for (const auto &b : botoesStatus) {
        auto *botao = new TExSpeedButton(botoes);
        botao->setObjectName(QString::fromLatin1(b.Nome));
        botao->setToolTip(QString::fromUtf8(b.Dica));
        botao->setFixedSize(24, 24);
        botao->setIcon(style()->standardIcon(b.Icone));
        const QString item = QString::fromLatin1(b.Item);
        // The item name is captured by value; a click runs the same ExGuard-wrapped action as the
        // help menu item.
        botao->OnClick = [this, item](QObject *) { Item(item)->trigger(); };
        lista->addWidget(botao);
    }
    linha->addWidget(botoes);
}

void TFormPrincipal::Geometria()
{
    const QRect area = GetWorkArea();
    // The window spans the work area's full width, 200 pixels high, at its top-left corner.
    SetFormOuterBounds(this, QRect(area.left(), area.top(), area.width(), 200));
}

void TFormPrincipal::FormCreate()
{
    Geometria();
    setMinimumSize(750, 180);
    const QIcon icones[] = {style()->standardIcon(QStyle::SP_FileIcon), style()->standardIcon(QStyle::SP_DirHomeIcon),
                            style()->standardIcon(QStyle::SP_FileDialogDetailedView)};
    for (int i = 0; i < 3; ++i) {
        auto *item = new QListWidgetItem(icones[i], Item(QString::fromLatin1(kItensLista[i]))->iconText(), m_listView);
        // The role value indexes kItensLista: 0 products, 1 clients, 2 orders.
        item->setData(Qt::UserRole, i);
    }
    // The first row is current at once, so Enter works before any click.
    m_listView->setCurrentRow(0);
    // The first check runs at creation, and it also starts the timer.
    VerificarNovosArquivos();
}

void TFormPrincipal::AtualizarControles()
{
    TExFileVersion versao;
    GetAppVersion(versao);
    // The company's name follows once an import brought it; never a bare separator.
    const QString empresa = ConfigGlobal().RegNomeUsual();
    setWindowTitle(ExApplicationTitle() + QLatin1Char(' ') + VersionToStr(versao, true) +
                   (empresa.isEmpty() ? QString() : QStringLiteral(" :: ") + empresa));
    // The two spaces keep the name off the panel's sunken edge.
    m_pnlStatusVendedor->SetCaption(QStringLiteral("  ") + ConfigGlobal().VendedorNome());
}

void TFormPrincipal::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Refreshed each time the window becomes active, so the title and seller follow changes made
    // in other windows.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ExGuard(this, [this] { AtualizarControles(); });
}

void TFormPrincipal::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The list is null until CriarPrincipal runs, and resize events can come earlier.
    if (m_listView)
        m_listView->doItemsLayout();  // the icons re-arranged to the new width
}

void TFormPrincipal::ListViewExecutar(QListWidgetItem *item)
{
    if (!item)
        return;
    const int dado = item->data(Qt::UserRole).toInt();
    // Items without a valid role value do nothing.
    if (dado >= 0 && dado < 3)
        Item(QString::fromLatin1(kItensLista[dado]))->trigger();
}

bool TFormPrincipal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_listView && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            ListViewExecutar(m_listView->currentItem());
            // Returning true consumes the key, so the list itself never handles that Enter.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormPrincipal::VerificarNovosArquivos()
{
    // When the check is unavailable or switched off locally, nothing runs and the timer is not
    // started.
    if (!VerificacaoNovosArquivosDisponivel() || !ConfigLocal()->VerificarNovosArquivosQiv())
        return;
    try {
        ::VerificarNovosArquivos(m_lblStatusExtra);
    } catch (const std::exception &e) {
        // The error is only logged, so a periodic check never pops up a message, and the timer
        // below still restarts.
        TExLogFile::WriteFileMsg(AppSubDirFile(QStringLiteral("Config"), QStringLiteral("Zelpar.log")),
                                 QStringLiteral("Ocorreu um erro ao verificar se existem novos arquivos recebidos do "
                                                "Qiv.\r") +
                                     ExExceptionMessage(e));
    }
    // The interval is re-read on every check, so a changed setting applies from the next tick.
    m_timerNovosArquivos->setInterval(IntervaloVerificacaoMs(ConfigLocal()->IntervaloVerificacao()));
    if (!m_timerNovosArquivos->isActive())
        m_timerNovosArquivos->start();
}

// The check asks the cloud service, a wait of its own: not while a wait window shows
// (an import), and a tick that comes while a call waits (a save waiting for the
// server, a download) checks once it has ended.
void TFormPrincipal::TimerNovosArquivosTimer()
{
    if (ExIsBusy()) {  // the next tick checks
        if (!m_timerNovosArquivos->isActive())
            m_timerNovosArquivos->start();
        return;
    }
    if (TExCallWait::Waiting()) {
        m_timerNovosArquivos->stop();  // one check for the ticks of a long wait; it starts the timer again
        // QPointer turns null if the window is destroyed before the wait ends, so the deferred
        // check is skipped then, as it is once the application is terminating.
        TExCallWait::WhenNoCallWaits(
            [principal = QPointer<TFormPrincipal>(this)] {
                if (principal && !ExApplicationTerminated())
                    principal->TimerNovosArquivosTimer();
            },
            TExCallWait::hdLater);
        return;
    }
    ExGuard(this, [this] { VerificarNovosArquivos(); });
}

void TFormPrincipal::LigarTimerNovosArquivos(bool ligado)
{
    // Switching on takes the current interval setting; switching off stops the timer even where
    // checks are unavailable.
    if (ligado && VerificacaoNovosArquivosDisponivel()) {
        m_timerNovosArquivos->setInterval(IntervaloVerificacaoMs(ConfigLocal()->IntervaloVerificacao()));
        m_timerNovosArquivos->start();
    } else {
        m_timerNovosArquivos->stop();
    }
}

void TFormPrincipal::pnlStatusExtraClick()
{
    // Imports only when the notice shows text; when ImportarArquivosNuvem returns true, the check
    // runs again to refresh the notice.
    if (!m_lblStatusExtra->text().isEmpty() && ImportarArquivosNuvem()) {
        ::VerificarNovosArquivos(m_lblStatusExtra);
    } else {
        m_pnlStatusExtra->unsetCursor();
        m_lblStatusExtra->unsetCursor();
    }
}

bool TFormPrincipal::FormCloseQuery()
{
    // With no backup program, the window closes without asking.
    if (!DM || !DM->ExisteProgramaBackup())
        return true;
    // A server's database lies on the server's machine, out of sight of this one: the
    // backup program reaches it through the server named in its settings.
    if (!DM->BancoNoServidor() && !QFileInfo::exists(DM->Database()->DatabaseName()))
        return true;
    // Yes runs the backup and closes, No just closes, and Cancel or any other answer keeps the
    // window open.
    switch (MsgDlg(QStringLiteral("Fazer cópia de segurança agora?"), mtConfirmation, mbYes | mbNo | mbCancel)) {
    case mrYes:
        DM->ExecutarProgramaBackup();
        return true;
    case mrNo:
        return true;
    default:
        return false;
    }
}

void TFormPrincipal::FormClose()
{
    QList<QWidget *> outras = ExForms();
    // Walks the list from last to first, closing every visible window except this one.
    for (auto it = outras.crbegin(); it != outras.crend(); ++it)
        if (*it != this && (*it)->isVisible())
            (*it)->close();
}

void TFormPrincipal::closeEvent(QCloseEvent *event)
{
    bool fechar = false;
    // If FormCloseQuery throws, ExGuard handles it and fechar stays false, so the window stays
    // open.
    ExGuard(this, [this, &fechar] { fechar = FormCloseQuery(); });
    if (!fechar) {
        event->ignore();
        return;
    }
    // The other windows close only once this close has been accepted.
    FormClose();
    event->accept();
}
