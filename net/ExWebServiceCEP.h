#pragma once

#include "ExWebService.h"

// The maker's postal-code service: looks a Brazilian CEP up and gives its street,
// district, city and state. The request is signed with the MD5 of the code followed
// by the installation's fixed service key.
class TExWebServiceCEP : public TExWebService
{
public:
    QString CEP() const { return m_cep; }
    void SetCEP(const QString &v) { m_cep = v; }
    QString TipoLogradouro() const { return m_tipoLogradouro; }
    QString Logradouro() const { return m_logradouro; }
    QString Bairro() const { return m_bairro; }
    QString Localidade() const { return m_localidade; }
    QString UF() const { return m_uf; }
    QString MsgInfo() const { return m_msgInfo; }

    // Asks the installation's service for CEP (the caller's Params go first); a
    // connection error, the service's own error or an empty answer raise.
    void Execute() override;

private:
    void LerResposta();

    QString m_cep, m_tipoLogradouro, m_logradouro, m_bairro, m_localidade, m_uf, m_msgInfo;
};
