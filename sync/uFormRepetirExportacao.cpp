/*
 * Lists the export batches registered between two dates, with the number of customers and orders
 * each carries. The user can export a chosen batch again or look at its customers or orders. The
 * constructor builds the widgets, lays them out in Dispor, wires each button through ExGuard and
 * opens the list with Pesquisar. The dataset's AfterOpen hook then sets up the grid's fields and
 * enables Exportar only when rows came back. Exportar and the two view buttons all act on the
 * grid's current row, and an event filter moves the default button between Pesquisar and Exportar
 * as the focus moves.
 */
#include "uFormRepetirExportacao.h"

#include "DbField.h"
#include "ExClock.h"
#include "ExDB.h"
#include "ExDBGrid.h"
#include "ExDataSet.h"
#include "ExDataSetDlg.h"
#include "ExDataSetUtil.h"
#include "ExDialogs.h"
#include "ExEdit.h"
#include "ExGuard.h"
#include "ExIBStatement.h"
#include "ExDatabaseLaz.h"
#include "uConfigGlobal.h"
#include "uDM.h"
#include "uExporta.h"
#include "uValidacao.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <algorithm>

namespace {

// Each batch's customer and order counts come from correlated subqueries; BETWEEN keeps both end
// dates, and the newest batch is listed first.
const QString kSQLPrincipal = QStringLiteral(
    "SELECT   Id,   DataReg,   HoraReg,   (SELECT COUNT(*) FROM ExportacaoPessoa    WHERE "
    "ExportacaoPessoa.Exportacao_Id = Exportacao.Id) AS QtdPessoas,   (SELECT COUNT(*) FROM ExportacaoPedido    "
    "WHERE ExportacaoPedido.Exportacao_Id = Exportacao.Id) AS QtdPedidos FROM Exportacao WHERE DataReg BETWEEN "
    ":DataRegInicial AND   :DataRegFinal ORDER BY DataReg DESC, HoraReg DESC");
// MIN over the five most recent dates; with fewer batches it covers all of them, and with none it
// yields NULL.
const QString kSQLDataInicial = QStringLiteral(
    "SELECT MIN(DataReg) FROM (SELECT DataReg FROM Exportacao  ORDER BY DataReg DESC ROWS 5) AS Consulta");
const QString kSQLPessoas = QStringLiteral(
    "SELECT   Pessoa.Codigo,   Pessoa.Nome,   Pessoa.NomeUsual,   Pessoa.CPF_CNPJ FROM ExportacaoPessoa JOIN Pessoa "
    "ON Pessoa.Id = ExportacaoPessoa.Pessoa_Id WHERE ExportacaoPessoa.Exportacao_Id = :Exportacao_Id");
// Inner joins to both Pessoa rows, so an order is listed only when its salesperson and customer
// rows exist; the aliases match the names edtVisualizarPedidosClick labels.
const QString kSQLPedidos = QStringLiteral(
    "SELECT   Pedido.Id,   Pedido.DataEmissao,   Vendedor_Pessoa.Nome AS Vendedor_Nome,   Cliente_Pessoa.Nome AS "
    "Cliente_Nome,   Pedido.TotalVenda FROM ExportacaoPedido JOIN Pedido ON ExportacaoPedido.Pedido_Id = Pedido.Id "
    "JOIN Pessoa AS Vendedor_Pessoa ON Vendedor_Pessoa.Id = Pedido.Vendedor_Id JOIN Pessoa AS Cliente_Pessoa ON "
    "Cliente_Pessoa.Id = Pedido.Cliente_Id WHERE ExportacaoPedido.Exportacao_Id = :Exportacao_Id");

// A date with its caption above it; wide enough for the date and for its caption.
TExEdit *NovaData(QWidget *parent, const char *nome, const QString &rotulo)
{
    auto *edit = new TExEdit(parent);
    edit->setObjectName(QString::fromLatin1(nome));
    edit->SetDataType(dtDate);
    edit->SetRequired(true);
    edit->SetLabelPos(poTopLeft);
    edit->SetLabelCaption(rotulo);
    const QFontMetrics metricas(edit->font());
    // Never below 100 px; the date sample's width gets 16 px added.
    edit->setFixedWidth(std::max({100, metricas.horizontalAdvance(QStringLiteral("00/00/0000")) + 16,
                                  edit->Label()->sizeHint().width()}));
    return edit;
}

// A button as wide as its caption with the style's margin on each side.
QPushButton *NovoBotao(QWidget *parent, const char *nome, const QString &texto)
{
    auto *botao = new QPushButton(texto, parent);
    botao->setObjectName(QString::fromLatin1(nome));
    // Off so that focusing a button does not make it the default; the event filter chooses the
    // default instead.
    botao->setAutoDefault(false);
    const int margem = botao->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, botao);
    // At least 80 px; a 70 px caption with a 6 px margin gives 82.
    botao->setMinimumWidth(qMax(80, QFontMetrics(botao->font()).horizontalAdvance(texto) + 2 * margem));
    return botao;
}

