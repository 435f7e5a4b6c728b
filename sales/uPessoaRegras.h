#pragma once

#include <QString>

// The customer rules that need no window or database.

// What an internet row's post makes of its type (PessoaInternet.Tipo): a valid e-mail
// address is an e-mail row whatever type was given; without a type an address that
// starts with "www" or "http" (any case) is a site. SemTipo: no type can be told;
// EnderecoInvalido: an e-mail row whose address is no e-mail address.
struct TTipoInternetPost
{
    enum TErro { Nenhum, SemTipo, EnderecoInvalido };
    short Tipo = 0;  // 1 e-mail, 2 site; 0 with an error
    TErro Erro = Nenhum;
};
// Tipo 0 stands for an empty type.
TTipoInternetPost TipoInternetPost(short tipo, const QString &endereco);

// The address a site row opens in the browser: only web pages. Without a scheme
// "http://" goes in front, "http" and "https" stay; any other scheme, or an address
// without a host, raises "Endereço de site inválido: %s".
QString EnderecoSite(const QString &endereco);
