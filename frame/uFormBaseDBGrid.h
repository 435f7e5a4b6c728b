#pragma once

#include "ExMetaField.h"
#include "uFormBaseDB.h"

#include <QHash>
#include <QKeySequence>
#include <functional>

class QAction;
class QHBoxLayout;
class QIcon;
class QMenu;
class QMenuBar;
class TExBevel;
class TExDBGrid;
class TExDBSpeedButton;
class TExFilterFields;
class TExFilterPanel;
class TExSpeedButton;

// The template of the list windows: a toolbar, a search panel and a read-only grid
// on dsPrincipal, and a menu with the record commands, sorting, filters, the record
// count, the report wizard and the export. A list window describes its data in
// ConfigurarDados and gives handlers to the record commands it offers: at FormCreate
// every menu item without a handler (or sub-items) is hidden with its toolbar button.
// The window sizes itself to its grid, opens its search panel on the search it
// remembers, and sorts by the column it remembers.
class TFormBaseDBGrid : public TFormBaseDB
{
    Q_OBJECT
public:
    explicit TFormBaseDBGrid(QWidget *parent = nullptr);
    ~TFormBaseDBGrid() override;

    QMenuBar *MainMenu() const { return m_mainMenu; }
    QWidget *pnlFerramentas() const { return m_pnlFerramentas; }
    TExFilterPanel *FilterPanel() const { return m_filterPanel; }
    TExDBGrid *grdPrincipal() const { return m_grdPrincipal; }
    // A menu item or a toolbar button by its name ("mniNovo", "btnNovo").
    QAction *Item(const QString &nome) const;
    TExSpeedButton *Botao(const QString &nome) const;
    QMenu *mniOutrosFiltros() const { return m_mniOutrosFiltros; }
    // The menus of the template, for a window's own items.
    QMenu *MenuRegistro() const { return m_menuRegistro; }
    QMenu *MenuFerramentas() const { return m_menuFerramentas; }

    // Fills the search panel with the searchable fields and what it was left with. A
    // search typed there leaves the focus in its text; a search from elsewhere, "Mostrar
    // todos", a filter and a closed edit window leave it in the grid.
    virtual void ConfigurarPesquisa();
    // Chooses the panel's field and kind of comparison.
    virtual void DefinirPesquisaPadrao();
    void AtualizarControles() override;

    void FilterPanelApply();
    void grdPrincipalTitleClick(int coluna);
    void mniAtualizarClick();
    void mniOrdenarClick();
    void mniFiltroPersonalizadoClick();
    void mniFiltroSQLClick();
    void mniTodosRegistrosClick();
    void mniContarRegistrosClick();
    // The report wizard and the delimited export on the list's rows.
    void mniAssistenteRelatoriosClick();
    void mniExportarClick();
    // Checks a typed condition, has the database prepare the list's select with it,
    // and only then applies it; anything refused leaves the list as it was.
    void AplicarFiltroSQL(const QString &condicao);

protected:
    // The template's part of the creation; each list window calls it at the end of
    // its constructor, once its handlers are given.
    void FormCreate();
    void FormShow() override;

    // Gives a menu item its click handler.
    void DefinirClique(QAction *item, std::function<void()> handler);
    void Habilitar(QAction *item, bool habilitado);
    QMenu *NovoMenu(const char *nome, const QString &texto);
    QAction *NovoItem(QMenu *menu, const char *nome, const QString &texto, const QKeySequence &atalho = {});
    // A toolbar button placed before Antes (at the end without); a click runs OnClick.
    TExSpeedButton *NovoBotao(const char *nome, const QString &texto, const QIcon &icone, QWidget *antes = nullptr);
    // A toolbar button that clicks the menu item.
    void BotaoClicaItem(TExSpeedButton *botao, QAction *item);
    // Enter and a double click in the grid click "Alterar" (the lists that open a row).
    void AlterarPelaGrade();
    // A field of dsPrincipal's metadata (ConfigurarDados), its caption and width in
    // characters.
    TExMetaField &AdicionarCampo(const char *nome, const QString &origem, TExFieldType tipo, int tamanho,
                                 const QString &rotulo, int largura, TExMetaFieldFlags flags);

private:
    void CriarMenu();
    // The commands after which the focus goes to the grid.
    bool DevolveFocoAGrade(const QAction *item) const;
    void CriarFerramentas();
    TExDBSpeedButton *NovoBotaoDados(const char *nome, const QString &texto, const QIcon &icone, int acao);
    // Captions the button, sizes it and places it in the toolbar before Antes.
    template <typename TBotao>
    TBotao *ColocarBotao(TBotao *botao, const char *nome, const QString &texto, const QIcon &icone, QWidget *antes);
    void Dimensionar();
    void RestaurarOrdem();
    void dtsPrincipalStateChange();
    // The fields a search or a filter offers: those of the metadata shown and read.
    void CopiarCamposPesquisa(TExFilterFields &campos);

    QMenuBar *m_mainMenu;
    QWidget *m_pnlFerramentas;
    QHBoxLayout *m_ferramentas;
    TExBevel *m_bevPesquisa;
    TExFilterPanel *m_filterPanel;
    TExDBGrid *m_grdPrincipal;
    QMenu *m_mniOutrosFiltros = nullptr;
    QMenu *m_menuRegistro = nullptr;
    QMenu *m_menuFerramentas = nullptr;
    QHash<QAction *, std::function<void()>> m_cliques;
    bool m_configurada = false;
};
