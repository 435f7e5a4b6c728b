// The customer window: its controls, how it is opened and shown, its pages and
// commands.
#include "uFormPessoaEdit.h"

#include "DbDataSource.h"
#include "DbField.h"
#include "ExDB.h"
#include "ExDBComboBox.h"
#include "ExDBEdit.h"
#include "ExDBGrid.h"
#include "ExDBGridModel.h"
#include "ExDBMemo.h"
#include "ExDatabaseLaz.h"
#include "ExDialogs.h"
#include "ExGuard.h"
#include "ExMetaDataSet.h"
#include "ExPageControl.h"
#include "ExQuery.h"
#include "ExShell.h"
#include "ExString.h"
#include "uBusca.h"
#include "uConfigGlobal.h"
#include "uDM.h"
#include "uFormEnviarEmailDlg.h"
#include "uPainelRodape.h"
#include "uPessoaRegras.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

const QString kPessoaAlterada = QStringLiteral("Registro alterado ou excluído por outro usuário ou conexão.");

// The rows of the labelled controls: each caption above its control.
constexpr int kLinha1 = 20, kLinha2 = 62, kLinha3 = 104;

// A labelled data-aware control on Parent at (x, y), w wide, its caption above it.
template <typename T>
T *Colocado(T *controle, TDataSource *fonte, const QString &campo, const QString &rotulo, int x, int y, int w)
{
    // Every control is named edt plus its field. Detail controls and lists are renamed by their
    // callers, so each name also shows its data set.
    controle->setObjectName(QStringLiteral("edt") + campo);
    controle->SetDataSource(fonte);
    controle->SetDataField(campo);
    controle->SetLabelPos(poTopLeft);
    controle->SetLabelCaption(rotulo);
    // An empty caption hides the label. The document's caption is set later by MostrarRegiao, and
    // the names beside search codes have no label.
    controle->SetLabelVisible(!rotulo.isEmpty());
    // Only the width is fixed; the height is the control's own preferred height.
    controle->setGeometry(x, y, w, controle->sizeHint().height());
    return controle;
}

TExDBEdit *Edit(QWidget *p, TDataSource *fonte, const QString &campo, const QString &rotulo, int x, int y, int w,
                bool somenteLeitura = false)
{
    auto *edit = Colocado(new TExDBEdit(p), fonte, campo, rotulo, x, y, w);
    // Every edit enters text in upper case.
    edit->SetCharCase(ecUpperCase);
    if (somenteLeitura) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);  // out of the Tab order; a click still reaches it
    }
    return edit;
}

TExDBComboEdit *EditBotao(QWidget *p, TDataSource *fonte, const QString &campo, const QString &rotulo, int x, int y,
                          int w, std::function<void()> clique)
{
    auto *edit = Colocado(new TExDBComboEdit(p), fonte, campo, rotulo, x, y, w);
    edit->Editor()->SetCharCase(ecUpperCase);
    // The click function is moved into the handler; the sender is not used.
    edit->OnButtonClick = [clique = std::move(clique)](QObject *) { clique(); };
    return edit;
}

// A drop-down list of the labels (an empty item first when Vazio), in upper case.
TExDBComboBox *Lista(QWidget *p, TDataSource *fonte, const char *nome, const QString &campo, const QString &rotulo,
                     int x, int y, int w, bool vazio, const QStringList &itens)
{
    // Only the listed items can be chosen, so an optional field needs the empty item for the user
    // to clear it.
    auto *combo = Colocado(new TExDBComboBox(p, csDropDownList), fonte, campo, rotulo, x, y, w);
    combo->setObjectName(QString::fromLatin1(nome));
    combo->SetCharCase(ecUpperCase);
    // The empty item, when wanted, goes before the labels.
    combo->AddItems((vazio ? QStringList{QString()} : QStringList()) + itens, true);
    return combo;
}

} // namespace