// The oldest date among the five latest batches; none without a batch.
QDate DataInicial()
{
    const auto comando = DM->Database()->CreateStatement(kSQLDataInicial);
    comando->Open();
    const TExValue valor = comando->Field(0);
    comando->Close();
    // The field is read before Close; a NULL, from an empty table, becomes an invalid QDate, which
    // the constructor replaces.
    return valor.IsNull() ? QDate() : valor.AsDateTime().date();
}

} // namespace

TFormRepetirExportacao::TFormRepetirExportacao(QWidget *parent)
    : TFormBaseOkCancelDlg(parent),
      m_edtDataRegInicial(NovaData(Cliente(), "edtDataRegInicial", QStringLiteral("Data inicial"))),
      m_edtDataRegFinal(NovaData(Cliente(), "edtDataRegFinal", QStringLiteral("Data final"))),
      m_btnLocalizar(NovoBotao(Cliente(), "btnLocalizar", QStringLiteral("Pesquisar"))),
      m_btnVisualizarPessoas(NovoBotao(Cliente(), "btnVisualizarPessoas", QStringLiteral("Visualizar clientes"))),
      m_edtVisualizarPedidos(NovoBotao(Cliente(), "edtVisualizarPedidos", QStringLiteral("Visualizar pedidos"))),
      m_grdPrincipal(new TExDBGrid(Cliente())),
      m_dsPrincipal(new TExDataSet(this)),
      m_dtsPrincipal(new TExDataSource(this))
{
    setObjectName(QStringLiteral("FormRepetirExportacao"));
    setWindowTitle(QStringLiteral("Repetir exportação de dados"));
    m_grdPrincipal->setObjectName(QStringLiteral("grdPrincipal"));
    m_grdPrincipal->SetReadOnly(true);
    m_grdPrincipal->SetOptions({dgTitles, dgColumnResize, dgColLines, dgRowLines});
    // ExOptions gives a copy, so SetExOptions is needed for the grid to see dgAutoColWidths.
    TExDBGridOptions opcoes = m_grdPrincipal->ExOptions();
    opcoes.Include(dgAutoColWidths);
    m_grdPrincipal->SetExOptions(opcoes);
    // The last column takes the width left (the engine names the column in capitals).
    m_grdPrincipal->SetAutoColWidths({QStringLiteral("QTDPEDIDOS")});
    Dispor();
    m_dtsPrincipal->SetDataSet(m_dsPrincipal);
    m_grdPrincipal->SetDataSource(m_dtsPrincipal);
    // Hooked before the Pesquisar at the end of the constructor, so that first open also sets up
    // the fields.
    m_dsPrincipal->AfterOpen = [this](TDataSet *) { dsPrincipalAfterOpen(); };

    btnOk()->setText(QStringLiteral("Exportar"));
    // Exportar becomes the default only while the grid has focus, through eventFilter.
    btnOk()->setDefault(false);
    // The window stays open after an export.
    disconnect(btnOk(), &QPushButton::clicked, this, nullptr);
    connect(btnOk(), &QPushButton::clicked, this, [this] { ExGuard(this, [this] { btnOkClick(); }); });
    connect(m_btnLocalizar, &QPushButton::clicked, this, [this] { ExGuard(this, [this] { btnLocalizarClick(); }); });
    connect(m_btnVisualizarPessoas, &QPushButton::clicked, this,
            [this] { ExGuard(this, [this] { btnVisualizarPessoasClick(); }); });
    connect(m_edtVisualizarPedidos, &QPushButton::clicked, this,
            [this] { ExGuard(this, [this] { edtVisualizarPedidosClick(); }); });
    connect(m_grdPrincipal, &QAbstractItemView::doubleClicked, this, [this] {
        // Enabled only when the last search returned rows, so a double click on an empty grid does
        // nothing.
        if (btnOk()->isEnabled())
            btnOk()->click();
    });
    // Only these three controls drive the default button in eventFilter.
    for (QWidget *controle : {static_cast<QWidget *>(m_edtDataRegInicial), static_cast<QWidget *>(m_edtDataRegFinal),
                              static_cast<QWidget *>(m_grdPrincipal)})
        controle->installEventFilter(this);
    FormCreate();

    const QDate hoje = ExNow().date();
    const QDate inicial = DataInicial();
    // With no batch, the range starts five days before today.
    m_edtDataRegInicial->SetAsDate(inicial.isValid() ? inicial : hoje.addDays(-5));
    m_edtDataRegFinal->SetAsDate(hoje);
    // The dates are set by code here, so the first search runs without btnLocalizarClick's checks.
    Pesquisar();
}

