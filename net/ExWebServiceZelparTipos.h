#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

// Requests and replies of the cloud file-exchange service: plain values that the
// callers fill and read.

// The kind of file asked about; sent in the field "tipo" as its ordinal plus one.
enum class TExWebServiceZelparTipo { Recebido = 0, Enviado = 1 };

struct TExWebServiceZelparPessoa
{
    QString Pais;
    QString Docto;
    QString Nome;
    QString Email;
};

struct TExWebServiceZelparDispositivoPublico
{
    QString TokenPublico;
};

struct TExWebServiceZelparDispositivo : TExWebServiceZelparDispositivoPublico
{
    QString TokenPrivado;
};

struct TExWebServiceZelparOrigem : TExWebServiceZelparPessoa
{
    TExWebServiceZelparDispositivo Dispositivo;
};

struct TExWebServiceZelparDestino : TExWebServiceZelparPessoa
{
    TExWebServiceZelparDispositivoPublico Dispositivo;
};

struct TExWebServiceZelparSistema
{
    QString Nome;
    QString Versao;

    // Nome and Versao joined by a blank; Nome alone without a version; empty
    // without a name.
    QString NomeVersao() const;
};

struct TExWebServiceZelparReqVerificarServico
{
    TExWebServiceZelparDispositivo Dispositivo;
    TExWebServiceZelparSistema Sistema;
};

struct TExWebServiceZelparReqGravar
{
    QString Codigo;
    TExWebServiceZelparTipo Tipo = TExWebServiceZelparTipo::Recebido;
    QByteArray Arquivo;
    TExWebServiceZelparOrigem Origem;
    TExWebServiceZelparDestino Destino;
    TExWebServiceZelparSistema Sistema;
};

struct TExWebServiceZelparReqListarRecebidos
{
    TExWebServiceZelparTipo Tipo = TExWebServiceZelparTipo::Recebido;
    TExWebServiceZelparDispositivo Dispositivo;
};

struct TExWebServiceZelparArquivoRecebido
{
    QString Codigo;
    TExWebServiceZelparPessoa Origem;  // only Nome is filled
    TExWebServiceZelparSistema Sistema;
    QDateTime DataHora;  // null when the service gave none
};

using TExWebServiceZelparArquivosRecebidos = std::vector<TExWebServiceZelparArquivoRecebido>;