TFormPessoaEdit::TFormPessoaEdit(QWidget *parent) : TFormBaseDBEdit(parent)
{
    setObjectName(QStringLiteral("FormPessoaEdit"));
    setWindowTitle(QStringLiteral("Cliente"));
    // The detail data sets and their sources are made before any control that binds to those
    // sources.
    m_dsPessoaFisica = NovoDetalhe("PessoaFisica", m_dtsPessoaFisica);
    m_dsPessoaCliente = NovoDetalhe("PessoaCliente", m_dtsPessoaCliente);
    m_dsPessoaTelefone = NovoDetalhe("PessoaTelefone", m_dtsPessoaTelefone);
    m_dsPessoaInternet = NovoDetalhe("PessoaInternet", m_dtsPessoaInternet);
    m_dsPessoaContato = NovoDetalhe("PessoaContato", m_dtsPessoaContato);
    m_dsPessoaRef = NovoDetalhe("PessoaRef", m_dtsPessoaRef);

    // The footer's minimum height is taken out of 426 for the client area, and CriarPaginas sizes
    // the pages from that height.
    Cliente()->setFixedSize(770, 426 - pnlRodape()->minimumHeight());
    CriarCabecalho(Cliente());
    CriarPaginas();
    LigarEventos();
    FormCreate();
    // Needs the document and CEP controls made just above. Abrir runs it again each time a kept
    // window is reused, since it reads the region every time.
    MostrarRegiao();
    m_pageControl->SetActivePage(m_pageControl->widget(0));
}

void TFormPessoaEdit::MostrarRegiao()
{
    m_edtCPF_CNPJ->SetLabelCaption(ConfigGlobal().NomeDocto(QString()));
    m_edtCPF_CNPJ->SetLabelVisible(true);
    m_edtCEP->SetButtonVisible(ConfigGlobal().RegiaoBrasil());
}

// The data sets go before the controls that watch them.
TFormPessoaEdit::~TFormPessoaEdit()
{
    // The handlers are cleared first, so closing or deleting the data sets calls nothing in this
    // half-destroyed window.
    for (TExDataSource *fonte : {dtsPrincipal(), m_dtsPessoaFisica, m_dtsPessoaCliente, m_dtsPessoaTelefone,
                                 m_dtsPessoaInternet, m_dtsPessoaContato, m_dtsPessoaRef}) {
        fonte->OnStateChange = nullptr;
        fonte->OnDataChange = nullptr;
    }
    // Only the details are deleted here, in the reverse order of their creation; dsPrincipal is
    // not among them.
    for (TExMetaDataSet *ds : {m_dsPessoaRef, m_dsPessoaContato, m_dsPessoaInternet, m_dsPessoaTelefone,
                               m_dsPessoaCliente, m_dsPessoaFisica})
        delete ds;
}

QWidget *TFormPessoaEdit::Pagina(const QString &nome) const
{
    // A page is found by the object name NovaPagina gave it; the result is nullptr when no page
    // has that name.
    for (int i = 0; i < m_pageControl->count(); ++i)
        if (m_pageControl->widget(i)->objectName() == nome)
            return m_pageControl->widget(i);
    return nullptr;
}

// --- Controls ---------------------------------------------------------------------

void TFormPessoaEdit::CriarCabecalho(QWidget *p)
{
    TDataSource *h = dtsPrincipal();
    // The code and the registration date are shown but can never be typed.
    Edit(p, h, QStringLiteral("Codigo"), QStringLiteral("Código"), 8, kLinha1, 70, true);
    m_edtNome = Edit(p, h, QStringLiteral("Nome"), QStringLiteral("Nome"), 86, kLinha1, 262);
    Edit(p, h, QStringLiteral("NomeUsual"), QStringLiteral("Nome usual"), 356, kLinha1, 180);
    m_cbxTipoPessoa = Lista(p, h, "cbxTipoPessoa", QStringLiteral("TipoPessoa"), QStringLiteral("Tipo pessoa"), 544,
                            kLinha1, 118, false, {QStringLiteral("Física"), QStringLiteral("Jurídica")});
    Edit(p, h, QStringLiteral("DataCad"), QStringLiteral("Data cadastro"), 670, kLinha1, 92, true);
    // No caption here: MostrarRegiao sets it from the configured document name.
    m_edtCPF_CNPJ = Edit(p, h, QStringLiteral("CPF_CNPJ"), QString(), 8, kLinha2, 140);
    m_edtDataInicio = Edit(p, h, QStringLiteral("DataInicio"), QStringLiteral("Data nascimento"), 156, kLinha2, 110);
    Edit(p, h, QStringLiteral("IE"), QStringLiteral("Inscrição estadual"), 274, kLinha2, 130);
    Edit(p, h, QStringLiteral("IM"), QStringLiteral("Inscrição municipal"), 412, kLinha2, 130);
    // The group code has a search button. The group name beside it is read-only and is filled by
    // that search.
    EditBotao(p, h, QStringLiteral("GrupoPessoa_Codigo"), QStringLiteral("Grupo"), 550, kLinha2, 80,
              [this] { edtGrupoPessoa_CodigoButtonClick(); });
    Edit(p, h, QStringLiteral("GrupoPessoa_Nome"), QString(), 638, kLinha2, 124, true);
}

