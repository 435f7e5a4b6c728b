// The order window's items on screens of several sizes: the codes, the quantity and
// the money of an item show whole, and the description gives way when the window
// cannot be as wide as its columns.
#include "ExDBGrid.h"
#include "ExDBGridColumns.h"
#include "ExDialogs.h"
#include "GridColumnsInView.h"
#include "PedidoFixture.h"
#include "Teclado.h"
#include "uFormPedidoEdit.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>

using PedidoColunas = PedidoTest;

TEST_F(PedidoColunas, TheLargestQuantityCodesAndMoneyShowWholeAndTheDescriptionGivesWay)
{
    Exec("UPDATE Produto SET CodigoBarras = '78912345678905', Referencia = 'REF-2025-00123', Unidade = 'UN', "
         "Descricao = 'CANETA ESFEROGRAFICA AZUL PONTA FINA CAIXA COM 50' WHERE Id = 1");
    const QStringList inteiras{"Código", "Código barras", "Referência", "Unidade", "Quantidade", "Preço venda",
                               "Desconto", "Total"};
    const struct
    {
        const char *Caso;
        QRect Area;
    } casos[] = {{"wide screen", QRect(0, 0, 1920, 1080)}, {"1024 x 768", QRect(0, 0, 1024, 768)}};
    for (const auto &c : casos) {
        const WorkAreaOverride area(c.Area);
        QStringList fora{QStringLiteral("not shown")}, cortados{QStringLiteral("not shown")};
        QString qtd;
        int descricao = 0, larguraDescricao = 0, janela = 0;
        Incluir([&](TFormPedidoEdit &f) {
            ASSERT_TRUE(ComecarItens(f.grdPedidoItem()));
            Escrever(QStringLiteral("P1"));
            Pressionar(Qt::Key_Tab);
            Escrever(QStringLiteral("999999999,999"));  // the most an item takes
            Pressionar(Qt::Key_Tab);
            Escrever(QStringLiteral("0,01"));
            Pressionar(Qt::Key_Return);
            Pressionar(Qt::Key_Escape);  // the untouched second row goes
            TExDBGrid &grade = *f.grdPedidoItem();
            ASSERT_EQ(grade.DataSet()->RecordCount(), 1);
            fora = ColumnsOutOfView(grade).filter(QStringLiteral("out of view"));
            cortados = CellsCut(grade, inteiras);
            const int coluna = grade.Columns().IndexOf(QStringLiteral("Produto_Descricao"));
            descricao = grade.columnWidth(coluna);
            larguraDescricao = grade.Columns()[coluna].DefaultWidth;
            qtd = grade.model()->index(0, grade.Columns().IndexOf(QStringLiteral("Qtd"))).data().toString();
            janela = f.width();
        });
        EXPECT_EQ(qtd, QStringLiteral("999.999.999,999")) << c.Caso;
        EXPECT_EQ(cortados, QStringList()) << c.Caso;
        EXPECT_EQ(fora, QStringList()) << c.Caso;
        EXPECT_LE(janela, c.Area.width()) << c.Caso;
        if (c.Area.width() < 1920)
            EXPECT_LT(descricao, larguraDescricao) << c.Caso << ": the description gave way";
        else
            EXPECT_EQ(descricao, larguraDescricao) << c.Caso;
    }
}

namespace {

// The titles of the grid's columns that show whole in its client area as it is
// scrolled now.
QStringList ColunasEmVista(const TExDBGrid &grade)
{
    QStringList vistas;
    for (int c = 0; c < grade.model()->columnCount(); ++c) {
        const int x = grade.columnViewportPosition(c);
        if (!grade.isColumnHidden(c) && x >= 0 && x + grade.columnWidth(c) <= grade.viewport()->width())
            vistas << grade.model()->headerData(c, Qt::Horizontal).toString();
    }
    return vistas;
}

} // namespace

// On an 800 x 600 screen the window and its frame keep within the work area, title bar
// included, and an item typed and entered shows its code, quantity, price and total
// side by side, the description giving way; the next row starts in view too.
TEST_F(PedidoColunas, OnAnEightHundredBySixHundredScreenTheWindowFitsAndAnItemShowsItsCodeQuantityPriceAndTotal)
{
    const QRect tela(0, 0, 800, 600);
    const WorkAreaOverride area(tela);
    const QStringList principais{"Código", "Quantidade", "Preço venda", "Total"};
    QRect moldura;
    QStringList depoisDoEnter, noProximo, cortados{QStringLiteral("not shown")};
    QString qtd;
    int descricao = 0, larguraDescricao = 0;
    Incluir([&](TFormPedidoEdit &f) {
        moldura = f.frameGeometry();
        ASSERT_TRUE(ComecarItens(f.grdPedidoItem()));
        Escrever(QStringLiteral("P1"));
        Pressionar(Qt::Key_Tab);
        Escrever(QStringLiteral("1000,374"));
        Pressionar(Qt::Key_Return);
        TExDBGrid &grade = *f.grdPedidoItem();
        ASSERT_EQ(grade.DataSet()->RecordCount(), 1);
        ASSERT_EQ(grade.DataSet()->State(), dsInsert) << "the next row begun";
        depoisDoEnter = ColunasEmVista(grade);
        cortados = CellsCut(grade, principais);
        qtd = grade.model()->index(0, grade.Columns().IndexOf(QStringLiteral("Qtd"))).data().toString();
        Escrever(QStringLiteral("P4"));
        noProximo = ColunasEmVista(grade);
        const int coluna = grade.Columns().IndexOf(QStringLiteral("Produto_Descricao"));
        descricao = grade.columnWidth(coluna);
        larguraDescricao = grade.Columns()[coluna].DefaultWidth;
        Pressionar(Qt::Key_Escape);  // the second row goes
    });
    EXPECT_TRUE(tela.contains(moldura)) << "frame " << moldura.x() << "," << moldura.y() << " " << moldura.width()
                                        << "x" << moldura.height();
    EXPECT_EQ(qtd, QStringLiteral("1.000,374"));
    EXPECT_EQ(cortados, QStringList());
    for (const QString &titulo : principais) {
        EXPECT_TRUE(depoisDoEnter.contains(titulo)) << titulo.toStdString() << " after Enter; in view: "
                                                    << depoisDoEnter.join(", ").toStdString();
        EXPECT_TRUE(noProximo.contains(titulo)) << titulo.toStdString() << " on the next row; in view: "
                                                << noProximo.join(", ").toStdString();
    }
    EXPECT_LT(descricao, larguraDescricao) << "the description gave way";
}

