// What an export waits for: the database's one export turn, and the rows of its batch
// that another computer is writing at that moment. A refusal asked for again is the
// wait's own answer, not a failed request: the log gets one line per wait.
#include "uExporta.h"
#include "uExportaSQL.h"

#include "ExDatabaseLaz.h"
#include "ExException.h"
#include "ExIBConnection.h"
#include "ExIBStatement.h"
#include "ExWaitDlg.h"
#include "uDM.h"
#include "uErro.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>

namespace {

const QString kTextoOutraExportacaoEspera =
    QStringLiteral("Outra exportação está em andamento neste banco de dados.\rAguardando o seu término...");
const QString kTextoLinhaEmUso = QStringLiteral(
    "Um cliente ou pedido a exportar está sendo alterado em outro computador.\rAguardando o término da alteração...");
const QString kTextoEsperaLonga = QStringLiteral(
    "\r\rA espera está demorando. Se o outro computador foi desligado ou saiu da rede, ela só termina quando o "
    "servidor do banco de dados desfizer a conexão dele: em poucos minutos se o servidor tiver a configuração "
    "DummyPacketInterval, senão em até algumas horas. Se ele ainda estiver ligado, reconectá-lo à rede ou fechar o "
    "programa nele encerra a espera.");
const QString kRegistroOutraExportacaoEspera =
    QStringLiteral("Exportação aguardando a vez: outra exportação está em andamento neste banco de dados.");
const QString kRegistroLinhaEmUso = QStringLiteral(
    "Exportação aguardando: um cliente ou pedido a exportar está sendo alterado em outro computador.");

TEsperaExportacao &Espera()
{
    static TEsperaExportacao espera;
    return espera;
}

// What another computer's hold gives: a row it is writing, or the turn's row that
// another export has just made.
bool RecusaDeVez(const QList<qint64> &codigos)
{
    return TErro::RegistroEmUso(codigos) || TErro::ChaveDuplicada(codigos);
}

bool RecusaDeVez(const std::exception &e)
{
    return TErro::RegistroEmUso(e) || TErro::ChaveDuplicada(e);
}

} // namespace

TEsperaExportacao SetEsperaExportacao(TEsperaExportacao espera)
{
    return std::exchange(Espera(), espera);
}

TAntesDeRegistrarExportacao &AntesDeRegistrar()
{
    static TAntesDeRegistrarExportacao funcao;
    return funcao;
}

TAntesDeRegistrarExportacao SetAntesDeRegistrarExportacao(TAntesDeRegistrarExportacao funcao)
{
    return std::exchange(AntesDeRegistrar(), std::move(funcao));
}

void TExporta::Desfazer(int nivel)
{
    try {
        TExDatabaseLaz &database = *DM->Database();
        if (database.TransCount() > nivel)
            database.RollbackTrans();
    } catch (const std::exception &) {
    }
}

void TExporta::Aguardar(const std::function<bool()> &tentar, const QString &texto, const QString &registro)
{
    TExDatabaseLaz &database = *DM->Database();
    TExIBConnection &conexao = database.Connection();
    bool aguardando = false, avisado = false;
    QElapsedTimer desde;
    const auto fim = qScopeGuard([&] {
        if (!aguardando)
            return;
        m_waitDlg->Hide();
        m_waitDlg->SetCancelButton(false);
    });
    for (;;) {
        {
            conexao.ExpectedFailure = [](const QList<qint64> &codigos) { return RecusaDeVez(codigos); };
            const auto falar = qScopeGuard([&conexao] { conexao.ExpectedFailure = nullptr; });
            if (tentar())
                return;
        }
        if (!aguardando) {
            aguardando = true;
            desde.start();
            database.Log(registro, true);
            m_waitDlg->SetConfirmCancel(false);
            m_waitDlg->SetCancelButton(true);
            m_waitDlg->ShowMsg(texto);
        }
        if (!avisado && desde.elapsed() >= Espera().Aviso.count()) {
            avisado = true;
            m_waitDlg->ShowMsg(texto + kTextoEsperaLonga);
        }
        QElapsedTimer pausa;
        pausa.start();
        const qint64 intervalo = Espera().Intervalo.count();
        do {
            m_waitDlg->ProcessMessages();
            if (m_waitDlg->Canceled())
                Abort();
            QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(intervalo - pausa.elapsed(), 0, 10)));
        } while (pausa.elapsed() < intervalo);
    }
}

void TExporta::AguardarVez()
{
    TExDatabaseLaz &database = *DM->Database();
    const int nivel = database.TransCount();
    Aguardar(
        [&] {
            database.BeginTrans();
            try {
                // The row is held until the transaction ends; another export that holds
                // it makes this statement fail at once.
                database.CreateStatement(kSQLVezExportacao)->Execute();
                return true;
            } catch (const std::exception &e) {
                Desfazer(nivel);
                if (!RecusaDeVez(e))
                    throw;
                return false;
            }
        },
        kTextoOutraExportacaoEspera, kRegistroOutraExportacaoEspera);
}

bool TExporta::NovaExportacao()
{
    m_waitDlg->ProcessMessages();
    qint64 pedidos = 0, pessoas = 0;
    // What the file carries is what stays: a row another computer is writing right now
    // is waited for, and none changes under the export afterwards.
    Aguardar([&] { return TomarLote(pedidos, pessoas); }, kTextoLinhaEmUso, kRegistroLinhaEmUso);
    return pedidos + pessoas > 0;
}

bool TExporta::TomarLote(qint64 &pedidos, qint64 &pessoas)
{
    const auto lote = DM->Database()->CreateStatement();
    lote->SetParamCheck(false);  // the block's ":Linha" and the like are its own variables
    lote->SetSQL(kSQLNovaExportacao);
    try {
        lote->ExecuteOneRow();
    } catch (const std::exception &e) {
        // The request is undone whole; the next try takes the batch again.
        if (!RecusaDeVez(e))
            throw;
        return false;
    }
    m_id = lote->Field(0).AsLargeInt();
    m_dataHora = QDateTime(lote->Field(1).Get<QDate>(), lote->Field(2).Get<QTime>());
    pedidos = lote->Field(3).AsLargeInt();
    pessoas = lote->Field(4).AsLargeInt();
    return true;
}

bool TExporta::DesfazerLote()
{
    TExDatabaseLaz &database = *DM->Database();
    const int nivel = database.TransCount();
    try {
        database.BeginTrans();
        const auto apagar = database.CreateStatement(kSQLApagarExportacao);
        apagar->SetParamByName(QStringLiteral("Id"), m_id);
        apagar->Execute();
        database.CommitTrans();
        return true;
    } catch (const std::exception &) {
        Desfazer(nivel);
        return false;
    }
}