QWidget *TFormPessoaEdit::NovaPagina(const char *nome, const QString &titulo)
{
    auto *pagina = new QWidget(m_pageControl);
    // This object name is what Pagina looks for.
    pagina->setObjectName(QString::fromLatin1(nome));
    m_pageControl->addTab(pagina, titulo);
    return pagina;
}

void TFormPessoaEdit::CriarPaginas()
{
    m_pageControl = new TExPageControl(Cliente());
    m_pageControl->setObjectName(QStringLiteral("PageControl"));
    // The page control sits below the header rows and fills the client height less 100.
    m_pageControl->setGeometry(8, 96, 754, Cliente()->height() - 100);
    CriarEndereco(NovaPagina("tabEndereco", QStringLiteral("Endereço")));
    CriarPessoaFisica(NovaPagina("tabPessoaFisica", QStringLiteral("Pessoa física")));
    CriarCliente(NovaPagina("tabCliente", QStringLiteral("Cliente")));
    // Only the internet grid passes true, so its address column keeps the case as typed.
    m_grdPessoaTelefone = CriarGrade(NovaPagina("TabTelefone", QStringLiteral("Telefones")), "grdPessoaTelefone",
                                     m_dtsPessoaTelefone, false);
    m_grdPessoaInternet = CriarGrade(NovaPagina("TabInternet", QStringLiteral("Internet")), "grdPessoaInternet",
                                     m_dtsPessoaInternet, true);
    m_grdPessoaContato = CriarGrade(NovaPagina("TabPessoaContato", QStringLiteral("Contatos")), "grdPessoaContato",
                                    m_dtsPessoaContato, false);
    m_grdPessoaRef =
        CriarGrade(NovaPagina("TabRef", QStringLiteral("Referências")), "grdPessoaRef", m_dtsPessoaRef, false);
    m_mmoAviso = CriarMemo(NovaPagina("TabAviso", QStringLiteral("Aviso")), "mmoAviso", QStringLiteral("Aviso"));
    m_mmoObs = CriarMemo(NovaPagina("TabObs", QStringLiteral("Observações")), "mmoObs", QStringLiteral("Obs"));

    // This is the right-click menu of the internet grid; each of its actions runs through ExGuard
    // with this window.
    m_popPessoaInternet = new QMenu(this);
    m_popPessoaInternet->setObjectName(QStringLiteral("popPessoaInternet"));
    m_mniEnviarEmail = m_popPessoaInternet->addAction(QStringLiteral("&Enviar e-mail"));
    m_mniEnviarEmail->setObjectName(QStringLiteral("mniEnviarEmail"));
    m_mniAcessarSite = m_popPessoaInternet->addAction(QStringLiteral("&Acessar o site"));
    m_mniAcessarSite->setObjectName(QStringLiteral("mniAcessarSite"));
    connect(m_mniEnviarEmail, &QAction::triggered, this, [this] { ExGuard(this, [this] { mniEnviarEmailClick(); }); });
    connect(m_mniAcessarSite, &QAction::triggered, this, [this] { ExGuard(this, [this] { mniAcessarSiteClick(); }); });
    m_grdPessoaInternet->SetPopupMenu(m_popPessoaInternet);
}