TFormRepetirExportacao::~TFormRepetirExportacao() = default;

void TFormRepetirExportacao::Dispor()
{
    // The dates' captions stand above them, in the top margin; the buttons follow the
    // dates, each as wide as its caption; the grid takes the rest.
    const TExLabel *rotulo = m_edtDataRegInicial->Label();
    auto *grade = new QGridLayout(Cliente());
    // The captions sit above the date fields, so the top margin holds them: a 15 px caption and 3
    // px of label space give 24.
    grade->setContentsMargins(10, 6 + rotulo->sizeHint().height() + m_edtDataRegInicial->LabelSpace(), 10, 10);
    grade->setHorizontalSpacing(10);
    grade->setVerticalSpacing(10);
    int coluna = 0;
    for (QWidget *controle : {static_cast<QWidget *>(m_edtDataRegInicial), static_cast<QWidget *>(m_edtDataRegFinal),
                              static_cast<QWidget *>(m_btnLocalizar), static_cast<QWidget *>(m_btnVisualizarPessoas),
                              static_cast<QWidget *>(m_edtVisualizarPedidos)})
        grade->addWidget(controle, 0, coluna++);
    // The empty column after the last button takes the spare width, so the dates and buttons keep
    // their widths at the left; the grid spans that column too.
    grade->setColumnStretch(coluna, 1);
    grade->addWidget(m_grdPrincipal, 1, 0, 1, coluna + 1);
    grade->setRowStretch(1, 1);
    // Resizable from its size of 500 x 310, never so small that a caption is cut.
    setSizeGripEnabled(true);
    // Each side is the larger of the preferred size and the layout's minimum.
    resize(qMax(500, minimumSizeHint().width()), qMax(310, minimumSizeHint().height()));
}

bool TFormRepetirExportacao::eventFilter(QObject *watched, QEvent *event)
{
    const bool entrada = event->type() == QEvent::FocusIn;
    if (entrada || event->type() == QEvent::FocusOut) {
        QPushButton *botao = watched == m_grdPrincipal ? btnOk() : m_btnLocalizar;
        // FocusIn sets the default and FocusOut clears it, so Enter in a date runs Pesquisar and
        // Enter in the grid runs Exportar.
        if (watched == m_grdPrincipal || watched == m_edtDataRegInicial || watched == m_edtDataRegFinal)
            botao->setDefault(entrada);
    }
    // The event is never consumed here; it always reaches the base filter.
    return TFormBaseOkCancelDlg::eventFilter(watched, event);
}

void TFormRepetirExportacao::Pesquisar()
{
    // The grid takes its columns once the fields are set up (the Id hidden) after the
    // open, not from the fields the open made.
    m_dtsPrincipal->SetEnabled(false);
    // The guard re-enables the source even when Open fails.
    const auto religar = qScopeGuard([this] { m_dtsPrincipal->SetEnabled(true); });
    // Closed before the SQL and parameters are set; each search sets the SQL again.
    m_dsPrincipal->Close();
    m_dsPrincipal->SetSelectSQL(kSQLPrincipal);
    m_dsPrincipal->ParamByName(QStringLiteral("DataRegInicial")).SetValue(TExValue(m_edtDataRegInicial->AsDate()));
    m_dsPrincipal->ParamByName(QStringLiteral("DataRegFinal")).SetValue(TExValue(m_edtDataRegFinal->AsDate()));
    m_dsPrincipal->Open();
}

void TFormRepetirExportacao::btnLocalizarClick()
{
    m_edtDataRegInicial->Validate();
    m_edtDataRegFinal->Validate();
    // Equal dates pass; only a start after the end is refused, and the error is reported on the
    // start date.
    if (m_edtDataRegInicial->AsDate() > m_edtDataRegFinal->AsDate())
        RaiseControlError(m_edtDataRegInicial, QStringLiteral("Periodo inválido."));
    Pesquisar();
}

