/*
 * Builds the list window: a menu bar, a toolbar, a search panel and a read-only grid on
 * dsPrincipal, stacked top to bottom. NovoItem creates each menu item, and its trigger looks up a
 * handler in m_cliques at click time; most toolbar buttons trigger the matching item, so a button
 * and its item run the same code. FormCreate hides each mni item without a handler or sub-items,
 * together with the button of the same name, and AtualizarControles enables items from the data
 * set's state on each change. The first FormShow sizes and centres the window, restores the search
 * and the sort from ConfigLocal, and focuses the search text.
 */
#include "uFormBaseDBGrid.h"

#include "DbDataSource.h"
#include "DbField.h"
#include "ExDBGrid.h"
#include "ExDBSpeedButton.h"
#include "ExDataSetExport.h"
#include "ExDatabaseLaz.h"
#include "ExDialogs.h"
#include "ExExtCtrls.h"
#include "ExFilterDlg.h"
#include "ExFilterComboBox.h"
#include "ExFilterPanel.h"
#include "ExGuard.h"
#include "ExMemoDlg.h"
#include "ExMetaDataSet.h"
#include "ExOrderDlg.h"
#include "ExReportDataSet.h"
#include "ExVCLUtil.h"
#include "uConfigLocal.h"
#include "uFiltroSQL.h"
#include "uFormBaseDBGridRegras.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The height of the toolbar and of each button, in pixels.
constexpr int kAlturaFerramentas = 50;
// The least width of a toolbar button, in pixels; a longer caption widens it.
constexpr int kLarguraBotao = 50;

// A field neither hidden nor calculated is offered by the search panel, the filter dialog and the
// sort dialog alike.
bool CampoPesquisavel(const TExMetaField &campo)
{
    return !(campo.Flags() & (ffHide | ffCalc));
}

// Enter without modifiers runs the item.
class TEnterClicaItem : public QObject
{
public:
    // Installed on the grid by AlterarPelaGrade; the filter is the grid's child and goes with it.
    TEnterClicaItem(QObject *parent, QAction *item) : QObject(parent), m_item(item) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *tecla = static_cast<QKeyEvent *>(event);
        // KeypadModifier is masked out, so keypad Enter counts, while Shift+Enter or Ctrl+Enter
        // passes on to the control.
        if ((tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter) ||
            (tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // Returning true consumes the key, so the grid never sees this Enter.
        m_item->trigger();
        return true;
    }

private:
    QAction *m_item;
};

// A key that is the shortcut of one of the window's commands is left to the command:
// the focused control gives up its own use of it (a line edit copies on Ctrl+Insert
// and deletes a word on Ctrl+Delete). The same keys of the numeric keypad are the
// command's too, as the window's shortcuts take them.
class TComandoVence : public QObject
{
public:
    explicit TComandoVence(QWidget *janela) : QObject(janela), m_janela(janela) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // With the keypad flag removed, Ctrl with the keypad's Delete compares equal to the
        // Ctrl+Delete shortcut.
        const QKeySequence tecla(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        // Every action of the window is scanned on each override, and only enabled, visible ones
        // count, so a hidden command's key stays with the control.
        for (const QAction *item : m_janela->findChildren<QAction *>())
            if (item->isEnabled() && item->isVisible() && item->shortcut() == tecla) {
                // Left unaccepted and filtered out, the override reaches no control, and Qt hands
                // the key to the shortcut.
                event->ignore();  // on to the window's shortcuts
                return true;
            }
        return false;
    }

private:
    QWidget *m_janela;
};

} // namespace