void TFormPessoaEdit::CriarEndereco(QWidget *p)
{
    TDataSource *h = dtsPrincipal();
    // Kept for MostrarRegiao, which shows its button only in Brazil, and for edtCEPButtonClick,
    // which reads its typed text.
    m_edtCEP = EditBotao(p, h, QStringLiteral("CEP"), QStringLiteral("CEP"), 8, kLinha1, 110,
                         [this] { edtCEPButtonClick(); });
    Edit(p, h, QStringLiteral("Logradouro"), QStringLiteral("Logradouro"), 126, kLinha1, 330);
    Edit(p, h, QStringLiteral("NumImovel"), QStringLiteral("Número"), 464, kLinha1, 70);
    Edit(p, h, QStringLiteral("CompEndereco"), QStringLiteral("Complemento"), 542, kLinha1, 190);
    Edit(p, h, QStringLiteral("Bairro"), QStringLiteral("Bairro"), 8, kLinha2, 240);
    EditBotao(p, h, QStringLiteral("Localidade_Codigo"), QStringLiteral("Localidade"), 256, kLinha2, 90,
              [this] { edtLocalidade_CodigoButtonClick(); });
    // The locality, state and country names are read-only because the locality search and the CEP
    // search fill them.
    Edit(p, h, QStringLiteral("Localidade_Nome"), QString(), 354, kLinha2, 378, true);
    Edit(p, h, QStringLiteral("UF_Nome"), QStringLiteral("Unidade federativa"), 8, kLinha3, 240, true);
    Edit(p, h, QStringLiteral("Pais_Nome"), QStringLiteral("País"), 256, kLinha3, 240, true);
}

void TFormPessoaEdit::CriarPessoaFisica(QWidget *p)
{
    // Every control on this page edits the PessoaFisica detail, and its object name says so.
    TDataSource *f = m_dtsPessoaFisica;
    Edit(p, f, QStringLiteral("RG"), QStringLiteral("RG"), 8, kLinha1, 150)
        ->setObjectName(QStringLiteral("edtPessoaFisica_RG"));
    Lista(p, f, "cbxPessoaFisica_Sexo", QStringLiteral("Sexo"), QStringLiteral("Sexo"), 166, kLinha1, 130, true,
          {QStringLiteral("Masculino"), QStringLiteral("Feminino")});
    Lista(p, f, "cbxPessoaFisica_EstCivil", QStringLiteral("EstCivil"), QStringLiteral("Estado civil"), 304, kLinha1,
          130, true,
          {QStringLiteral("Solteiro"), QStringLiteral("Casado"), QStringLiteral("Separado"),
           QStringLiteral("Divorciado"), QStringLiteral("Viúvo")});
    EditBotao(p, f, QStringLiteral("Profissao_Codigo"), QStringLiteral("Profissão"), 442, kLinha1, 90,
              [this] { edtPessoaFisica_Profissao_CodigoButtonClick(); })
        ->setObjectName(QStringLiteral("edtPessoaFisica_Profissao_Codigo"));
    Edit(p, f, QStringLiteral("Profissao_Nome"), QString(), 540, kLinha1, 192, true)
        ->setObjectName(QStringLiteral("edtPessoaFisica_Profissao_Nome"));
    // Four free-text fields in two rows, each named edtPessoaFisica_ plus its field. The captions
    // are read as UTF-8 because of their accents.
    const struct
    {
        const char *Campo, *Rotulo;
        int X, Y, W;
    } textos[] = {
        {"Pai", "Pai", 8, kLinha2, 360},
        {"Mae", "Mãe", 376, kLinha2, 356},
        {"Conjuge", "Cônjuge", 8, kLinha3, 360},
        {"Trabalho", "Local trabalho", 376, kLinha3, 356},
    };
    for (const auto &t : textos)
        Edit(p, f, QString::fromLatin1(t.Campo), QString::fromUtf8(t.Rotulo), t.X, t.Y, t.W)
            ->setObjectName(QStringLiteral("edtPessoaFisica_") + QString::fromLatin1(t.Campo));
}

