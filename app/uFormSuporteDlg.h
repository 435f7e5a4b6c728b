#pragma once

#include "uFormBaseDlg.h"

class TExLinkLabel;
class TExPanel;

// The maker's contact data with links to its support, registration and home pages.
class TFormSuporteDlg : public TFormBaseDlg
{
    Q_OBJECT
public:
    explicit TFormSuporteDlg(QWidget *parent = nullptr);

    TExLinkLabel *lblEmail() const { return m_lblEmail; }
    TExLinkLabel *lblHomePage() const { return m_lblHomePage; }
    TExLinkLabel *lblTelefone() const { return m_lblTelefone; }
    TExLinkLabel *lblCadastre() const { return m_lblCadastre; }

private:
    TExLinkLabel *NovoLink(QWidget *parent, const char *nome, const QString &caption, const QString &endereco);
    void NovaLinha(const QString &caption, TExLinkLabel *link, int top);

    TExPanel *m_pnlInformacoes;
    TExPanel *m_pnlCadastre;
    TExLinkLabel *m_lblEmail;
    TExLinkLabel *m_lblHomePage;
    TExLinkLabel *m_lblTelefone;
    TExLinkLabel *m_lblCadastre;
};

// Shows the support window modally, unless one is already open.
void ExecutarSuporte();
