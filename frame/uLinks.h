#pragma once

#include <QString>
#include <QStringList>

// What the maker's web links carry: the company's registration and this computer's
// program, system and screen.
struct TLinkParametros
{
    QString RegUUID;
    QString RegChave;
    QString RegCPF_CNPJ;
    QString RegPais;
    QString Versao;    // the program's four-number version
    QString OSNome;
    QString OSVersao;
    QString Video;     // "1920x1080"
};

// The program's identifier sent with every link.
QString ChaveAplicacaoLink();

// The standard link parameters as "name=value" lines, not yet encoded: the company by
// its UUID when it has one, else by its key, tax number and country.
QStringList LinhasLink(const TLinkParametros &parametros);

// The address with the standard link parameters appended: the company by its UUID
// when it has one, else by its key, tax number and country.
QString MontarLinkCom(const QString &endereco, const TLinkParametros &parametros);

// The address of a named page of the link service.
QString PaginaLink(const QString &enderecoServico, const QString &pagina);

// The parameters of this computer and the current per-database settings.
TLinkParametros ParametrosLinkAtuais();