void TFormPessoaEdit::CriarCliente(QWidget *p)
{
    TDataSource *c = m_dtsPessoaCliente;
    Lista(p, c, "cbxPessoaCliente_TipoImovel", QStringLiteral("TipoImovel"), QStringLiteral("Tipo imóvel"), 8, kLinha1,
          150, true,
          {QStringLiteral("Próprio"), QStringLiteral("Alugado"), QStringLiteral("Financiado"),
           QStringLiteral("Cedido")});
    Edit(p, c, QStringLiteral("ValorRenda"), QStringLiteral("Renda mensal"), 166, kLinha1, 120)
        ->setObjectName(QStringLiteral("edtCliente_ValorRenda"));
    Edit(p, c, QStringLiteral("ValorLimite"), QStringLiteral("Limite crédito"), 294, kLinha1, 120)
        ->setObjectName(QStringLiteral("edtCliente_ValorLimite"));
}

TExDBGrid *TFormPessoaEdit::CriarGrade(QWidget *p, const char *nome, TExDataSource *fonte, bool enderecoNormal)
{
    auto *grade = new TExDBGrid(p);
    grade->setObjectName(QString::fromLatin1(nome));
    // An editable grid in which Tab moves between cells; dgTabs is turned on and off again below,
    // following the data set's state.
    grade->SetOptions(
        TDBGridOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs});
    grade->SetExOptions(TExDBGridOptions{dgCalculatedColor, dgReadOnlyColor, dgCurrentRowColor, dgZebraColor,
                                         dgAppendOnKeyReturn});
    // Every typed character in upper case (an internet address as typed).
    grade->OnKeyPress = [grade, enderecoNormal](QObject *, QString &tecla) {
        const TField *campo = grade->SelectedField();
        // compare returns nonzero when the names differ, so every key is upper-cased except in the
        // Endereco cell of a grid made with enderecoNormal. In the internet grid, an address typed
        // in that cell keeps its mixed case, while the same keys in any other cell become upper
        // case.
        if (!enderecoNormal || !campo || campo->FieldName().compare(QStringLiteral("Endereco"), Qt::CaseInsensitive))
            tecla = StrUpper(tecla);
    };
    // Insert alone starts a new row too, as Ctrl+Insert does, from the grid or from
    // the cell being typed.
    auto *novaLinha = new QAction(grade);
    novaLinha->setObjectName(QStringLiteral("mniNovaLinha"));
    novaLinha->setShortcut(QKeySequence(Qt::Key_Insert));
    // WidgetWithChildrenShortcut lets the key work while the cell editor, a child of the grid, has
    // focus.
    novaLinha->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(novaLinha, &QAction::triggered, grade, [grade] {
        ExGuard(grade, [grade] {
            // A row is added only when the grid has a data set and both the grid and the data set
            // allow changes.
            if (grade->DataSet() && !grade->ReadOnly() && grade->DataSet()->CanModify())
                grade->ExecuteGridCommand(dgCmdInsert);
        });
    });
    grade->addAction(novaLinha);
    // Tab moves along the row and each cell shows its editor while the row is edited.
    fonte->OnStateChange = [grade, fonte](QObject *) {
        const TDataSetState estado = fonte->DataSet() ? fonte->DataSet()->State() : dsInactive;
        grade->ChangeOptions(TDBGridOptions{dgTabs, dgAlwaysShowEditor}, estado == dsEdit || estado == dsInsert);
    };
    // The grid fills its page with a 4-pixel margin.
    auto *layout = new QVBoxLayout(p);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grade);
    return grade;
}

TExDBMemo *TFormPessoaEdit::CriarMemo(QWidget *p, const char *nome, const QString &campo)
{
    auto *memo = new TExDBMemo(p);
    memo->setObjectName(QString::fromLatin1(nome));
    memo->SetLabelVisible(false);
    // The memos edit text fields of the person itself, not of a detail.
    memo->SetDataSource(dtsPrincipal());
    memo->SetDataField(campo);
    auto *layout = new QVBoxLayout(p);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(memo);
    return memo;
}

