#pragma once

#include "uConfigChave.h"

// The typed per-computer settings of "Zelpar.ini".
enum class TConfigLocalChave
{
    AutoPesquisarCEP,
    VerificarNovosArquivosQiv,
    OrdenarDadosGrid,
    IntervaloVerificacao,  // seconds
    SMTPServidor,
    SMTPPorta,
    SMTPAutenticar,
    SMTPUsarTLS,
    SMTPUsuario,
    SMTPSenha,
    SMTPCopiaPara,
    DirExp,  // the folder of the last local export; empty until one
};

// The declaration of one setting; yes/no defaults in the file's "1"/"0" form.
const TConfigChave &ConfigLocalChave(TConfigLocalChave chave);
