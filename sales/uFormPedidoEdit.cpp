// The order window: its controls, how it is opened, shown and closed.
#include "uFormPedidoEdit.h"

#include "DbField.h"
#include "ExDB.h"
#include "ExDBEdit.h"
#include "ExDBGrid.h"
#include "ExDBGridModel.h"
#include "ExDataSetModel.h"
#include "ExDataSetUtil.h"
#include "ExDatabaseLaz.h"
#include "ExDialogs.h"
#include "ExGuard.h"
#include "ExMetaDataSet.h"
#include "ExPanel.h"
#include "ExQuery.h"
#include "ExSeams.h"
#include "ExTransGuard.h"
#include "ExVCLUtil.h"
#include "uCodigos.h"
#include "uConfigGlobal.h"
#include "uDM.h"
#include "uErro.h"
#include "uGanchos.h"
#include "uPainelRodape.h"
#include "uPedidoSQL.h"
#include "uRelatorio.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kRegistroAlterado = QStringLiteral("Registro alterado ou excluído por outro usuário ou conexão.");

// A data-aware edit with its caption above it, at (x, y), w wide.
template <typename T>
T *NovoCampo(QWidget *parent, TDataSource *source, const QString &campo, const QString &rotulo, int x, int y, int w)
{
    auto *edit = new T(parent);
    edit->setObjectName(QStringLiteral("edt") + campo);
    edit->SetDataSource(source);
    edit->SetDataField(campo);
    edit->SetLabelPos(poTopLeft);
    edit->SetLabelCaption(rotulo);
    edit->SetLabelVisible(!rotulo.isEmpty());
    edit->setGeometry(x, y, w, edit->sizeHint().height());
    return edit;
}

// Read-only and left out of the Tab order (a click still reaches it).
void SomenteLeitura(TExDBEdit *edit, bool semTab)
{
    edit->setReadOnly(true);
    if (semTab)
        edit->setFocusPolicy(Qt::ClickFocus);
}

bool Dentro(const QWidget *widget, const QWidget *area)
{
    return widget && area && (widget == area || area->isAncestorOf(widget));
}

} // namespace

TFormPedidoEdit::TFormPedidoEdit(QWidget *parent)
    : TFormBaseDBEdit(parent), m_dsPedidoItem(new TExMetaDataSet(this)), m_dtsPedidoItem(new TExDataSource(this))
{
    setObjectName(QStringLiteral("FormPedidoEdit"));
    setWindowTitle(QStringLiteral("Pedido"));
    m_dsPedidoItem->setObjectName(QStringLiteral("dsPedidoItem"));
    m_dtsPedidoItem->setObjectName(QStringLiteral("dtsPedidoItem"));
    m_dtsPedidoItem->SetDataSet(m_dsPedidoItem);

    auto *layout = new QVBoxLayout(Cliente());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CriarCabecalho();
    CriarItens();
    CriarTotal();
    layout->addWidget(m_pnlCabecalho);
    layout->addWidget(m_grdPedidoItem, 1);
    layout->addWidget(m_pnlTotal);

    m_btnRelatorio = new TExBitBtn(QStringLiteral("Imprimir (F5)"), pnlRodape());
    m_btnRelatorio->setObjectName(QStringLiteral("btnRelatorio"));
    pnlRodape()->AdicionarBotaoEsquerda(m_btnRelatorio);
    connect(m_btnRelatorio, &QPushButton::clicked, this, [this] { ExGuard(this, [this] { btnRelatorioClick(); }); });
    // The window sees F5 before whichever of its controls has the focus.
    qApp->installEventFilter(this);

    // Header and items events.
    dtsPrincipal()->OnStateChange = [this](QObject *) {
        AtualizarControles();
        AtualizarTabGrade();
    };
    m_dtsPedidoItem->OnStateChange = [this](QObject *) { AtualizarTabGrade(); };
    dsPrincipal()->AfterInsert = [this](TDataSet *) { dsPrincipalAfterInsert(); };
    dsPrincipal()->BeforePost = [this](TDataSet *) { dsPrincipalBeforePost(); };
    dsPrincipal()->AfterPost = [this](TDataSet *) { dsPrincipalAfterPost(); };
    m_dsPedidoItem->BeforeInsert = [this](TDataSet *) { dsPedidoItemBeforeInsert(); };
    m_dsPedidoItem->AfterInsert = [this](TDataSet *) { dsPedidoItemAfterInsert(); };
    m_dsPedidoItem->BeforeEdit = [this](TDataSet *) { dsPedidoItemBeforeEdit(); };
    m_dsPedidoItem->BeforePost = [this](TDataSet *) { dsPedidoItemBeforePost(); };
    m_dsPedidoItem->AfterPost = [this](TDataSet *) { AtualizarTotais(); };
    m_dsPedidoItem->BeforeDelete = [this](TDataSet *) { dsPedidoItemBeforeDelete(); };
    m_dsPedidoItem->AfterDelete = [this](TDataSet *) { AtualizarTotais(); };

    // Leaving the grid drops a new item nobody typed into, as the grid's "cancel on
    // exit" does; a dialog opened from the grid is not leaving it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antigo, QWidget *novo) {
        if (Dentro(antigo, m_grdPedidoItem) && novo && !Dentro(novo, m_grdPedidoItem) && novo->window() == this)
            ExGuard(this, [this] { CancelarItemVazio(); });
    });
    FormCreate();
}

