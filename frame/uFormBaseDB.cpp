#include "uFormBaseDB.h"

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
    GravarDados();
    if (m_dsPrincipal->IsEmpty())
        RaiseError(QStringLiteral("Nenhum registro encontrado."));
}

void TFormBaseDB::FormShow()
{
    TFormBase::FormShow();
    Centralizar();
}
