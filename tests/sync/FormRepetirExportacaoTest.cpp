// The repeat-export window's layout at the default font: whole captions, a window
// that resizes with its grid, and the grid's columns as set up from the first open.
#include "DataModuleFixture.h"
#include "ExDBGrid.h"
#include "ExDataSet.h"
#include "ExEdit.h"
#include "GridColumnsInView.h"
#include "SeamOverrides.h"
#include "uFormRepetirExportacao.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {

// Each test starts with one Exportacao row, Id 7, which the grid lists and the orders test links
// its order to.
class FormRepetirExportacao : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Exec("INSERT INTO Exportacao (Id, DataReg, HoraReg) VALUES (7, CURRENT_DATE, CURRENT_TIME)");
    }

    // Each caption against the width of its control, as "control: problem" lines.
    static QStringList CortesDeTexto(TFormRepetirExportacao &form)
    {
        QStringList cortes;
        QList<QPushButton *> botoes = {form.btnLocalizar(), form.btnVisualizarPessoas(), form.edtVisualizarPedidos(),
                                       form.btnOk(), form.btnCancel()};
        for (const QPushButton *botao : botoes) {
            // The margin is counted on both sides; for example, 60 px of text plus 2 × 6 px is 72
            // px, which a 70 px button reports as cut.
            const int margem = 2 * botao->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, botao);
            if (QFontMetrics(botao->font()).horizontalAdvance(botao->text()) + margem > botao->width())
                cortes << botao->objectName() + ": " + botao->text();
        }
        // Labels are tested against the client rect of the edits' parent, so a label outside the
        // window is caught.
        const QRect cliente = form.edtDataRegInicial()->parentWidget()->rect();
        // The grid's cells: a date and a time show whole.
        const TExDBGrid &grade = *form.grdPrincipal();
        for (int linha = 0; linha < grade.model()->rowCount(); ++linha)
            for (int coluna = 0; coluna < grade.model()->columnCount(); ++coluna) {
                const QString texto = grade.model()->index(linha, coluna).data().toString();
                // Hidden columns are skipped so the hidden Id never counts; 6 px allows for cell
                // padding, so a 60 px date needs a column of at least 66 px.
                if (!grade.isColumnHidden(coluna) && grade.fontMetrics().horizontalAdvance(texto) + 6 > grade.columnWidth(coluna))
                    cortes << QStringLiteral("grdPrincipal: ") + texto;
            }
        // For each date edit, its label must fit its width, lie inside the window and overlap
        // neither edit nor the Localizar button.
        for (const TExEdit *edit : {form.edtDataRegInicial(), form.edtDataRegFinal()}) {
            const QLabel *rotulo = edit->Label();
            if (QFontMetrics(rotulo->font()).horizontalAdvance(rotulo->text()) > rotulo->width())
                cortes << edit->objectName() + ": rótulo " + rotulo->text();
            if (!cliente.contains(rotulo->geometry()))
                cortes << edit->objectName() + ": rótulo fora da janela";
            for (const QWidget *outro : {static_cast<const QWidget *>(form.edtDataRegInicial()),
                                         static_cast<const QWidget *>(form.edtDataRegFinal()),
                                         static_cast<const QWidget *>(form.btnLocalizar())})
                if (rotulo->geometry().intersects(outro->geometry()))
                    cortes << edit->objectName() + ": rótulo sobre " + outro->objectName();
            const int margens = edit->textMargins().left() + edit->textMargins().right() + 8;  // frame and padding
            if (QFontMetrics(edit->font()).horizontalAdvance(edit->text()) + margens > edit->width())
                cortes << edit->objectName() + ": " + edit->text();
        }
        // An empty list means everything shows whole; the tests compare against an empty list so a
        // failure prints each offending control and its text.
        return cortes;
    }

    // The grid's visible columns: title and width.
    static QList<std::pair<QString, int>> Colunas(const TExDBGrid &grade)
    {
        // Only visible columns are listed, in model order, which is what the title and width
        // checks compare.
        QList<std::pair<QString, int>> colunas;
        for (int i = 0; i < grade.model()->columnCount(); ++i)
            if (!grade.isColumnHidden(i))
                colunas.append({grade.model()->headerData(i, Qt::Horizontal).toString(), grade.columnWidth(i)});
        return colunas;
    }
};

} // namespace

