/*
 * Hands out an owner-ordered statement's rows one owner at a time by walking its cursor only
 * forward. The statement opens on the first request, and each request consumes rows up to its
 * owner. The row that stops a request stays current for the next one.
 */
#include "uExportaPorDono.h"
#include "uExportaLinha.h"

#include "ExDatabaseLaz.h"
#include "ExIBStatement.h"

namespace {

// Rows read between two repaints of the wait window.
constexpr int kLinhasPorRepintura = 2048;

} // namespace

TExportaPorDono::TExportaPorDono(TExDatabaseLaz &database, const QString &sql, const TExValue &lote,
                                 std::function<void()> repintar)
    : m_comando(database.CreateStatement(sql)), m_lote(lote), m_repintar(std::move(repintar))
{
}

TExportaPorDono::~TExportaPorDono() = default;

void TExportaPorDono::Abrir()
{
    m_comando->SetParam(0, m_lote);
    m_comando->Open();
    m_colunas = ColunasExportacao(*m_comando);
    m_aberto = true;
}

QList<TExIntercambioLinha> TExportaPorDono::Linhas(qint64 dono)
{
    if (m_temDono && dono == m_dono)
        return m_linhas;  // the same person twice in a batch holds its rows twice
    if (!m_aberto)
        Abrir();
    m_linhas.clear();
    m_temDono = true;
    m_dono = dono;
    for (; !m_comando->Eof(); m_comando->Next()) {
        const qint64 deLinha = m_comando->Field(0).AsLargeInt();
        // Breaking before Next keeps the next owner's first row current; with rows owned by 3, 3,
        // 5, Linhas(3) takes two rows and stops on 5.
        if (deLinha > dono)
            break;
        if (++m_lidas % kLinhasPorRepintura == 0 && m_repintar)
            m_repintar();
        if (deLinha == dono)
            m_linhas.append(LinhaExportacao(*m_comando, m_colunas));
    }
    return m_linhas;
}

void TExportaPorDono::Fechar()
{
    if (m_aberto)
        m_comando->Close();
    m_aberto = false;
}
