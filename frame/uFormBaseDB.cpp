/*
 * Builds the main data source and metadata data set of a data window and links them, so that each
 * change of state or row refreshes the controls and edit, post and delete each pass
 * VerificarAlteracao first. Searches and filters turn an empty condition into ObterFiltroPadrao.
 * MostrarNaLista refreshes a list and, when a key is missing from its rows, reopens it with that
 * key added to its filter.
 */
#include "uFormBaseDB.h"

#include "ExControlEventsGuard.h"
#include "ExDB.h"
#include "ExDialogs.h"
#include "ExMetaDataSet.h"

TFormBaseDB::TFormBaseDB(QWidget *parent)
    : TFormBase(parent), m_dtsPrincipal(new TExDataSource(this)), m_dsPrincipal(new TExMetaDataSet(this))
{
    m_dtsPrincipal->setObjectName(QStringLiteral("dtsPrincipal"));
    m_dsPrincipal->setObjectName(QStringLiteral("dsPrincipal"));
    m_dtsPrincipal->SetDataSet(m_dsPrincipal);
    m_dtsPrincipal->OnStateChange = [this](QObject *) { AtualizarControles(); };
    m_dtsPrincipal->OnDataChange = [this](QObject *, TField *) { AtualizarControles(); };
    const auto verificar = [this](TDataSet *) { VerificarAlteracao(); };
    m_dsPrincipal->BeforeEdit = verificar;
    m_dsPrincipal->BeforePost = verificar;
    m_dsPrincipal->BeforeDelete = verificar;
}

// The data set goes before the source, so that nothing reaches a half-destroyed window.
TFormBaseDB::~TFormBaseDB()
{
    // The lambdas capture this, so they are cleared before the data set is deleted.
    m_dtsPrincipal->OnStateChange = nullptr;
    m_dtsPrincipal->OnDataChange = nullptr;
    delete m_dsPrincipal;
}

void TFormBaseDB::ExigirRegistro()
{
    VerificarRegistro();
}

void TFormBaseDB::ExigirRegistroAtual()
{
    VerificarRegistro();
}

QString TFormBaseDB::CondicaoOuPadrao(const QString &condicao)
{
    // Only a truly empty string takes the default: a condition of spaces is passed on as given.
    return condicao.isEmpty() ? ObterFiltroPadrao() : condicao;
}

void TFormBaseDB::Pesquisar(const QString &condicao, const QString &ordem, bool silencioso)
{
    FiltrarOrdenar(m_dsPrincipal, CondicaoOuPadrao(condicao), silencioso, ordem);
}

void TFormBaseDB::AplicarFiltro(const QString &condicao)
{
    Filtrar(m_dsPrincipal, CondicaoOuPadrao(condicao));
}

void TFormBaseDB::VerificarRegistro()
{
    // Pending edits are posted before the check, so the emptiness test sees the posted rows.
    GravarDados();
    if (m_dsPrincipal->IsEmpty())
        RaiseError(QStringLiteral("Nenhum registro encontrado."));
}

void TFormBaseDB::FormShow()
{
    TFormBase::FormShow();
    Centralizar();
}

namespace {

const TExMetaField *CampoChave(const TExMetadata &meta)
{
    // The first field flagged ffKey wins; null when no field is flagged.
    for (int i = 0; i < meta.FieldCount(); ++i)
        if (meta.Field(i).Flags() & ffKey)
            return &meta.Field(i);
    return nullptr;
}

void Reabrir(TExMetaDataSet &lista, const QString &filtro)
{
    // The guard keeps the list's controls quiet across Close and Open; Enable is reached only when
    // Open returns.
    TExControlEventsGuard quiet(lista);
    lista.Close();
    lista.Metadata().SetFilter(filtro);
    lista.Open();
    quiet.Enable();
}

} // namespace

void MostrarNaLista(TExCustomDataSet *lista, qint64 id)
{
    if (!lista || !lista->Active())
        return;
    lista->RefreshAll();
    auto *meta = qobject_cast<TExMetaDataSet *>(lista);
    const TExMetaField *chave = meta ? CampoChave(meta->Metadata()) : nullptr;
    // Nothing more to do with id 0, a list without a key field, or a row that Locate has just made
    // current.
    if (id == 0 || !chave || lista->Locate(chave->FieldName(), {id}))
        return;
    const QString filtro = meta->Metadata().Filter();
    if (filtro.trimmed().isEmpty())
        return;  // the list holds every row it may show: this one is gone
    const QString origem = chave->Origin().isEmpty() ? chave->FieldName() : chave->Origin();
    // With filter "ativo = 1", origin "c.id" and id 42, the list reopens on "(ativo = 1) OR c.id =
    // 42".
    Reabrir(*meta, QStringLiteral("(%1) OR %2 = %3").arg(filtro, origem, QString::number(id)));
    if (!lista->Locate(chave->FieldName(), {id}))
        Reabrir(*meta, filtro);  // gone meanwhile: the list as it was
}