// The data sets go before the controls that watch them.
TFormPedidoEdit::~TFormPedidoEdit()
{
    m_dtsPedidoItem->OnStateChange = nullptr;
    dtsPrincipal()->OnStateChange = nullptr;
    delete m_dsPedidoItem;
}

void TFormPedidoEdit::CriarCabecalho()
{
    m_pnlCabecalho = new TExPanel(Cliente());
    m_pnlCabecalho->setObjectName(QStringLiteral("pnlCabecalho"));
    m_pnlCabecalho->setFixedHeight(184);
    QWidget *p = m_pnlCabecalho;
    TDataSource *h = dtsPrincipal();
    constexpr int l1 = 22, l2 = 64, l3 = 106, l4 = 148;

    m_edtId = NovoCampo<TExDBEdit>(p, h, QStringLiteral("Id"), QStringLiteral("Código"), 8, l1, 80);
    SomenteLeitura(m_edtId, false);
    m_edtDataEmissao =
        NovoCampo<TExDBEdit>(p, h, QStringLiteral("DataEmissao"), QStringLiteral("Data emissão"), 96, l1, 90);
    m_edtVendedor_Nome =
        NovoCampo<TExDBEdit>(p, h, QStringLiteral("Vendedor_Nome"), QStringLiteral("Vendedor"), 194, l1, 250);
    SomenteLeitura(m_edtVendedor_Nome, false);
    m_edtTabelaPreco =
        NovoCampo<TExDBComboEdit>(p, h, QStringLiteral("TabelaPreco_Nome"), QStringLiteral("Tabela"), 452, l1, 150);
    m_edtTabelaPreco->setObjectName(QStringLiteral("edtTabelaPreco"));
    m_edtTabelaPreco->SetReadOnly(true);
    m_edtTabelaPreco->OnButtonClick = [this](QObject *) { edtTabelaPrecoButtonClick(); };
    m_edtConfirmado =
        NovoCampo<TExDBEdit>(p, h, QStringLiteral("Confirmado"), QStringLiteral("Confirmado"), 610, l1, 70);
    SomenteLeitura(m_edtConfirmado, true);

    m_edtCliente_Codigo =
        NovoCampo<TExDBComboEdit>(p, h, QStringLiteral("Cliente_Codigo"), QStringLiteral("Cliente"), 8, l2, 90);
    m_edtCliente_Codigo->Editor()->SetCharCase(ecUpperCase);
    m_edtCliente_Codigo->OnButtonClick = [this](QObject *) { edtCliente_CodigoButtonClick(); };
    m_edtCliente_Nome = NovoCampo<TExDBEdit>(p, h, QStringLiteral("Cliente_Nome"), QString(), 106, l2, 338);
    SomenteLeitura(m_edtCliente_Nome, true);
    const struct
    {
        const char *Campo;
        const char *Rotulo;
        int X, Y, W;
    } cliente[] = {
        {"Cliente_NomeUsual", "Nome usual", 452, l2, 228},
        {"Cliente_Logradouro", "Logradouro", 8, l3, 300},
        {"Cliente_NumImovel", "Número", 316, l3, 60},
        {"Cliente_CompEndereco", "Complemento", 384, l3, 150},
        {"Cliente_Bairro", "Bairro", 542, l3, 138},
        {"Cliente_Localidade_Nome", "Localidade", 8, l4, 200},
        {"Cliente_UF_Nome", "Unidade federativa", 216, l4, 150},
        {"Cliente_Pais_Nome", "País", 374, l4, 100},
    };
    for (const auto &c : cliente)
        SomenteLeitura(NovoCampo<TExDBEdit>(p, h, QString::fromLatin1(c.Campo), QString::fromUtf8(c.Rotulo), c.X,
                                            c.Y, c.W),
                       true);
    m_edtObs = NovoCampo<TExDBEdit>(p, h, QStringLiteral("Obs"), QStringLiteral("Observação"), 482, l4, 198);
    m_edtObs->SetCharCase(ecUpperCase);
}