QList<std::pair<TExDBGrid *, TExDataSource *>> TFormPessoaEdit::Grades() const
{
    // Pairs each grid with its source, for Abrir to bind them and Liberar to unbind them.
    return {{m_grdPessoaTelefone, m_dtsPessoaTelefone},
            {m_grdPessoaInternet, m_dtsPessoaInternet},
            {m_grdPessoaContato, m_dtsPessoaContato},
            {m_grdPessoaRef, m_dtsPessoaRef}};
}

void TFormPessoaEdit::LigarEventos()
{
    // Changing the person type shows or hides the physical person page and changes the date
    // caption.
    connect(m_cbxTipoPessoa, &QComboBox::currentTextChanged, this,
            [this] { ExGuard(this, [this] { AtualizarControles(); }); });
    // Moving through the internet list decides whether the site action is enabled.
    m_dtsPessoaInternet->OnDataChange = [this](QObject *, TField *) { AtualizarControles(); };
    m_pageControl->BeforeChange = [this](QObject *, QWidget *, QWidget *) { PageControlChanging(); };
    // The pick list is set again after every layout change of the grid.
    m_grdPessoaInternet->OnLayoutChanged = [this](QObject *) { grdPessoaInternetLayoutChanged(); };
    // The columns are made again with the fields: the pick list follows them.
    connect(m_grdPessoaInternet->Model(), &QAbstractItemModel::modelReset, this,
            [this] { grdPessoaInternetLayoutChanged(); });
}

void TFormPessoaEdit::AtualizarControles()
{
    TFormBaseDBEdit::AtualizarControles();
    if (!m_mniAcessarSite)
        return;  // still being made
    const QString tipo = m_cbxTipoPessoa->currentText();
    // The physical person page is shown only while the type reads Física.
    m_pageControl->setTabVisible(m_pageControl->indexOf(Pagina(QStringLiteral("tabPessoaFisica"))),
                                 TextEquals(tipo, QStringLiteral("Física")));
    m_edtDataInicio->SetLabelCaption(TextEquals(tipo, QStringLiteral("Jurídica")) ? QStringLiteral("Data fundação")
                                                                                  : QStringLiteral("Data nascimento"));
    const TExMetaDataSet *internet = m_dsPessoaInternet;
    // The site action needs an open, non-empty internet list whose current row has Tipo 2 and a
    // non-empty address.
    m_mniAcessarSite->setEnabled(internet->Active() && !internet->IsEmpty() &&
                                 internet->FieldByName(QStringLiteral("Tipo"))->AsInteger() == 2 &&
                                 !internet->FieldByName(QStringLiteral("Endereco"))->AsString().isEmpty());
}

void TFormPessoaEdit::grdPessoaInternetLayoutChanged()
{
    // Tipo offers two labels in upper case; the list is set again whenever the columns are remade.
    m_grdPessoaInternet->SetColumnPickList(QStringLiteral("Tipo"),
                                           {QStringLiteral("E-mail"), QStringLiteral("Site")}, ecUpperCase);
}

// Each page's data are written before another page shows; a refusal keeps the page.
void TFormPessoaEdit::PageControlChanging()
{
    GravarDados();
}

void TFormPessoaEdit::FormShow()
{
    // Focus goes to the name field before the base class's FormShow runs.
    m_edtNome->setFocus();
    TFormBaseDBEdit::FormShow();
}

// --- Opening ----------------------------------------------------------------------

void TFormPessoaEdit::IncluirPessoa(TFormBaseDB *lista)
{
    // A null list window means there is no list data set, so Abrir opens a window of its own.
    Abrir(lista ? lista->dsPrincipal() : nullptr, true);
}

void TFormPessoaEdit::IncluirPessoa(TExCustomDataSet *lista)
{
    Abrir(lista, true);
}

void TFormPessoaEdit::AlterarPessoa(TFormBaseDB *lista)
{
    Abrir(lista ? lista->dsPrincipal() : nullptr, false);
}

void TFormPessoaEdit::AlterarPessoa(TExCustomDataSet *lista)
{
    Abrir(lista, false);
}

