// The product and customer lists on an 800 x 600 screen: every column comes into view,
// the names and descriptions giving way while the codes and documents show whole.
#include "ExDBGrid.h"
#include "GridColumnsInView.h"
#include "ListaFixture.h"
#include "SeamOverrides.h"
#include "uFormPessoa.h"
#include "uFormProduto.h"

#include <QPushButton>
#include <QTest>

using ListaColunas = ListaTest;

// Record 1 gets long codes and documents, so a whole-width column too narrow for them shows up in
// CellsCut.
TEST_F(ListaColunas, OnAnEightHundredPixelScreenEveryColumnIsInViewWithItsCodesWhole)
{
    Exec("UPDATE Produto SET CodigoBarras = '78912345678905', Referencia = 'REF-2025-00123', Unidade = 'UN' "
         "WHERE Id = 1");
    Exec("UPDATE Pessoa SET CPF_CNPJ = '11.222.333/0001-81', IE = '123.456.789.012', Telefone = '(48) 99999-0000' "
         "WHERE Id = 1");
    // The override lives until the end of the test, so both windows are laid out while it is in
    // force.
    const WorkAreaOverride area(QRect(0, 0, 800, 600));
    const struct
    {
        const char *Lista;
        // The windows made with new are not deleted here; ListaTest::TearDown frees them.
        TFormBaseDBGrid *Janela;
        QStringList Inteiras;
    } listas[] = {
        {"products", new TFormProduto, {"Código", "Código barras", "Referência", "Unidade", "Preço venda"}},
        {"customers", new TFormPessoa, {"Código", "CPF/CNPJ", "Inscrição estadual", "Telefone"}},
    };
    // For each list, every record is loaded with the all-records button. ASSERT_GT ends the test
    // at the first list that loaded none.
    for (const auto &l : listas) {
        Mostrar(l.Janela);
        QTest::mouseClick(l.Janela->Botao("btnTodosRegistros"), Qt::LeftButton);
        TExDBGrid &grade = *l.Janela->grdPrincipal();
        ASSERT_GT(grade.DataSet()->RecordCount(), 0) << l.Lista;
        // Only the entries that contain "out of view" count; other lines from ColumnsOutOfView are
        // ignored.
        EXPECT_EQ(ColumnsOutOfView(grade).filter(QStringLiteral("out of view")), QStringList()) << l.Lista;
        // Inteiras names the column titles whose cells must show in full; an empty result means
        // none was cut.
        EXPECT_EQ(CellsCut(grade, l.Inteiras), QStringList()) << l.Lista;
    }
}