void TFormPedidoEdit::CriarItens()
{
    m_grdPedidoItem = new TExDBGrid(Cliente());
    m_grdPedidoItem->setObjectName(QStringLiteral("grdPedidoItem"));
    m_grdPedidoItem->SetOptions(TDBGridOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines,
                                               dgRowLines, dgTabs});
    m_grdPedidoItem->SetExOptions(TExDBGridOptions{dgCalculatedColor, dgReadOnlyColor, dgCurrentRowColor,
                                                   dgZebraColor, dgAppendOnKeyReturn});
    // On a screen too narrow for every code beside the description, the bar code and the
    // reference give way after it: the code typed, the quantity, the price and the
    // total stay in view.
    m_grdPedidoItem->SetGiveWayLastFields({QStringLiteral("Produto_CodigoBarras"), QStringLiteral("Produto_Referencia")});
    // There the codes and numbers keep only the width their values need: the
    // description, which the user reads to check the item, gets the room first.
    m_grdPedidoItem->SetValueWidthFields({QStringLiteral("Produto_Codigo"), QStringLiteral("Produto_CodigoBarras"),
                                          QStringLiteral("Produto_Referencia"), QStringLiteral("Produto_Unidade"),
                                          QStringLiteral("Qtd"), QStringLiteral("PrecoVenda"),
                                          QStringLiteral("PercDescto"), QStringLiteral("TotalVenda")});
    m_grdPedidoItem->OnLayoutChanged = [this](QObject *) { AplicarBotoesGrade(); };
    m_grdPedidoItem->OnEditButtonClick = [this](QObject *) { grdPedidoItemEditButtonClick(); };
    // The columns are made again with the fields; their buttons follow.
    connect(m_grdPedidoItem->Model(), &QAbstractItemModel::modelReset, this, [this] { AplicarBotoesGrade(); });
}