void TFormRepetirExportacao::dsPrincipalAfterOpen()
{
    // Hidden from the grid but still read by btnOkClick and Visualizar through FieldByName.
    m_dsPrincipal->FieldByName(QStringLiteral("Id"))->SetVisible(false);
    // Widths in average characters, never narrower than a date or a time in the grid's font.
    const QFontMetrics metricas(m_grdPrincipal->font());
    const auto caracteres = [&metricas](const QString &exemplo) {
        // Rounds the sample's width up to whole average characters and adds one: 70 px with a 7 px
        // average gives (70 + 6) / 7 + 1 = 11.
        return (metricas.horizontalAdvance(exemplo) + metricas.averageCharWidth() - 1) / metricas.averageCharWidth() + 1;
    };
    SetupFieldLabel(m_dsPrincipal, QStringLiteral("DataReg"), QStringLiteral("Data"),
                    qMax(11, caracteres(QStringLiteral("00/00/0000"))));
    SetupFieldLabel(m_dsPrincipal, QStringLiteral("HoraReg"), QStringLiteral("Hora"),
                    qMax(10, caracteres(QStringLiteral("00:00:00"))));
    SetupFieldLabel(m_dsPrincipal, QStringLiteral("QtdPessoas"), QStringLiteral("Clientes"), 10);
    SetupFieldLabel(m_dsPrincipal, QStringLiteral("QtdPedidos"), QStringLiteral("Pedidos"), 10);
    const bool linhas = !m_dsPrincipal->IsEmpty();
    btnOk()->setEnabled(linhas);
    // Inside the constructor the window is not yet visible, so the first open leaves the focus
    // alone.
    if (linhas && isVisible())
        m_grdPrincipal->setFocus();
}

void TFormRepetirExportacao::btnOkClick()
{
    // Re-exports the batch of the grid's current row.
    TExporta::RepetirExportacao(m_dsPrincipal->FieldByName(QStringLiteral("Id"))->AsLargeInt());
}

void TFormRepetirExportacao::Visualizar(const QString &sql, const QString &vazio, const QString &titulo,
                                        const QStringList &rotulos)
{
    QCoreApplication::processEvents();
    // The dataset is owned here and freed on return; it is closed on both the empty path and the
    // shown path.
    const std::unique_ptr<TExDataSet> dataSet = DM->NovoDataSet();
    dataSet->SetSelectSQL(sql);
    dataSet->ParamByName(QStringLiteral("Exportacao_Id"))
        .SetValue(TExValue(m_dsPrincipal->FieldByName(QStringLiteral("Id"))->AsLargeInt()));
    dataSet->Open();
    if (dataSet->IsEmpty()) {
        dataSet->Close();
        ShowWarning(vazio);
        return;
    }
    // Rotulos: name, label and width of each column in turn.
    for (qsizetype i = 0; i + 2 < rotulos.size(); i += 3)
        SetupFieldLabel(dataSet.get(), rotulos[i], rotulos[i + 1], rotulos[i + 2].toInt());
    // Only the customers query has CPF_CNPJ; a NULL shows as blank, and any other value goes
    // through DocumentoExibido.
    if (TField *docto = dataSet->FindField(QStringLiteral("CPF_CNPJ"))) {
        docto->OnGetText = [](TField *sender, QString &text, bool) {
            text = sender->IsNull() ? QString() : DocumentoExibido(sender->AsString());
        };
    }
    // Only the orders query has TotalVenda.
    if (TField *total = dataSet->FindField(QStringLiteral("TotalVenda")))
        total->SetDisplayFormat(QStringLiteral("#,##0.00"));
    TExDataSetDlg dlg;
    dlg.SetTitle(titulo);
    dlg.SetDlgType(mtWarning);
    dlg.SetButtons(mbOK);
    dlg.SetWidth(850);
    dlg.SetHeight(400);
    dlg.SetDataSet(dataSet.get());
    dlg.Execute();
    dataSet->Close();
}

void TFormRepetirExportacao::btnVisualizarPessoasClick()
{
    // The document column's caption comes from ConfigGlobal's NomeDocto rather than a fixed text.
    Visualizar(kSQLPessoas, QStringLiteral("Não há cadastro de cliente nessa exportação."),
               QStringLiteral("Visualização de clientes"),
               {QStringLiteral("Codigo"), QStringLiteral("Código"), QStringLiteral("8"), QStringLiteral("Nome"),
                QStringLiteral("Nome"), QStringLiteral("50"), QStringLiteral("NomeUsual"), QStringLiteral("Nome usual"),
                QStringLiteral("50"), QStringLiteral("CPF_CNPJ"), ConfigGlobal().NomeDocto(QString()),
                QStringLiteral("14")});
}

void TFormRepetirExportacao::edtVisualizarPedidosClick()
{
    Visualizar(kSQLPedidos, QStringLiteral("Não há cadastro de pedidos nessa exportação."),
               QStringLiteral("Visualização de pedidos"),
               {QStringLiteral("Id"), QStringLiteral("Código"), QStringLiteral("8"), QStringLiteral("DataEmissao"),
                QStringLiteral("Data emissão"), QStringLiteral("12"), QStringLiteral("Vendedor_Nome"),
                QStringLiteral("Vendedor"), QStringLiteral("40"), QStringLiteral("Cliente_Nome"),
                QStringLiteral("Cliente"), QStringLiteral("40"), QStringLiteral("TotalVenda"), QStringLiteral("Total"),
                QStringLiteral("12")});
}

void ExibirFormRepetirExportacao()
{
    MostrarForm<TFormRepetirExportacao>();
}
