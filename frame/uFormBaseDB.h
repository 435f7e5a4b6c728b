#pragma once

#include "uFormBase.h"

class TExCustomDataSet;
class TExDataSource;
class TExMetaDataSet;
class TField;

// A window around one main data set, dsPrincipal, shown through dtsPrincipal: every
// change of state or row brings the controls up to date, and every edit, post or
// delete of a row passes VerificarAlteracao first.
class TFormBaseDB : public TFormBase
{
    Q_OBJECT
public:
    explicit TFormBaseDB(QWidget *parent = nullptr);
    ~TFormBaseDB() override;

    TExDataSource *dtsPrincipal() const { return m_dtsPrincipal; }
    TExMetaDataSet *dsPrincipal() const { return m_dsPrincipal; }

    // The condition used when a search has none.
    virtual QString ObterFiltroPadrao() { return {}; }
    // Require a current record (VerificarRegistro).
    virtual void ExigirRegistro();
    virtual void ExigirRegistroAtual();
    // Raises to refuse a change of the current record.
    virtual void VerificarAlteracao() {}

    // A search: an empty condition takes ObterFiltroPadrao.
    void Pesquisar(const QString &condicao, const QString &ordem, bool silencioso);
    // A filter: an empty condition takes ObterFiltroPadrao.
    void AplicarFiltro(const QString &condicao);
    // Posts pending edits; raises "Nenhum registro encontrado." without rows.
    void VerificarRegistro();

protected:
    void FormShow() override;

private:
    QString CondicaoOuPadrao(const QString &condicao);

    TExDataSource *m_dtsPrincipal;
    TExMetaDataSet *m_dsPrincipal;
};

// Reads a list's rows again and makes the row of that key current, whatever the list
// held: a row that the list's search leaves out (a list never searched holds none) is
// shown beside the others, its key taken into the search until the user searches
// again, so that a record just made or changed is never out of sight.
void MostrarNaLista(TExCustomDataSet *lista, qint64 id);