// The code cell takes a code longer than a product's code (a bar code of 13 digits)
// whole, and it is told not found by its whole number in the program's words, never the
// engine's.
TEST_F(PedidoColunas, ACodeLongerThanAProductsCodeIsToldNotFoundWholeInTheProgramsWords)
{
    Incluir([&](TFormPedidoEdit &f) {
        ASSERT_TRUE(ComecarItens(f.grdPedidoItem()));
        Escrever(QStringLiteral("7891234567895"));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QStringLiteral("7891234567895"));
        Pressionar(Qt::Key_Tab);
        ASSERT_EQ(m_boxes.Requests().size(), 1);
        EXPECT_EQ(m_boxes.Requests().last().Text, MsgDlgText(QStringLiteral("Produto não encontrado: 7891234567895.")));
        editor->clear();
        Pressionar(Qt::Key_Escape);
    });
}

// On an 800 x 600 screen the description, which the user reads to check the item, gets
// the room first: the codes and numbers keep the width their values and titles need
// and no more, every column and title shows whole, and the description shows most of
// its 40 characters.
TEST_F(PedidoColunas, OnAnEightHundredBySixHundredScreenTheDescriptionGetsTheRoomTheCodesAndNumbersSpare)
{
    const QString descricao = QStringLiteral("MARTELO DE UNHA CABO DE MADEIRA 27MM REF");
    ASSERT_EQ(descricao.size(), 40);
    Exec("UPDATE Produto SET CodigoBarras = '7891234500011', Referencia = 'MRT-27-CM', Unidade = 'UN', "
         "Descricao = ? WHERE Id = 1",
         {descricao});
    const WorkAreaOverride area(QRect(0, 0, 800, 600));
    const QStringList valores{"Código", "Código barras", "Referência", "Unidade", "Quantidade", "Preço venda",
                              "Desconto", "Total"};
    QStringList fora{QStringLiteral("not shown")}, cortados{QStringLiteral("not shown")}, largos;
    int mostrados = 0, resto = -1;
    Incluir([&](TFormPedidoEdit &f) {
        ASSERT_TRUE(ComecarItens(f.grdPedidoItem()));
        Escrever(QStringLiteral("P1"));
        Pressionar(Qt::Key_Tab);
        Escrever(QStringLiteral("1,5"));
        Pressionar(Qt::Key_Return);
        Pressionar(Qt::Key_Escape);  // the untouched second row goes
        TExDBGrid &grade = *f.grdPedidoItem();
        ASSERT_EQ(grade.DataSet()->RecordCount(), 1);
        fora = ColumnsOutOfView(grade);
        cortados = CellsCut(grade, valores);
        const QFontMetrics fm(grade.font());
        for (int c = 0; c < grade.model()->columnCount(); ++c) {
            const QString titulo = grade.model()->headerData(c, Qt::Horizontal).toString();
            if (grade.isColumnHidden(c) || !valores.contains(titulo))
                continue;
            const int precisa = ExDBGridValueWidth({grade.model()->index(0, c).data().toString()}, titulo, fm);
            if (grade.columnWidth(c) > precisa)
                largos << QStringLiteral("%1: %2 > %3").arg(titulo).arg(grade.columnWidth(c)).arg(precisa);
        }
        const int coluna = grade.Columns().IndexOf(QStringLiteral("Produto_Descricao"));
        // The room left beside the others, the scroll bar's kept free for the rows to come.
        resto = grade.viewport()->width() - grade.columnWidth(coluna);
        if (!grade.verticalScrollBar()->isVisible())
            resto -= grade.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grade);
        for (int c = 0; c < grade.model()->columnCount(); ++c)
            if (!grade.isColumnHidden(c) && c != coluna)
                resto -= grade.columnWidth(c);
        const int margens = 2 * (grade.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grade) + 1);
        while (mostrados < descricao.size() &&
               fm.horizontalAdvance(descricao.left(mostrados + 1)) + margens <= grade.columnWidth(coluna))
            ++mostrados;
    });
    EXPECT_EQ(fora, QStringList()) << "every column and title in view";
    EXPECT_EQ(cortados, QStringList()) << "codes and numbers whole";
    EXPECT_EQ(largos, QStringList()) << "no code or number wider than it needs";
    EXPECT_LE(resto, 1) << "the description takes the room the others leave";
    EXPECT_GE(mostrados, 20) << "of the description's 40 characters";
}
