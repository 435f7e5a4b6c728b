#pragma once

#include "ExDataSet.h"
#include "uFormBaseDBEdit.h"

#include <QHash>
#include <QPointer>
#include <map>
#include <memory>

class QAction;
class QMenu;
class EIBDatabaseError;
class TDataSet;
class TExDataSource;
class TExDBComboBox;
class TExDBComboEdit;
class TExDBEdit;
class TExDBGrid;
class TExDBMemo;
class TExMetaDataSet;
class TExMetadata;
class TExPageControl;
class TExQuery;
class TExValue;
class TField;

// The window in which the salesperson registers a customer or changes one registered
// on this computer: the person with its document, address, group, warning and notes,
// and its sub-records (physical-person and customer data, phones, internet addresses,
// contacts, references), each written at once when posted. A customer of the latest
// import, one already sent to the back office or one gone from the database refuses
// every change; a refused value stays as typed for correction. The window opened
// from a list is kept, closed and empty, for the next customer of that list: making
// its controls again would cost more than the customer's data.
class TFormPessoaEdit : public TFormBaseDBEdit
{
    Q_OBJECT
public:
    explicit TFormPessoaEdit(QWidget *parent = nullptr);
    ~TFormPessoaEdit() override;

    // A new customer / the customer that is current in the list, shown modally. The
    // list window (or, in its place, any data set of people with an Id field) is kept
    // in FormListaPessoa.
    static void IncluirPessoa(TFormBaseDB *lista);
    static void IncluirPessoa(TExCustomDataSet *lista);
    static void AlterarPessoa(TFormBaseDB *lista);
    static void AlterarPessoa(TExCustomDataSet *lista);

    void ConfigurarDados() override;
    void AtualizarControles() override;
    // Refuses a change of a customer imported, exported or gone; a new one is free.
    void VerificarAlteracao() override;

    TExCustomDataSet *FormListaPessoa() const { return m_lista; }
    TExMetaDataSet *dsPessoaFisica() const { return m_dsPessoaFisica; }
    TExMetaDataSet *dsPessoaCliente() const { return m_dsPessoaCliente; }
    TExMetaDataSet *dsPessoaTelefone() const { return m_dsPessoaTelefone; }
    TExMetaDataSet *dsPessoaInternet() const { return m_dsPessoaInternet; }
    TExMetaDataSet *dsPessoaContato() const { return m_dsPessoaContato; }
    TExMetaDataSet *dsPessoaRef() const { return m_dsPessoaRef; }
    TExPageControl *PageControl() const { return m_pageControl; }
    // A page by its name ("tabEndereco", "TabTelefone"...).
    QWidget *Pagina(const QString &nome) const;
    TExDBComboBox *cbxTipoPessoa() const { return m_cbxTipoPessoa; }
    TExDBEdit *edtCPF_CNPJ() const { return m_edtCPF_CNPJ; }
    TExDBEdit *edtDataInicio() const { return m_edtDataInicio; }
    TExDBComboEdit *edtCEP() const { return m_edtCEP; }
    TExDBGrid *grdPessoaTelefone() const { return m_grdPessoaTelefone; }
    TExDBGrid *grdPessoaInternet() const { return m_grdPessoaInternet; }
    TExDBGrid *grdPessoaContato() const { return m_grdPessoaContato; }
    TExDBGrid *grdPessoaRef() const { return m_grdPessoaRef; }
    TExDBMemo *mmoAviso() const { return m_mmoAviso; }
    TExDBMemo *mmoObs() const { return m_mmoObs; }
    QMenu *popPessoaInternet() const { return m_popPessoaInternet; }
    QAction *mniEnviarEmail() const { return m_mniEnviarEmail; }
    QAction *mniAcessarSite() const { return m_mniAcessarSite; }

    // The window's commands.
    void edtGrupoPessoa_CodigoButtonClick();
    void edtLocalidade_CodigoButtonClick();
    void edtPessoaFisica_Profissao_CodigoButtonClick();
    void edtCEPButtonClick();
    void mniEnviarEmailClick();
    void mniAcessarSiteClick();

protected:
    void FormShow() override;

private:
    static void Abrir(TExCustomDataSet *lista, bool incluir);
    // The list's kept window, made on its first use; null while it is in use or
    // without a list.
    static TFormPessoaEdit *Guardada(TExCustomDataSet *lista);
    // What the window shows of the per-database settings.
    void MostrarRegiao();
    // After a showing: pending edits dropped, the data sets closed, the grids without
    // them and the first page active, as a new window would be.
    void Liberar();

    // The controls (uFormPessoaEdit.cpp).
    void CriarCabecalho(QWidget *p);
    void CriarPaginas();
    void CriarEndereco(QWidget *p);
    void CriarPessoaFisica(QWidget *p);
    void CriarCliente(QWidget *p);
    TExDBGrid *CriarGrade(QWidget *p, const char *nome, TExDataSource *fonte, bool enderecoNormal);
    TExDBMemo *CriarMemo(QWidget *p, const char *nome, const QString &campo);
    QWidget *NovaPagina(const char *nome, const QString &titulo);
    void LigarEventos();
    // Each grid with the data source it shows.
    QList<std::pair<TExDBGrid *, TExDataSource *>> Grades() const;
    void PageControlChanging();
    void grdPessoaInternetLayoutChanged();

