#pragma once

#include "uFormBaseDlg.h"

#include <QStringList>

class QPushButton;
class TExDataSet;
class TExDataSource;
class TExDBGrid;
class TExEdit;

// The batches of a period, each of which can be written again (to a folder or to the
// cloud) or shown with its customers or its orders.
class TFormRepetirExportacao : public TFormBaseOkCancelDlg
{
    Q_OBJECT
public:
    explicit TFormRepetirExportacao(QWidget *parent = nullptr);
    ~TFormRepetirExportacao() override;

    TExEdit *edtDataRegInicial() const { return m_edtDataRegInicial; }
    TExEdit *edtDataRegFinal() const { return m_edtDataRegFinal; }
    QPushButton *btnLocalizar() const { return m_btnLocalizar; }
    QPushButton *btnVisualizarPessoas() const { return m_btnVisualizarPessoas; }
    QPushButton *edtVisualizarPedidos() const { return m_edtVisualizarPedidos; }
    TExDBGrid *grdPrincipal() const { return m_grdPrincipal; }
    TExDataSet *dsPrincipal() const { return m_dsPrincipal; }

    void Pesquisar();
    void btnLocalizarClick();
    void btnOkClick();
    void btnVisualizarPessoasClick();
    void edtVisualizarPedidosClick();

protected:
    // The default button follows the focus: "Pesquisar" in a date, "Exportar" in the grid.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Dispor();
    void dsPrincipalAfterOpen();
    // Shows the rows Sql gives for the current batch; Vazio warns when there are none.
    void Visualizar(const QString &sql, const QString &vazio, const QString &titulo,
                    const QStringList &rotulos);

    TExEdit *m_edtDataRegInicial;
    TExEdit *m_edtDataRegFinal;
    QPushButton *m_btnLocalizar;
    QPushButton *m_btnVisualizarPessoas;
    QPushButton *m_edtVisualizarPedidos;
    TExDBGrid *m_grdPrincipal;
    TExDataSet *m_dsPrincipal;
    TExDataSource *m_dtsPrincipal;
};

// Opens the repeat-export window (the single non-modal one, or modal over a modal window).
void ExibirFormRepetirExportacao();