TEST_F(FormRepetirExportacao, EveryCaptionShowsWholeAtTheDefaultSizeAndAtTheSmallest)
{
    TFormRepetirExportacao form;
    form.show();
    EXPECT_GE(form.width(), 500);
    EXPECT_GE(form.height(), 310);
    EXPECT_EQ(CortesDeTexto(form), QStringList());

    // The same check is repeated at the window's smallest possible size.
    form.resize(1, 1);  // as small as the window goes
    EXPECT_EQ(CortesDeTexto(form), QStringList());
}

TEST_F(FormRepetirExportacao, TheGridGrowsWithTheWindowAndItsLastColumnTakesTheRest)
{
    TFormRepetirExportacao form;
    form.show();
    TExDBGrid &grade = *form.grdPrincipal();
    const QSize antes = grade.size();
    const auto total = [&grade] {
        int soma = 0;
        for (const auto &[titulo, largura] : Colunas(grade))
            soma += largura;
        return soma;
    };
    // Visible column widths add up to the viewport exactly, with no gap and no horizontal
    // overflow.
    EXPECT_EQ(total(), grade.viewport()->width());

    form.resize(form.width() + 200, form.height() + 100);
    // The grid takes the whole 200 × 100 growth of the window.
    EXPECT_EQ(grade.size(), antes + QSize(200, 100));
    EXPECT_EQ(total(), grade.viewport()->width());
    const auto colunas = Colunas(grade);
    ASSERT_EQ(colunas.size(), 4);
    EXPECT_EQ(colunas.last().first, "Pedidos");
    // After a 200 px growth the last column must be more than 150 px wider than the first, which
    // only holds if it took the extra width.
    EXPECT_GT(colunas.last().second, colunas.first().second + 150) << "the last column stretches";
}

TEST_F(FormRepetirExportacao, TheIdColumnIsHiddenFromTheFirstOpen)
{
    TFormRepetirExportacao form;
    form.show();
    ASSERT_EQ(form.dsPrincipal()->RecordCount(), 1);
    const auto primeira = Colunas(*form.grdPrincipal());
    QStringList titulos;
    for (const auto &[titulo, largura] : primeira)
        titulos << titulo;
    // The Id column is already hidden on the first open, not only after a later search.
    EXPECT_EQ(titulos, QStringList({"Data", "Hora", "Clientes", "Pedidos"}));

    form.btnLocalizar()->click();
    const auto depois = Colunas(*form.grdPrincipal());
    ASSERT_EQ(depois.size(), primeira.size());
    // After Localizar reloads, every column but the last keeps its first width; the last one
    // stretches and is left out.
    for (int i = 0; i + 1 < depois.size(); ++i)  // all but the stretched last one, as set up
        EXPECT_EQ(depois[i], primeira[i]);
}

TEST_F(FormRepetirExportacao, TheViewOfABatchsOrdersShowsEveryColumnWithItsTitle)
{
    // A salesperson and a client for order 9, which is then tied to batch 7 so the orders view has
    // one row.
    Exec("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (50, 500, 'pe50', "
         "'VENDEDORA RITA DE CASSIA', 2, 1)");
    Exec("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (1, 100, 'pe1', "
         "'COMERCIAL DE FERRAGENS E MATERIAIS LTDA', 1, 2)");
    Exec("INSERT INTO Pedido (Id, UUID, DataEmissao, Vendedor_Id, Cliente_Id, Confirmado) "
         "VALUES (9, 'o9', CURRENT_DATE, 50, 1, 1)");
    Exec("INSERT INTO ExportacaoPedido (Exportacao_Id, Pedido_Id) VALUES (7, 9)");
    TFormRepetirExportacao form;
    form.show();
    // Waiting for exposure makes sure the mouse click lands on a shown button.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QString titulo;
    // fora starts non-empty, so if the view never opens the final empty-list check fails.
    QStringList fora{QStringLiteral("not shown")}, colunas;
    const ModalAnswer vista([&](QDialog &dialog) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        titulo = dialog.windowTitle();
        const auto *grade = dialog.findChild<TExDBGrid *>(QStringLiteral("Grid"));
        // An empty result from ColumnsOutOfView means every column fits in the view.
        fora = ColumnsOutOfView(*grade);
        for (const auto &[coluna, largura] : Colunas(*grade))
            colunas << coluna;
        return int(mrOk);
    });
    QTest::mouseClick(form.edtVisualizarPedidos(), Qt::LeftButton);
    EXPECT_EQ(titulo, "Visualização de pedidos");
    EXPECT_EQ(colunas, QStringList({"Código", "Data emissão", "Vendedor", "Cliente", "Total"}));
    EXPECT_EQ(fora, QStringList());
}