// The members are initialised in declaration order, so m_pnlFerramentas exists before
// m_ferramentas is built on it.
TFormBaseDBGrid::TFormBaseDBGrid(QWidget *parent)
    : TFormBaseDB(parent), m_mainMenu(new QMenuBar(this)), m_pnlFerramentas(new QWidget(this)),
      m_ferramentas(new QHBoxLayout(m_pnlFerramentas)), m_bevPesquisa(new TExBevel(this)),
      m_filterPanel(new TExFilterPanel(this)), m_grdPrincipal(new TExDBGrid(this))
{
    // Unlike the edit window, a list can be maximised.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    m_mainMenu->setObjectName(QStringLiteral("MainMenu"));
    m_pnlFerramentas->setObjectName(QStringLiteral("pnlFerramentas"));
    m_pnlFerramentas->setFixedHeight(kAlturaFerramentas);
    m_ferramentas->setContentsMargins(0, 0, 0, 0);
    m_ferramentas->setSpacing(0);
    // The stretch stays last: ColocarBotao inserts each button before it, keeping the buttons
    // packed to the left.
    m_ferramentas->addStretch(1);
    m_bevPesquisa->setObjectName(QStringLiteral("bevPesquisa"));
    m_bevPesquisa->setFrameShape(QFrame::HLine);
    m_bevPesquisa->setFrameShadow(QFrame::Sunken);
    m_filterPanel->setObjectName(QStringLiteral("FilterPanel"));
    m_filterPanel->setFixedHeight(41);
    m_filterPanel->OnApply = [this](QObject *) { FilterPanelApply(); };

    m_grdPrincipal->setObjectName(QStringLiteral("grdPrincipal"));
    m_grdPrincipal->SetReadOnly(true);
    m_grdPrincipal->SetOptions(
        {dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs});
    m_grdPrincipal->SetExOptions({dgCurrentRowColor, dgZebraColor});
    m_grdPrincipal->SetDataSource(dtsPrincipal());
    // Header clicks run through ExGuard, as the menu commands do.
    connect(m_grdPrincipal->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ExGuard(this, [this, coluna] { grdPrincipalTitleClick(coluna); }); });
    // Replaces the handler set by TFormBaseDB; dtsPrincipalStateChange still calls
    // AtualizarControles and also switches dgTabs.
    dtsPrincipal()->OnStateChange = [this](QObject *) { dtsPrincipalStateChange(); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_mainMenu);
    layout->addWidget(m_pnlFerramentas);
    layout->addWidget(m_bevPesquisa);
    layout->addWidget(m_filterPanel);
    layout->addWidget(m_grdPrincipal, 1);

    // The toolbar comes second because its buttons look up the menu items by name.
    CriarMenu();
    CriarFerramentas();
}

TFormBaseDBGrid::~TFormBaseDBGrid()
{
    // The handler captures this and must not outlive the window.
    dtsPrincipal()->OnStateChange = nullptr;
}

QMenu *TFormBaseDBGrid::NovoMenu(const char *nome, const QString &texto)
{
    QMenu *menu = m_mainMenu->addMenu(texto);
    menu->setObjectName(QString::fromLatin1(nome));
    // The menu's action shares the name, so Item, which searches QActions, finds it too.
    menu->menuAction()->setObjectName(QString::fromLatin1(nome));
    return menu;
}

QAction *TFormBaseDBGrid::NovoItem(QMenu *menu, const char *nome, const QString &texto, const QKeySequence &atalho)
{
    QAction *item = menu->addAction(texto);
    item->setObjectName(QString::fromLatin1(nome));
    item->setShortcut(atalho);
    // The handler is read when the item is triggered, so DefinirClique may follow NovoItem; an
    // item without one does nothing.
    connect(item, &QAction::triggered, this, [this, item] {
        const auto clique = m_cliques.value(item);
        if (!clique)
            return;
        // feito is set only when clique returns normally, so a failed command leaves the focus
        // where it was.
        bool feito = false;
        ExGuard(this, [&] {
            clique();
            feito = true;
        });
        // After a search or a closed edit window the arrow keys are the grid's; the
        // field chooser keeps the field the user chose.
        if (feito && DevolveFocoAGrade(item))
            m_grdPrincipal->setFocus();
    });
    return item;
}

bool TFormBaseDBGrid::DevolveFocoAGrade(const QAction *item) const
{
    // Names of the commands after which focus returns to the grid; any other item, such as
    // mniOrdenar or mniExcluir, leaves it alone.
    static const QStringList comandos{QStringLiteral("mniNovo"), QStringLiteral("mniAlterar"),
                                      QStringLiteral("mniTodosRegistros"), QStringLiteral("mniFiltroPersonalizado"),
                                      QStringLiteral("mniFiltroSQL")};
    return comandos.contains(item->objectName());
}

void TFormBaseDBGrid::DefinirClique(QAction *item, std::function<void()> handler)
{
    // A second call for the same item replaces its handler.
    m_cliques.insert(item, std::move(handler));
}

void TFormBaseDBGrid::Habilitar(QAction *item, bool habilitado)
{
    item->setEnabled(habilitado);
}