namespace {

// Holds the customer window kept for a list, as a child of the list's data set: the
// window goes with the list.
class TJanelaGuardada : public QObject
{
public:
    // The object name by which Guardada finds the holder among the list's children.
    static constexpr const char *Nome = "FormPessoaEditGuardada";
    explicit TJanelaGuardada(QObject *lista) : QObject(lista) { setObjectName(QString::fromLatin1(Nome)); }
    // Deleting the holder, as happens when the list's data set goes, deletes the kept window.
    // QPointer reads null when that window was already deleted.
    ~TJanelaGuardada() override { delete Janela; }
    QPointer<TFormPessoaEdit> Janela;
};

} // namespace

TFormPessoaEdit *TFormPessoaEdit::Guardada(TExCustomDataSet *lista)
{
    // Without a list there is nothing to keep a window on, so Abrir makes a window of its own.
    if (!lista)
        return nullptr;
    // Only direct children are searched, so a holder belonging to another object is not taken.
    auto *guarda = static_cast<TJanelaGuardada *>(
        lista->findChild<QObject *>(QString::fromLatin1(TJanelaGuardada::Nome), Qt::FindDirectChildrenOnly));
    if (!guarda)
        guarda = new TJanelaGuardada(lista);
    TFormPessoaEdit *janela = guarda->Janela;
    // One made on another connection is of no use.
    if (janela && !janela->m_emUso && janela->dsPrincipal()->Database() != DM->Database()) {
        delete janela;
        janela = nullptr;
    }
    if (!janela)
        guarda->Janela = janela = new TFormPessoaEdit;
    // While the kept window is open (m_emUso true), a second Abrir on the same list gets nullptr
    // and makes a window of its own.
    return janela->m_emUso ? nullptr : janela;
}

void TFormPessoaEdit::Abrir(TExCustomDataSet *lista, bool incluir)
{
    // Adding a customer is refused when the configuration, read again from the database, does not
    // allow registering customers.
    if (incluir && !ConfigGlobalAtual().ClienteCadastrar())
        RaiseError(QStringLiteral("Operação não permitida."));
    std::unique_ptr<TFormPessoaEdit> propria;
    TFormPessoaEdit *form = Guardada(lista);
    if (!form) {
        propria = std::make_unique<TFormPessoaEdit>();
        form = propria.get();
    } else {
        form->MostrarRegiao();
    }
    // Set before the guard exists; Liberar clears it when the guard goes.
    form->m_emUso = true;
    // Declared after propria, so it runs first on every exit, normal or by exception, while a
    // window of its own still exists. Should Liberar fail, a kept window is deleted later and its
    // QPointer lets Guardada make a new one; a window of its own goes with propria anyway.
    const auto liberar = qScopeGuard([form, &propria] {
        try {
            form->Liberar();
        } catch (const std::exception &) {
            if (!propria)
                form->deleteLater();  // never kept half emptied
        }
    });
    form->setWindowTitle(QStringLiteral("Cliente") + QStringLiteral(" :: ") +
                         (incluir ? QStringLiteral("Incluir") : QStringLiteral("Alterar")));
    // m_lista stays set until Liberar clears it.
    form->m_lista = lista;
    form->PrepararDados();
    const QList<TExMetaDataSet *> detalhes{form->m_dsPessoaFisica,  form->m_dsPessoaCliente, form->m_dsPessoaTelefone,
                                           form->m_dsPessoaInternet, form->m_dsPessoaContato, form->m_dsPessoaRef};
    // For a new person, every data set opens empty and the person gets one appended row.
    if (incluir) {
        form->dsPrincipal()->OpenEmpty();
        for (TExMetaDataSet *ds : detalhes)
            ds->OpenEmpty();
        form->dsPrincipal()->Append();
    } else {
        const TField *id = lista ? lista->FindField(QStringLiteral("Id")) : nullptr;
        // The list must have an Id field, a current row and a non-null Id.
        if (!id || lista->IsEmpty() || id->IsNull())
            RaiseError(kPessoaAlterada);
        form->dsPrincipal()->Params().AddParam(QStringLiteral("Pessoa_Id")).SetValue(id->AsLargeInt());
        // The person is read by Id; no row means the person went away after the list was read.
        form->FiltrarSilencioso(form->dsPrincipal(), QStringLiteral("Pessoa.Id = :Pessoa_Id"), true);
        if (form->dsPrincipal()->IsEmpty())
            RaiseError(kPessoaAlterada);
        // The details open after the person they depend on.
        for (TExMetaDataSet *ds : detalhes)
            ds->Open();
    }
    // The grids take their columns from the fields as the description left them open.
    for (const auto &[grade, fonte] : form->Grades())
        grade->SetDataSource(fonte);
    // Returns only when the modal window closes; the guard then releases the window.
    form->ExecutarModal();
}

