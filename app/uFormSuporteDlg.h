#pragma once

#include "uFormBaseDlg.h"

class QLabel;

// The maker's contact data with links to its support, registration and home pages.
class TFormSuporteDlg : public TFormBaseDlg
{
    Q_OBJECT
public:
    explicit TFormSuporteDlg(QWidget *parent = nullptr);

    QLabel *lblEmail() const { return m_lblEmail; }
    QLabel *lblHomePage() const { return m_lblHomePage; }
    QLabel *lblTelefone() const { return m_lblTelefone; }
    QLabel *lblCadastre() const { return m_lblCadastre; }

private:
    QLabel *NovoLink(const char *nome, const QString &caption, const QString &endereco, QLabel *antes = nullptr);

    QLabel *m_lblEmail;
    QLabel *m_lblHomePage;
    QLabel *m_lblTelefone;
    QLabel *m_lblCadastre;
};

// Shows the support window modally, unless one is already open.
void ExecutarSuporte();