void TFormPedidoEdit::CriarTotal()
{
    m_pnlTotal = new TExPanel(Cliente());
    m_pnlTotal->setObjectName(QStringLiteral("pnlTotal"));
    m_pnlTotal->setFixedHeight(36);
    m_edtTotalDescto = new TExDBComboEdit(m_pnlTotal);
    m_edtTotalDescto->setObjectName(QStringLiteral("edtTotalDescto"));
    m_edtTotalVenda = new TExDBEdit(m_pnlTotal);
    m_edtTotalVenda->setObjectName(QStringLiteral("edtTotalVenda"));
    m_edtTotalDescto->SetDataSource(dtsPrincipal());
    m_edtTotalDescto->SetDataField(QStringLiteral("TotalDescto"));
    m_edtTotalDescto->SetLabelCaption(QStringLiteral("Total desconto"));
    m_edtTotalDescto->SetReadOnly(true);
    m_edtTotalDescto->OnButtonClick = [this](QObject *) { edtTotalDesctoButtonClick(); };
    m_edtTotalVenda->SetDataSource(dtsPrincipal());
    m_edtTotalVenda->SetDataField(QStringLiteral("TotalVenda"));
    m_edtTotalVenda->SetLabelCaption(QStringLiteral("Total pedido: "));
    m_edtTotalVenda->setReadOnly(true);
    for (QWidget *w : {static_cast<QWidget *>(m_edtTotalDescto), static_cast<QWidget *>(m_edtTotalVenda)})
        w->resize(120, m_edtTotalVenda->sizeHint().height());
    m_edtTotalDescto->EditorWidget()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_edtTotalVenda->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TFormPedidoEdit::FormCreate()
{
    TFormBaseDBEdit::FormCreate();
    if (!ConfigGlobal().PedidoAlterarData())
        SomenteLeitura(m_edtDataEmissao, true);
}

void TFormPedidoEdit::FormShow()
{
    // As wide as the grid needs, at most 600 high, and with its frame within the work
    // area: the title bar stays on screen.
    const QRect area = ExWorkArea();
    const QSize moldura = FormFrameExtra(this);
    constexpr int margem = 2;
    const int largura = std::max(m_grdPedidoItem->GetRequiredWidth() + 2 * margem, 690);
    const int altura = std::min(area.height() - moldura.height(), 600) - pnlRodape()->height();
    Cliente()->setFixedSize(std::min(area.width() - moldura.width(), largura), altura);
    // The fields at the right edge of the header reach it.
    for (QWidget *w : {static_cast<QWidget *>(m_edtObs), static_cast<QWidget *>(
                           m_pnlCabecalho->findChild<TExDBEdit *>(QStringLiteral("edtCliente_NomeUsual")))})
        w->resize(std::max(w->width(), Cliente()->width() - w->x() - 8), w->height());
    const int direita = Cliente()->width() - 8;
    const int topo = (m_pnlTotal->height() - m_edtTotalVenda->height()) / 2;
    m_edtTotalVenda->move(direita - m_edtTotalVenda->width(), topo);
    m_edtTotalDescto->move(m_edtTotalVenda->x() - m_edtTotalVenda->Label()->width() - 16 - m_edtTotalDescto->width(),
                           topo);
    m_edtCliente_Codigo->setFocus();
    layout()->activate();  // the window takes its new size before it is centred
    adjustSize();
    TFormBaseDBEdit::FormShow();
}

void TFormPedidoEdit::AtualizarTabGrade()
{
    const TDataSetState estado = m_dsPedidoItem->State();
    m_grdPedidoItem->ChangeOption(dgTabs, estado == dsEdit || estado == dsInsert);
}

void TFormPedidoEdit::AplicarBotoesGrade()
{
    m_grdPedidoItem->SetColumnButtonStyle(QStringLiteral("Produto_Codigo"), cbsEllipsis);
    m_grdPedidoItem->SetColumnButtonStyle(QStringLiteral("PercDescto"), cbsEllipsis);
}

void TFormPedidoEdit::CancelarItemVazio()
{
    CancelUntouchedInsert(m_dsPedidoItem);
}

TExQuery &TFormPedidoEdit::Consulta(std::unique_ptr<TExQuery> &query, const QString &sql)
{
    if (!query)
        query = DM->NovaQuery();
    query->Close();
    query->SetSQL(sql);  // the same text keeps the statement prepared
    return *query;
}

qint64 TFormPedidoEdit::ProximoItem()
{
    TExQuery &query =
        Consulta(m_qryChaveItem, QStringLiteral("SELECT NEXT VALUE FOR SQ_PedidoItem_Id FROM RDB$DATABASE"));
    query.Open();
    const qint64 valor = query.Fields(0).AsLargeInt();
    query.Close();
    return valor;
}

qint64 TFormPedidoEdit::PedidoId() const
{
    const TField *id = dsPrincipal()->FindField(QStringLiteral("Id"));
    return id && !id->IsNull() ? id->AsLargeInt() : 0;
}

// --- Opening ----------------------------------------------------------------------

void TFormPedidoEdit::IncluirPedido(TFormBaseDB *lista)
{
    Abrir(lista ? lista->dsPrincipal() : nullptr, true);
}

void TFormPedidoEdit::IncluirPedido(TExCustomDataSet *lista)
{
    Abrir(lista, true);
}

void TFormPedidoEdit::AlterarPedido(TFormBaseDB *lista)
{
    Abrir(lista ? lista->dsPrincipal() : nullptr, false);
}

void TFormPedidoEdit::AlterarPedido(TExCustomDataSet *lista)
{
    Abrir(lista, false);
}

void TFormPedidoEdit::Abrir(TExCustomDataSet *lista, bool incluir)
{
    DM->VerificarVendedor();
    ConfigGlobalAtual();  // the window's fields follow the settings as the database holds them
    auto form = std::make_unique<TFormPedidoEdit>();
    form->setWindowTitle(QStringLiteral("Pedido") + QStringLiteral(" :: ") +
                         (incluir ? QStringLiteral("Incluir") : QStringLiteral("Alterar")));
    form->m_lista = lista;
    form->m_incluir = incluir;
    form->PrepararDados();
    if (incluir) {
        form->dsPrincipal()->OpenEmpty();
        form->m_dsPedidoItem->OpenEmpty();
        form->dsPrincipal()->Append();
    } else {
        const TField *id = lista ? lista->FindField(QStringLiteral("Id")) : nullptr;
        if (!id || lista->IsEmpty())
            RaiseError(kRegistroAlterado);
        form->dsPrincipal()->Params().AddParam(QStringLiteral("Pedido_Id")).SetValue(id->AsLargeInt());
        form->FiltrarSilencioso(form->dsPrincipal(), QStringLiteral("Pedido.Id = :Pedido_Id"), true);
        if (form->dsPrincipal()->IsEmpty())
            RaiseError(kRegistroAlterado);
        form->m_dsPedidoItem->Open();
    }
    // The grid takes its columns from the fields as the description left them open
    // (hidden keys, labels, widths).
    form->m_grdPedidoItem->SetDataSource(form->m_dtsPedidoItem);
    form->ExecutarModal();
}

// --- Keys and closing -------------------------------------------------------------

bool TFormPedidoEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5 &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        m_btnRelatorio->click();
        return true;
    }
    return TFormBaseDBEdit::eventFilter(watched, event);
}