    // The data sets (uFormPessoaEditDados.cpp).
    TExMetaDataSet *NovoDetalhe(const char *nome, TExDataSource *&fonte);
    void ConfigurarPessoa();
    void ConfigurarPessoaFisica();
    void ConfigurarPessoaCliente();
    void ConfigurarTelefone();
    void ConfigurarInternet();
    void ConfigurarContato();
    void ConfigurarRef();
    void ConfigurarDetalhe(TExMetaDataSet *ds, const QString &tabela);
    // A sub-record numbered per person, in the order of its Ordem.
    TExMetadata &ConfigurarNumerado(TExMetaDataSet *ds, const QString &tabela);

    // The rules of the posts (uFormPessoaEditRegras.cpp).
    void dsPrincipalBeforePost();
    // The lock read with SQLImportado (PessoaSQL::Importado, or ImportadoTomada inside a
    // write's transaction).
    void VerificarPessoa(const QString &sqlImportado);
    // Before every write of the person or of a sub-record, inside its transaction: the
    // person is taken and the lock read again, so that no export on another computer
    // carries the person while this write changes it.
    void TomarPessoa();
    // A new customer's code taken meanwhile by another computer's: the next free one.
    bool CodigoTomado(const EIBDatabaseError &erro);
    void VerificarDocumentoDuplicado();
    void dsPessoaUnicoBeforePost(TExMetaDataSet *ds, const QString &generator);
    void dsPessoaTelefoneBeforePost();
    void dsPessoaInternetBeforePost();
    void dsPessoaContatoBeforePost();
    void dsPessoaRefBeforePost();
    // Ordem: the person's largest + 1 when empty, else not another row's.
    void PostarNumerado(TExMetaDataSet *ds, const QString &tabela, const QString &grupo, const QString &sqlOrdem,
                        const QString &sqlChave, const QString &chave);
    void PreencherOuVerificarOrdem(TExMetaDataSet *ds, const QString &tabela, const QString &sqlDuplicada,
                                   const QString &grupo);
    // Raises "Duplicação..." on the field when the statement finds another row of
    // the person with the field's value.
    void VerificarDuplicado(TExMetaDataSet *ds, const QString &sql, const QString &campo, const QString &grupo);
    void PreencherId(TExMetaDataSet *ds, const QString &generator);
    qint64 PessoaId() const;
    // The window's statement of the text, made on its first use and kept.
    TExQuery &Consulta(const QString &sql);
    bool Existe(const QString &sql, const QList<std::pair<QString, TExValue>> &params);

    // Field handlers of the code fields.
    void CEPSetText(const QString &text);
    void Localidade_CodigoSetText(const QString &text);
    void Profissao_CodigoSetText(const QString &text);
    void GrupoPessoa_CodigoSetText(const QString &text);

    QPointer<TExCustomDataSet> m_lista;
    bool m_emUso = false;
    std::map<QString, std::unique_ptr<TExQuery>> m_consultas;
    TExMetaDataSet *m_dsPessoaFisica = nullptr;
    TExMetaDataSet *m_dsPessoaCliente = nullptr;
    TExMetaDataSet *m_dsPessoaTelefone = nullptr;
    TExMetaDataSet *m_dsPessoaInternet = nullptr;
    TExMetaDataSet *m_dsPessoaContato = nullptr;
    TExMetaDataSet *m_dsPessoaRef = nullptr;
    TExDataSource *m_dtsPessoaFisica = nullptr;
    TExDataSource *m_dtsPessoaCliente = nullptr;
    TExDataSource *m_dtsPessoaTelefone = nullptr;
    TExDataSource *m_dtsPessoaInternet = nullptr;
    TExDataSource *m_dtsPessoaContato = nullptr;
    TExDataSource *m_dtsPessoaRef = nullptr;

    TExPageControl *m_pageControl = nullptr;
    TExDBComboBox *m_cbxTipoPessoa = nullptr;
    TExDBEdit *m_edtCPF_CNPJ = nullptr;
    TExDBEdit *m_edtDataInicio = nullptr;
    TExDBEdit *m_edtNome = nullptr;
    TExDBComboEdit *m_edtCEP = nullptr;
    TExDBGrid *m_grdPessoaTelefone = nullptr;
    TExDBGrid *m_grdPessoaInternet = nullptr;
    TExDBGrid *m_grdPessoaContato = nullptr;
    TExDBGrid *m_grdPessoaRef = nullptr;
    TExDBMemo *m_mmoAviso = nullptr;
    TExDBMemo *m_mmoObs = nullptr;
    QMenu *m_popPessoaInternet = nullptr;
    QAction *m_mniEnviarEmail = nullptr;
    QAction *m_mniAcessarSite = nullptr;
};