void TFormPessoaEdit::Liberar()
{
    // These are cleared first, before anything below can fail.
    m_emUso = false;
    m_lista = nullptr;
    // The grids first, so that they are not redrawn for the data sets closing.
    for (const auto &[grade, fonte] : Grades())
        grade->SetDataSource(nullptr);
    // Details before the person: a master closed under them would reload them.
    for (TExMetaDataSet *ds : {m_dsPessoaRef, m_dsPessoaContato, m_dsPessoaInternet, m_dsPessoaTelefone,
                               m_dsPessoaCliente, m_dsPessoaFisica, dsPrincipal()}) {
        // Pending edits are cancelled, not posted.
        if (ds->State() == dsEdit || ds->State() == dsInsert)
            ds->Cancel();
        ds->Close();
        // Prepared statements outlive the window on the connection, which lets them go
        // when the schema changes; held here they would not be.
        ds->FreeStatements();
    }
    m_consultas.clear();
    // The next opening starts on the first page.
    m_pageControl->SetActivePage(m_pageControl->widget(0));
}

// --- Commands ---------------------------------------------------------------------

void TFormPessoaEdit::edtGrupoPessoa_CodigoButtonClick()
{
    // Pending changes are checked before each of these searches.
    VerificarAlteracao();
    Busca().SelecionarGrupoPessoa(dsPrincipal(), QStringLiteral("GrupoPessoa_Id"), QStringLiteral("GrupoPessoa_Codigo"),
                                  QStringLiteral("GrupoPessoa_Nome"));
}

void TFormPessoaEdit::edtLocalidade_CodigoButtonClick()
{
    VerificarAlteracao();
    Busca().SelecionarLocalidade(dsPrincipal(), QStringLiteral("Localidade_Id"), QStringLiteral("Localidade_Codigo"),
                                 QStringLiteral("Localidade_Nome"), QStringLiteral("UF_Nome"),
                                 QStringLiteral("Pais_Nome"));
}

void TFormPessoaEdit::edtPessoaFisica_Profissao_CodigoButtonClick()
{
    VerificarAlteracao();
    Busca().SelecionarProfissao(m_dsPessoaFisica, QStringLiteral("Profissao_Id"), QStringLiteral("Profissao_Codigo"),
                                QStringLiteral("Profissao_Nome"));
}

void TFormPessoaEdit::edtCEPButtonClick()
{
    // The CEP search starts from the text typed in the CEP edit and fills the address and locality
    // fields.
    Busca().SelecionarEndereco(dsPrincipal(), m_edtCEP->Text(), QStringLiteral("CEP"), QStringLiteral("Logradouro"),
                               QStringLiteral("Bairro"), QStringLiteral("Localidade_Id"),
                               QStringLiteral("Localidade_Codigo"), QStringLiteral("Localidade_Nome"),
                               QStringLiteral("UF_Nome"), QStringLiteral("Pais_Nome"));
}

void TFormPessoaEdit::mniEnviarEmailClick()
{
    const TExMetaDataSet *internet = m_dsPessoaInternet;
    // With no internet row, the e-mail window gets an empty address.
    EnviarEmailPara(internet->Active() && !internet->IsEmpty()
                        ? internet->FieldByName(QStringLiteral("Endereco"))->AsString()
                        : QString());
}

void TFormPessoaEdit::mniAcessarSiteClick()
{
    // The address is passed through EnderecoSite before the shell opens it.
    ShellOpen(EnderecoSite(m_dsPessoaInternet->FieldByName(QStringLiteral("Endereco"))->AsString()));
}