QAction *TFormBaseDBGrid::Item(const QString &nome) const
{
    // findChild searches all descendants and returns the first action of that name, or null.
    return findChild<QAction *>(nome);
}

TExSpeedButton *TFormBaseDBGrid::Botao(const QString &nome) const
{
    // Only the toolbar is searched.
    return m_pnlFerramentas->findChild<TExSpeedButton *>(nome);
}

// Each menu has a letter of its own for Alt, unique within its level.
void TFormBaseDBGrid::CriarMenu()
{
    // The record items up to mniCancelar get no handler here, so FormCreate hides them unless the
    // window gives one; mniAtualizar has its own.
    QMenu *registro = m_menuRegistro = NovoMenu("mnuRegistro", QStringLiteral("&Registro"));
    NovoItem(registro, "mniNovo", QStringLiteral("&Novo"), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    NovoItem(registro, "mniExcluir", QStringLiteral("&Excluir"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    NovoItem(registro, "mniAlterar", QStringLiteral("&Alterar"), QKeySequence(Qt::CTRL | Qt::Key_Return));
    registro->addSeparator();
    NovoItem(registro, "mniSalvar", QStringLiteral("&Salvar"), QKeySequence(Qt::CTRL | Qt::Key_S));
    NovoItem(registro, "mniCancelar", QStringLiteral("&Cancelar"), QKeySequence(Qt::CTRL | Qt::Key_Backspace));
    registro->addSeparator();
    DefinirClique(NovoItem(registro, "mniAtualizar", QStringLiteral("A&tualizar")), [this] { mniAtualizarClick(); });

    QMenu *ferramentas = m_menuFerramentas = NovoMenu("mnuFerramentas", QStringLiteral("&Ferramentas"));
    DefinirClique(NovoItem(ferramentas, "mniOrdenar", QStringLiteral("&Ordenar"), QKeySequence(Qt::CTRL | Qt::Key_O)),
                  [this] { mniOrdenarClick(); });
    ferramentas->addSeparator();
    DefinirClique(NovoItem(ferramentas, "mniFiltroPersonalizado", QStringLiteral("&Filtro personalizado"),
                           QKeySequence(Qt::CTRL | Qt::Key_F)),
                  [this] { mniFiltroPersonalizadoClick(); });
    DefinirClique(NovoItem(ferramentas, "mniFiltroSQL", QStringLiteral("Filtro S&QL")),
                  [this] { mniFiltroSQLClick(); });
    // Left empty for windows to fill; it shows only once it holds an item.
    m_mniOutrosFiltros = ferramentas->addMenu(QStringLiteral("O&utros filtros"));
    m_mniOutrosFiltros->setObjectName(QStringLiteral("mniOutrosFiltros"));
    m_mniOutrosFiltros->menuAction()->setObjectName(QStringLiteral("mniOutrosFiltros"));
    DefinirClique(NovoItem(ferramentas, "mniTodosRegistros", QStringLiteral("&Mostrar todos os registros")),
                  [this] { mniTodosRegistrosClick(); });
    ferramentas->addSeparator();
    DefinirClique(NovoItem(ferramentas, "mniContarRegistros", QStringLiteral("&Contar registros")),
                  [this] { mniContarRegistrosClick(); });
    DefinirClique(NovoItem(ferramentas, "mniAssistenteRelatorios", QStringLiteral("Assistente de &relatórios"),
                           QKeySequence(Qt::CTRL | Qt::Key_P)),
                  [this] { mniAssistenteRelatoriosClick(); });
    ferramentas->addSeparator();
    DefinirClique(NovoItem(ferramentas, "mniExportar", QStringLiteral("&Exportar dados")), [this] { mniExportarClick(); });
}

TExSpeedButton *TFormBaseDBGrid::NovoBotao(const char *nome, const QString &texto, const QIcon &icone, QWidget *antes)
{
    return ColocarBotao(new TExSpeedButton(m_pnlFerramentas), nome, texto, icone, antes);
}

TExDBSpeedButton *TFormBaseDBGrid::NovoBotaoDados(const char *nome, const QString &texto, const QIcon &icone, int acao)
{
    auto *botao = ColocarBotao(new TExDBSpeedButton(m_pnlFerramentas), nome, texto, icone, nullptr);
    // Starts disabled; it is handed to the data source and its data action right after.
    botao->setEnabled(false);
    botao->SetDataSource(dtsPrincipal());
    botao->SetDataAction(static_cast<TExDataSetAction>(acao));
    return botao;
}

template <typename TBotao>
TBotao *TFormBaseDBGrid::ColocarBotao(TBotao *botao, const char *nome, const QString &texto, const QIcon &icone,
                                     QWidget *antes)
{
    botao->setObjectName(QString::fromLatin1(nome));
    botao->setText(texto);
    botao->setIcon(icone);
    botao->setIconSize(QSize(20, 20));
    botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // 50 pixels square, wider only when the caption needs it.
    botao->setFixedSize(qMax(kLarguraBotao, botao->fontMetrics().horizontalAdvance(texto) + 8), kAlturaFerramentas);
    const int posicao = antes ? m_ferramentas->indexOf(antes) : -1;
    // indexOf yields -1 for a widget outside the toolbar, and such a button goes last, at count()
    // - 1, just before the stretch.
    m_ferramentas->insertWidget(posicao >= 0 ? posicao : m_ferramentas->count() - 1, botao);
    return botao;
}

void TFormBaseDBGrid::BotaoClicaItem(TExSpeedButton *botao, QAction *item)
{
    // The item's own handler runs, with its ExGuard and its return of focus to the grid.
    botao->OnClick = [item](QObject *) { item->trigger(); };
}

void TFormBaseDBGrid::AlterarPelaGrade()
{
    QAction *alterar = Item(QStringLiteral("mniAlterar"));
    // Any cell's double click counts, whichever column it hits.
    connect(m_grdPrincipal, &QAbstractItemView::doubleClicked, alterar, [alterar] { alterar->trigger(); });
    m_grdPrincipal->installEventFilter(new TEnterClicaItem(m_grdPrincipal, alterar));
}

TExMetaField &TFormBaseDBGrid::AdicionarCampo(const char *nome, const QString &origem, TExFieldType tipo, int tamanho,
                                             const QString &rotulo, int largura, TExMetaFieldFlags flags)
{
    // AddField appends a field to the metadata and returns it for setting up.
    TExMetaField &campo = dsPrincipal()->Metadata().AddField();
    campo.SetFieldName(QString::fromLatin1(nome));
    campo.SetOrigin(origem);
    campo.SetDataType(tipo);
    campo.SetSize(tamanho);
    campo.SetDisplayLabel(rotulo);
    campo.SetDisplayWidth(largura);
    campo.SetFlags(flags);
    return campo;
}

void TFormBaseDBGrid::CriarFerramentas()
{
    QStyle *s = style();
    // Novo, Excluir and Alterar trigger their menu items; Salvar and Cancelar are left to their
    // data actions.
    BotaoClicaItem(NovoBotaoDados("btnNovo", QStringLiteral("Novo"), s->standardIcon(QStyle::SP_FileIcon), daInsert),
                   Item(QStringLiteral("mniNovo")));
    BotaoClicaItem(
        NovoBotaoDados("btnExcluir", QStringLiteral("Excluir"), s->standardIcon(QStyle::SP_TrashIcon), daDelete),
        Item(QStringLiteral("mniExcluir")));
    BotaoClicaItem(NovoBotaoDados("btnAlterar", QStringLiteral("Alterar"),
                                  s->standardIcon(QStyle::SP_FileDialogContentsView), daEdit),
                   Item(QStringLiteral("mniAlterar")));
    NovoBotaoDados("btnSalvar", QStringLiteral("Salvar"), s->standardIcon(QStyle::SP_DialogSaveButton), daPost);
    NovoBotaoDados("btnCancelar", QStringLiteral("Cancelar"), s->standardIcon(QStyle::SP_DialogCancelButton), daCancel);
    // Atualizar calls mniAtualizarClick itself rather than triggering its menu item.
    NovoBotaoDados("btnAtualizar", QStringLiteral("Atualizar"), s->standardIcon(QStyle::SP_BrowserReload), daRefresh)
        ->OnClick = [this](QObject *) { mniAtualizarClick(); };
    BotaoClicaItem(NovoBotao("btnFiltroPersonalizado", QStringLiteral("Filtrar"), ExFilterIcon()),
                   Item(QStringLiteral("mniFiltroPersonalizado")));
    BotaoClicaItem(
        NovoBotao("btnTodosRegistros", QStringLiteral("Todos"), s->standardIcon(QStyle::SP_FileDialogListView)),
        Item(QStringLiteral("mniTodosRegistros")));
    BotaoClicaItem(NovoBotao("btnOrdenar", QStringLiteral("Ordenar"), s->standardIcon(QStyle::SP_ArrowDown)),
                   Item(QStringLiteral("mniOrdenar")));
}

void TFormBaseDBGrid::FormCreate()
{
    TFormBaseDB::FormCreate();
    for (QAction *item : findChildren<QAction *>()) {
        if (!item->objectName().startsWith(QLatin1String("mni")))
            continue;
        const QMenu *submenu = item->menu();
        // mniSalvar without a handler is hidden; mniOutrosFiltros shows only with a sub-item;
        // names outside the mni prefix, such as the mnu menus, are left alone.
        item->setVisible((submenu && !submenu->actions().isEmpty()) || m_cliques.contains(item));
    }
    for (TExSpeedButton *botao : m_pnlFerramentas->findChildren<TExSpeedButton *>()) {
        // "btnNovo".mid(3) is "Novo", so it follows "mniNovo"; a button without such an item keeps
        // its visibility.
        if (const QAction *item = Item(QStringLiteral("mni") + botao->objectName().mid(3)))
            botao->setVisible(item->isVisible());
    }
    // One filter serves every control that exists at this point.
    auto *comandos = new TComandoVence(this);
    for (QWidget *controle : findChildren<QWidget *>())
        if (controle->window() == this)
            controle->installEventFilter(comandos);
}

void TFormBaseDBGrid::AtualizarControles()
{
    TFormBaseDB::AtualizarControles();
    const TExMetaDataSet *ds = dsPrincipal();
    const bool ativo = ds->Active();
    // A closed data set counts as having no rows.
    const bool comLinhas = ativo && !ds->IsEmpty();
    const bool editando = ds->State() == dsEdit || ds->State() == dsInsert;
    // Novo depends only on CanModify, so it stays available on an empty list.
    Habilitar(Item(QStringLiteral("mniNovo")), ds->CanModify());
    Habilitar(Item(QStringLiteral("mniExcluir")), comLinhas && ds->CanModify());
    // Alterar is off while a row is being edited or inserted, when Salvar and Cancelar are on.
    Habilitar(Item(QStringLiteral("mniAlterar")), comLinhas && !editando);
    Habilitar(Item(QStringLiteral("mniSalvar")), editando);
    Habilitar(Item(QStringLiteral("mniCancelar")), editando);
    Habilitar(Item(QStringLiteral("mniAtualizar")), ativo);
    for (const char *nome : {"mniOrdenar", "mniContarRegistros", "mniAssistenteRelatorios", "mniExportar"})
        Habilitar(Item(QString::fromLatin1(nome)), comLinhas);
    // Checked on every update, so items added to the submenu later show it.
    m_mniOutrosFiltros->menuAction()->setVisible(!m_mniOutrosFiltros->actions().isEmpty());
    // btnOrdenar is a plain button, so it copies the enabled state of its item here.
    Botao(QStringLiteral("btnOrdenar"))->setEnabled(Item(QStringLiteral("mniOrdenar"))->isEnabled());
}

void TFormBaseDBGrid::dtsPrincipalStateChange()
{
    AtualizarControles();
    const TDataSetState estado = dsPrincipal()->State();
    // dgTabs is on only while a row is edited or inserted.
    m_grdPrincipal->ChangeOption(dgTabs, estado == dsEdit || estado == dsInsert);
}

void TFormBaseDBGrid::FormShow()
{
    TFormBaseDB::FormShow();
    // Set on the first show only.
    if (m_configurada)
        return;  // a window brought back from the task bar keeps its size and search
    m_configurada = true;
    // Sized first, so Centralizar centres the final size; the search comes before the sort and the
    // focus.
    Dimensionar();
    Centralizar();
    ConfigurarPesquisa();
    RestaurarOrdem();
    m_filterPanel->FocusText();  // what is typed first is a search
}

void TFormBaseDBGrid::Dimensionar()
{
    // The grid spans the window: beside it are only the frame and the layout's margins.
    const QMargins margens = layout()->contentsMargins();
    // An outer width of 816 for a width of 800 and no margins gives 16 pixels beside the grid.
    const int alemDaGrade = GetFormOuterBounds(this).width() - width() + margens.left() + margens.right();
    const QRect area = GetWorkArea();
    const QSize tamanho = TamanhoFormLista(m_grdPrincipal->GetRequiredWidth(), alemDaGrade, 0, area);
    // An invalid size leaves the window as it was.
    if (tamanho.isValid())
        SetFormOuterBounds(this, QRect(area.topLeft(), tamanho));  // centred next
}

void TFormBaseDBGrid::CopiarCamposPesquisa(TExFilterFields &campos)
{
    const TExMetadata &meta = dsPrincipal()->Metadata();
    for (int i = 0; i < meta.FieldCount(); ++i) {
        const TExMetaField &origem = meta.Field(i);
        if (!CampoPesquisavel(origem))
            continue;
        TExFilterField *campo = campos.Add();
        campo->Assign(origem);
        // Typed values go in upper case; the origin is set after Assign.
        campo->SetCharCase(ecUpperCase);
        campo->SetOrigin(origem.Origin());
    }
}

void TFormBaseDBGrid::ConfigurarPesquisa()
{
    // Cleared first, so a second call does not add the fields again.
    m_filterPanel->Fields().Clear();
    CopiarCamposPesquisa(m_filterPanel->Fields());
    // Updated before the saved values are read, so the panel's current field and match, the
    // defaults, come from the new fields.
    m_filterPanel->UpdateControls();
    const QString janela = objectName();
    TConfigLocal *config = ConfigLocal();
    // The saved field, match and text are keyed by the window's objectName.
    m_filterPanel->SetFieldName(
        config->ReadStringDef(ChaveFilterPanel(janela, QStringLiteral("FieldName")), m_filterPanel->FieldName()));
    m_filterPanel->SetMatch(static_cast<TExFilterMatch>(
        config->ReadIntegerDef(ChaveFilterPanel(janela, QStringLiteral("Match")), m_filterPanel->Match())));
    m_filterPanel->SetText(config->ReadStringDef(ChaveFilterPanel(janela, QStringLiteral("Text")), QString()));
    m_filterPanel->UpdateControls();
    // Runs after the restore, so a default search overrides the saved field and match but keeps
    // the saved text.
    DefinirPesquisaPadrao();
}

void TFormBaseDBGrid::DefinirPesquisaPadrao()
{
    const TPesquisaPadrao padrao = PesquisaPadrao(m_filterPanel->Fields());
    // An empty Campo keeps the restored choice.
    if (padrao.Campo.isEmpty())
        return;
    m_filterPanel->SetFieldName(padrao.Campo);
    m_filterPanel->SetMatch(padrao.Tipo);
}

void TFormBaseDBGrid::RestaurarOrdem()
{
    if (!ConfigLocal()->OrdenarDadosGrid())
        return;
    // Each grid's saved field is read under the same key grdPrincipalTitleClick writes, and all of
    // them sort dsPrincipal.
    for (const TExDBGrid *grade : findChildren<TExDBGrid *>())
        OrdenarPorCampo(dsPrincipal(),
                        ConfigLocal()->ReadStringDef(ChaveOrdemDados(objectName(), grade->objectName()), QString()));
}

void TFormBaseDBGrid::FilterPanelApply()
{
    // A silent search with the panel's condition and order; an empty condition takes
    // ObterFiltroPadrao.
    Pesquisar(m_filterPanel->SQL(), m_filterPanel->OrderBy(), true);
    // A search typed stays in the search text for the next one; any other goes on in
    // the grid, never on the field chooser.
    const QWidget *foco = focusWidget();
    const QWidget *texto = m_filterPanel->TextBox();
    // With no focus, or focus outside the search text, the grid takes it.
    if (!foco || (foco != texto && !texto->isAncestorOf(foco)))
        m_grdPrincipal->setFocus();
}

void TFormBaseDBGrid::grdPrincipalTitleClick(int coluna)
{
    // Ignored when sorting by grid is off or the index is outside the columns.
    if (!ConfigLocal()->OrdenarDadosGrid() || coluna < 0 || coluna >= m_grdPrincipal->Columns().Count())
        return;
    const QString campo = m_grdPrincipal->Columns()[coluna].FieldName;
    OrdenarPorCampo(dsPrincipal(), campo);
    // Saved per window and grid, for RestaurarOrdem on the next first show.
    ConfigLocal()->WriteString(ChaveOrdemDados(objectName(), m_grdPrincipal->objectName()), campo);
}

void TFormBaseDBGrid::mniAtualizarClick()
{
    dsPrincipal()->RefreshAll();
}

void TFormBaseDBGrid::mniOrdenarClick()
{
    // Each tool command calls ConfirmarGravacao before its dialog opens.
    ConfirmarGravacao();
    const TExMetadata &meta = dsPrincipal()->Metadata();
    TExOrderDlg dlg;
    dlg.setObjectName(QStringLiteral("OrderDlg"));
    QStringList itens, campos;
    for (int i = 0; i < meta.FieldCount(); ++i) {
        if (CampoPesquisavel(meta.Field(i))) {
            // itens and campos are parallel: the same index holds a field's caption and its Order.
            itens << meta.Field(i).DisplayName();
            campos << meta.Field(i).Order();
        }
    }
    dlg.SetItems(itens);
    dlg.SetFields(campos);
    // The dialog opens on the current order.
    dlg.SetOrderAsString(meta.Order());
    if (dlg.Execute())
        Ordenar(dsPrincipal(), dlg.OrderAsString());
}

void TFormBaseDBGrid::mniFiltroPersonalizadoClick()
{
    ConfirmarGravacao();
    TExFilterDlg dlg;
    CopiarCamposPesquisa(dlg.Fields());
    if (dlg.Execute())
        AplicarFiltro(dlg.Filter());
}

void TFormBaseDBGrid::mniFiltroSQLClick()
{
    ConfirmarGravacao();
    // The editor opens on the current filter; a cancelled editor changes nothing.
    QString condicao = dsPrincipal()->Metadata().Filter();
    if (TExMemoDlg::ExecuteText(QStringLiteral("Filtro SQL"), condicao))
        AplicarFiltroSQL(condicao);
}

void TFormBaseDBGrid::AplicarFiltroSQL(const QString &texto)
{
    const QString condicao = texto.trimmed();
    // An empty text skips the check and the prepare, and applies ObterFiltroPadrao.
    if (!condicao.isEmpty()) {
        VerificarFiltroSQL(condicao);
        TExMetadata &meta = dsPrincipal()->Metadata();
        QString sql;
        {
            const QString anterior = meta.Filter();
            // The scope guard puts the old filter back even when BuildSelect raises, so the
            // metadata keeps the new filter only through AplicarFiltro.
            const auto restaurar = qScopeGuard([&meta, anterior] { meta.SetFilter(anterior); });
            meta.SetFilter(condicao);
            sql = meta.BuildSelect();
        }
        auto *db = qobject_cast<TExDatabaseLaz *>(dsPrincipal()->Database());
        if (!db)
            RaiseError(QStringLiteral("Propriedade não configurada: %1.Database").arg(dsPrincipal()->objectName()));
        // A condition the database refuses to prepare raises here, before AplicarFiltro, so the
        // list stays as it was.
        db->CreateStatement(sql)->Prepare();
    }
    AplicarFiltro(condicao);
}

void TFormBaseDBGrid::mniTodosRegistrosClick()
{
    ConfirmarGravacao();
    // An empty condition means ObterFiltroPadrao, which is empty unless the window overrides it.
    AplicarFiltro(QString());
}

void TFormBaseDBGrid::mniContarRegistrosClick()
{
    ConfirmarGravacao();
    // FetchAll runs first, so RecordCount is taken after every row is read.
    dsPrincipal()->FetchAll();
    ShowInfo(QStringLiteral("%1 registro(s).").arg(dsPrincipal()->RecordCount()));
}

void TFormBaseDBGrid::mniAssistenteRelatoriosClick()
{
    ConfirmarGravacao();
    // The wizard lives only for this call, around its Execute.
    TExReportDataSet assistente;
    assistente.SetDataSet(dsPrincipal());
    assistente.SetPreviewStripes(true);
    assistente.SetTitle(windowTitle());
    assistente.Execute();
}

void TFormBaseDBGrid::mniExportarClick()
{
    ConfirmarGravacao();
    TExDataSetExport exportacao;
    exportacao.SetDataSet(dsPrincipal());
    exportacao.Execute();
}