void TFormPedidoEdit::FormCloseQuery()
{
    const bool ok = ResultadoFechamento() == mrOk;
    if (ok || !m_dsPedidoItem->Modified())
        CancelarItemVazio();  // OK leaves the grid; an untouched new row asks nothing
    if (!ok && PedidoNovoSemItens()) {
        DescartarPedidoNovo();  // nothing of it can be kept, so nothing to ask
        RecarregarLista();
        return;
    }
    TFormBaseDBEdit::FormCloseQuery();
    if (!ok) {
        if (PedidoNovoSemItens())
            DescartarPedidoNovo();  // its items were not saved
        RecarregarLista();
        return;
    }
    GravarDados();
    const qint64 id = PedidoId();
    if (id != 0 && dsPrincipal()->FieldByName(QStringLiteral("Confirmado"))->AsInteger() != 1 &&
        Confirm(QStringLiteral("Confirmar este pedido?"))) {
        if (DM->PedidoConfirmado(id)) {
            dsPrincipal()->RefreshRecord();
            RaiseError(QStringLiteral("Registro já confirmado."));
        }
        DM->ConfirmarPedido(id);
        dsPrincipal()->RefreshRecord();
        OferecerEnvioNuvem();
    }
    if (PedidoNovoSemItens())
        DescartarPedidoNovo();
    RecarregarLista();
}

void TFormPedidoEdit::EncerrarSemPerguntar()
{
    TFormBaseDBEdit::EncerrarSemPerguntar();
    if (PedidoNovoSemItens())
        DescartarPedidoNovo();
}

bool TFormPedidoEdit::PedidoNovoSemItens() const
{
    return m_incluir && m_dsPedidoItem->State() == dsBrowse && m_dsPedidoItem->IsEmpty();
}

void TFormPedidoEdit::DescartarPedidoNovo()
{
    dsPrincipal()->Cancel();  // a header never written goes with its edit
    const qint64 id = PedidoId();
    if (id == 0)
        return;
    // Written when its first row was begun or by a post; since then another computer
    // may have opened it from its list. The database says whether it is still empty,
    // and the user asked for no deletion, so none is confirmed.
    auto query = DM->NovaQuery();
    try {
        TExTransGuard transacao(*DM->Database());
        query->SetSQL(PedidoSQL::DescartarPedidoVazio);
        query->ParamByName(QStringLiteral("Id")).SetAsLargeInt(id);
        query->ParamByName(QStringLiteral("Sim")).SetAsInteger(pcConfirmado);
        query->ExecSQL();
        transacao.Commit();
    } catch (const std::exception &e) {
        if (!TErro::RegistroEmUso(e))
            throw;
        // Another connection is writing to it this moment: the order is theirs.
    }
}

void TFormPedidoEdit::RecarregarLista()
{
    MostrarNaLista(m_lista, PedidoId());
}

void TFormPedidoEdit::OferecerEnvioNuvem()
{
    const TGanchos &ganchos = Ganchos();
    if (ganchos.ServicoNuvemDisponivel && ganchos.ExportarNuvem && ganchos.ServicoNuvemDisponivel()
        && Confirm(QStringLiteral("Enviar os novos cadastros e pedidos para a empresa agora?")))
        ganchos.ExportarNuvem();
}

void TFormPedidoEdit::btnRelatorioClick()
{
    VerificarRegistro();
    Relatorio().ImprimirPedido(PedidoId());
}
