/*
 * Tests for importing exchange files into the database. Each test builds a file in memory with the
 * `ImportaArquivo` helpers and hands it to `TImporta`, either as a file written to the fixture's
 * folder or as a stream. It then checks the rows through SQL with `Scalar` and `Inteiro`, and the
 * settings through `ConfigGlobal`. Message boxes and modal dialogs are answered by
 * `MessageBoxRecorder` and `ModalAnswer`, so no test waits for a person. `Empresa` builds a full
 * company file that several tests share. `DocumentoLento`, `OnScreen` and `Readable` check that
 * the wait window stays painted while a slow document is read.
 */
#include "DataModuleFixture.h"
#include "ErrorOf.h"
#include "ImportaArquivo.h"
#include "ExDialogs.h"
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QComboBox>
#include <QFileDialog>
#include <QListView>
#include <QTest>
#include "ExSysUtil.h"
#include "ExWaitDlg.h"
#include "IntercambioXml.h"
#include "SeamOverrides.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uImporta.h"
#include "uImportaTextos.h"

namespace {

// Company UUID written into the `Registro` element by `Empresa`. Tests compare
// `ConfigGlobal().RegUUID()` with it, and the before-login test treats it as the installation's
// own company.
const QString kEmpresa = QStringLiteral("EMPRESA-1");

// A company file: places, a group, two price tables, a manufacturer, a customer and
// two products with their coefficients and a promotion.
void Empresa(ImportaArquivo &a, const QStringList &produtos = {"PR1", "PR2"})
{
    // `Registro` names the company. `Config` sets the sale-price decimals and the password that
    // later tests check to see whether settings were applied or left alone.
    ImportaArquivo::Com(a.Elemento("Registro"), {{"UUID", kEmpresa}, {"Nome", "Comercial Ltda"}});
    ImportaArquivo::Com(a.Elemento("Config"), {{"PrecoVendaDec", "3"}, {"Senha", "segredo"}});
    a.Linha("TabelaPais", {{"UUID", "P1"}, {"Codigo", "BR"}, {"Nome", "Brasil"}});
    a.Linha("TabelaUF", {{"UUID", "U1"}, {"Codigo", "35"}, {"Nome", "São Paulo"}, {"Sigla", "SP"}, {"Pais_UUID", "P1"}});
    a.Linha("TabelaLocalidade", {{"UUID", "L1"}, {"Codigo", "100"}, {"Nome", "Campinas"}, {"UF_UUID", "U1"}});
    a.Linha("TabelaGrupoPessoa", {{"UUID", "G1"}, {"Codigo", "1"}, {"Nome", "Varejo"}});
    // The three price-table codes "10", "VIP" and "2" feed the ordering test. Coefficients are
    // written with both comma and dot decimal separators, so both forms must be accepted.
    a.Linha("TabelaTabelaPreco", {{"UUID", "T10"}, {"Codigo", "10"}, {"Nome", "Dez"}, {"Coeficiente", "1,1"}});
    a.Linha("TabelaTabelaPreco", {{"UUID", "TVIP"}, {"Codigo", "VIP"}, {"Nome", "Vip"}, {"Coeficiente", "0.9"}});
    a.Linha("TabelaTabelaPreco", {{"UUID", "T2"}, {"Codigo", "2"}, {"Nome", "Dois"}, {"Coeficiente", "1"}});
    a.Linha("TabelaFabricante", {{"UUID", "F1"}, {"Codigo", "F"}, {"Nome", "Fab"}});
    a.Linha("TabelaPessoa", {{"UUID", "C1"}, {"Codigo", "7"}, {"Nome", "José Cliente"}, {"CPF_CNPJ", "111"},
                             {"Cliente", "1"}, {"Localidade_UUID", "L1"}, {"GrupoPessoa_UUID", "G1"}});
    // Each product gets two price-table coefficients and one promotion, nested under its own node
    // through `&p`. With the default two products that makes four `TabelaPrecoProd` rows.
    for (const QString &uuid : produtos) {
        TExXMLNode &p = a.Linha("TabelaProduto", {{"UUID", uuid}, {"Codigo", uuid}, {"Descricao", "Produto"},
                                                  {"Fabricante_UUID", "F1"}, {"PrecoVenda", "10,5"}});
        a.Linha("TabelaTabelaPrecoProd", {{"TabelaPreco_UUID", "T10"}, {"Coeficiente", "1,2"}}, &p);
        a.Linha("TabelaTabelaPrecoProd", {{"TabelaPreco_UUID", "T2"}, {"Coeficiente", "1,3"}}, &p);
        a.Linha("TabelaPromocao", {{"TabelaPreco_UUID", "T10"}, {"Coeficiente", "0,8"}, {"DataInicial", "01/01/2026"}},
                &p);
    }
}

// What the screen shows of a window: its pixels as last painted, not drawn anew.
QImage OnScreen(QWidget *window)
{
    // `grabWindow` copies the pixels the screen holds for the window. A window the program has not
    // painted therefore comes back dark, whereas rendering the widget afresh would always look
    // correct.
    return window->screen()->grabWindow(window->winId()).toImage();
}

// A window as a person can read it: light background and dark text, not one colour.
bool Readable(const QImage &image)
{
    // A failed grab gives a null image, and that counts as unreadable.
    if (image.isNull())
        return false;
    int dark = 0, light = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            (qGray(image.pixel(x, y)) < 96 ? dark : light) += 1;
    // Example: a 200×100 window has 20000 pixels, so it needs more than 10000 light ones and more
    // than 20 dark ones. An all-black window fails the light test and a blank white one fails the
    // dark test.
    return dark > 20 && light > image.width() * image.height() / 2;
}

// The document handed over in pieces of 1 KB, as a slow disk does. At each piece it
// asks to be told when the program next lets events run; told while pieces remain,
// it looks at the wait window as the screen shows it.
class DocumentoLento : public QBuffer
{
public:
    // The buffer is opened read-only at construction, so the importer can read from it straight
    // away without opening it.
    explicit DocumentoLento(const QByteArray &xml)
    {
        setData(xml);
        open(QIODevice::ReadOnly);
    }

    // Counts the notifications that arrived while unread data remained, that is, the times the
    // importer let events run in the middle of a read.
    int EventosDuranteLeitura = 0;
    // Holds one entry per visible wait window found at each such notification. Each entry is true
    // when that window looked readable on screen.
    QList<bool> JanelaLegivel;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // The 1 ms pause on every piece stretches the read over many event-loop chances, as a slow
        // disk would.
        QThread::msleep(1);
        // Only one queued notification is pending at a time. Without this flag every 1 KB piece
        // would queue another call.
        if (!m_aguardando) {
            m_aguardando = true;
            // A queued call runs only when the event loop processes this object's events. It
            // therefore fires during the read only if the importer lets events run while it reads.
            QMetaObject::invokeMethod(this, [this] { Avisado(); }, Qt::QueuedConnection);
        }
        // Each read returns at most 1024 bytes, so a 100 KB document needs at least 100 calls.
        return QBuffer::readData(data, std::min<qint64>(maxSize, 1024));
    }

private:
    void Avisado()
    {
        // The flag is cleared first, so the next read queues a fresh notification.
        m_aguardando = false;
        // A notification that arrives after the last byte was read does not show behaviour during
        // the read, so it is ignored.
        if (atEnd())
            return;  // read through: the document is loaded
        ++EventosDuranteLeitura;
        // The wait window is recognised by its title "Aguarde..." among the visible top-level
        // widgets.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QStringLiteral("Aguarde..."))
                JanelaLegivel << Readable(OnScreen(w));
    }

    bool m_aguardando = false;
};

// Fixture for the import tests. It inherits the database and folder of `DataModuleTest`, plus a
// counter that keeps the names of the written files apart.
class Importa : public DataModuleTest
{
protected:
    void TearDown() override
    {
        // The local configuration is released before the base teardown runs.
        LiberarConfigLocal();  // its file lives in this test's program folder
        DataModuleTest::TearDown();
    }
    void Importar(const ImportaArquivo &a, TImporta::TMomento momento = TImporta::TMomento::DepoisDoLogin)
    {
        // `++m_arquivos` gives each call a new numbered .dat name, so importing the same
        // `ImportaArquivo` twice writes two separate files. `Gravar` returns the path that
        // `ImportarArquivo` then reads. A fresh `TImporta` is made for each call with the
        // requested moment.
        TImporta(momento).ImportarArquivo(a.Gravar(m_dir.File(QStringLiteral("QIVLUME%1.dat").arg(++m_arquivos))));
    }
    QString ErroAoImportar(const ImportaArquivo &a, TImporta::TMomento momento = TImporta::TMomento::DepoisDoLogin)
    {
        // Returns the error text the import raised. A successful import gives an empty string,
        // which is why the cases below compare accepted imports with `QString()`.
        return ErrorOf([&] { Importar(a, momento); });
    }
    // Reads the first column of the first row as a 64-bit integer.
    qint64 Inteiro(const QString &sql) const { return Scalar(sql).AsLargeInt(); }

    // Number of files written so far in this test. Starts at zero for each test.
    int m_arquivos = 0;
};

} // namespace

// Imports the same company twice, then a file that lacks one product and changes a coefficient and
// a promotion.
TEST_F(Importa, ImportingTwiceGivesTheSameRowsAndAProductMissingFromTheNextFileKeepsItsRowMarkedZero)
{
    ImportaArquivo a;
    Empresa(a);
    // The second import of identical content must update rows, not add new ones.
    Importar(a);
    Importar(a);
    // In every listed table, all rows must be marked `Importado = 1` after the import.
    for (const char *tabela : {"Pais", "UF", "Localidade", "GrupoPessoa", "TabelaPreco", "Fabricante", "Produto",
                               "Pessoa", "Promocao"}) {
        SCOPED_TRACE(tabela);
        EXPECT_EQ(Inteiro(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Importado = 1").arg(QLatin1String(tabela))),
                  Inteiro(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))));
    }
    // Two products, and two `TabelaPrecoProd` rows for each of them.
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM Produto"), 2);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TabelaPrecoProd"), 4);
    // The file sends "São Paulo". The stored name is expected without the accent.
    EXPECT_EQ(Scalar("SELECT Nome FROM UF").AsString(), "Sao Paulo");
    // The code "7" from the file is read back as the integer 7.
    EXPECT_EQ(Inteiro("SELECT Codigo FROM Pessoa WHERE UUID = 'C1'"), 7);
    EXPECT_EQ(ConfigGlobal().PrecoVendaDec(), 3);
    EXPECT_TRUE(ConfigGlobal().SenhaConfere("segredo"));
    EXPECT_EQ(ConfigGlobal().RegUUID(), kEmpresa);

    // The next file drops a product, changes a coefficient and the promotion.
    ImportaArquivo b;
    Empresa(b, {"PR2"});
    // The only product in `b` is PR2, so `Items(0)` is PR2's node.
    TExXMLNode *segundo = b.Elemento("TabelaProduto").Nodes().Items(0);
    // Changes PR2's first coefficient row, the one for table T10, from 1,2 to 2.
    segundo->Nodes().Find("TabelaTabelaPrecoProd", true)->Nodes().Items(0)->Nodes().Find("Coeficiente", true)->Value = "2";
    segundo->Nodes().Find("TabelaPromocao", true)->Nodes().Items(0)->Nodes().Find("Coeficiente", true)->Value = "0,5";
    // The promotion Id is read before the import, so the test can show the promotion row was
    // updated rather than replaced.
    const qint64 promocao = Inteiro("SELECT p.Id FROM Promocao p JOIN Produto d ON d.Id = p.Produto_Id WHERE d.UUID = 'PR2'");
    Importar(b);
    // PR1 is missing from `b`. Its row stays in the table with `Importado` set to 0.
    EXPECT_EQ(Inteiro("SELECT Importado FROM Produto WHERE UUID = 'PR1'"), 0);
    EXPECT_EQ(Inteiro("SELECT Importado FROM Produto WHERE UUID = 'PR2'"), 1);
    // Four rows become two: PR1's rows are gone, and PR2's are the two from the new file.
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM TabelaPrecoProd"), 2);  // replaced as a whole
    // 2.0 can only come from the edited coefficient, because every other value here is 1,3 or
    // less.
    EXPECT_EQ(Scalar("SELECT MAX(Coeficiente) FROM TabelaPrecoProd").AsFloat(), 2.0);
    // The promotion whose coefficient is now 0.5 keeps the Id read before the import.
    EXPECT_EQ(Inteiro("SELECT Id FROM Promocao WHERE Coeficiente = 0.5"), promocao);  // updated in place
    // PR1's promotion is kept as well, but marked 0 like its product.
    EXPECT_EQ(Inteiro("SELECT p.Importado FROM Promocao p JOIN Produto d ON d.Id = p.Produto_Id WHERE d.UUID = 'PR1'"), 0);
}

// Price-table codes are stored as text but must sort with numbers in numeric order.
TEST_F(Importa, PriceTableCodesAreTextsOrderedWithDigitsByTheirValue)
{
    ImportaArquivo a;
    Empresa(a);
    Importar(a);
    QStringList codigos;
    for (auto q = Exec("SELECT Codigo FROM TabelaPreco ORDER BY Codigo"); !q->Eof(); q->Next())
        codigos << q->Field(0).AsString();
    // "2" comes before "10", which a plain character-by-character comparison would reverse. "VIP"
    // has no digits and sorts after both.
    EXPECT_EQ(codigos, QStringList({"2", "10", "VIP"}));
}

// Checks how imported people are matched to existing rows and how duplicates are merged.
TEST_F(Importa, PeopleAreFoundByUUIDThenByTheDocumentOfALocalCustomerAndDuplicatesAreMergedIntoTheLowestImportedId)
{
    // Registered here: a customer with the document of a new imported person, one
    // whose UUID the file also carries under another document, and one that an
    // imported person adopts while an earlier imported person has its document.
    Exec("INSERT INTO Pessoa (Id, UUID, Codigo, Nome, CPF_CNPJ, Cliente, Importado) VALUES (500, 'LOCAL-A', 90, 'A', '222', 1, 2)");
    // Id 501 already has the UUID C9 that the file sends with document 888. Matching by UUID takes
    // priority over matching by document 999.
    Exec("INSERT INTO Pessoa (Id, UUID, Codigo, Nome, CPF_CNPJ, Cliente, Importado) VALUES (501, 'C9', 91, 'B', '999', 1, 2)");
    // Ids 502 and 10 share document 333. Id 10 is already imported (`Importado` 1), while 502 is
    // local (`Importado` 2).
    Exec("INSERT INTO Pessoa (Id, UUID, Codigo, Nome, CPF_CNPJ, Cliente, Importado) VALUES (502, 'LOCAL-C', 92, 'C', '333', 1, 2)");
    Exec("INSERT INTO Pessoa (Id, UUID, Codigo, Nome, CPF_CNPJ, Cliente, Importado) VALUES (10, 'OLD', 93, 'O', '333', 1, 1)");
    // Two contacts exist on 500. The file sends JOAO again with an Obs, and the count must stay at
    // two.
    Exec("INSERT INTO PessoaContato (Id, Pessoa_Id, Ordem, Nome) VALUES (1, 500, 1, 'MARIA')");
    Exec("INSERT INTO PessoaContato (Id, Pessoa_Id, Ordem, Nome) VALUES (2, 500, 2, 'JOAO')");
    // The order refers to 502 as both customer and seller. After the merge both references must
    // point to Id 10.
    Exec("INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Vendedor_Id) VALUES (1, 'PED', CURRENT_DATE, 502, 502)");
    Exec("INSERT INTO Exportacao (Id) VALUES (1)");
    // An export row that also points at 502 must be moved to Id 10 by the merge.
    Exec("INSERT INTO ExportacaoPessoa (Id, Exportacao_Id, Pessoa_Id) VALUES (1, 1, 502)");

    ImportaArquivo a;
    // NOVO-A carries document 222, the same as local customer 500, so it takes over that row
    // instead of inserting a new one.
    TExXMLNode &adotado = a.Linha("TabelaPessoa", {{"UUID", "NOVO-A"}, {"Codigo", "20"}, {"Nome", "A"},
                                                   {"CPF_CNPJ", "222"}, {"Cliente", "1"}});
    ImportaArquivo::Com(a.Elemento("PessoaContato", &adotado), {{"Nome", "JOAO"}, {"Obs", "GERENTE"}});
    a.Linha("TabelaPessoa", {{"UUID", "C9"}, {"Codigo", "21"}, {"Nome", "B"}, {"CPF_CNPJ", "888"}, {"Cliente", "1"}});
    a.Linha("TabelaPessoa", {{"UUID", "OLD"}, {"Codigo", "93"}, {"Nome", "O"}, {"CPF_CNPJ", "333"}, {"Cliente", "1"}});
    a.Linha("TabelaPessoa", {{"UUID", "V1"}, {"Codigo", "30"}, {"Nome", "V"}, {"CPF_CNPJ", "333"}, {"Cliente", "1"}});
    // The salesperson is the adopted person, which the merge then removes.
    ImportaArquivo::Com(a.Elemento("Vendedor"), {{"UUID", "V1"}});
    // The file also sends OLD (Id 10) and V1, both with document 333. That leaves 10 and 502 as
    // duplicates of one document.
    Importar(a);

    // Row 500 keeps its Id and takes the file's UUID.
    EXPECT_EQ(Scalar("SELECT UUID FROM Pessoa WHERE Id = 500").AsString(), "NOVO-A");  // adopted by document
    EXPECT_EQ(Inteiro("SELECT Importado FROM Pessoa WHERE Id = 500"), 1);
    // Row 501 keeps its UUID and takes the file's document.
    EXPECT_EQ(Scalar("SELECT CPF_CNPJ FROM Pessoa WHERE Id = 501").AsString(), "888");  // UUID beats document
    // The contact named JOAO was updated, not added.
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM PessoaContato WHERE Pessoa_Id = 500"), 2);
    EXPECT_EQ(Scalar("SELECT Obs FROM PessoaContato WHERE Pessoa_Id = 500 AND Nome = 'JOAO'").AsString(), "GERENTE");

    // 10 is the lowest Id among the rows that share document 333 (10 and 502), so 10 is the row
    // that survives.
    const qint64 manter = 10;
    // Row 502 is deleted once the rows pointing at it have moved.
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM Pessoa WHERE Id = 502"), 0);
    EXPECT_EQ(Inteiro("SELECT Cliente_Id FROM Pedido"), manter);
    EXPECT_EQ(Inteiro("SELECT Vendedor_Id FROM Pedido"), manter);
    EXPECT_EQ(Inteiro("SELECT Pessoa_Id FROM ExportacaoPessoa"), manter);
    // The seller setting named V1, and it follows the merge to Id 10 as well.
    EXPECT_EQ(ConfigGlobal().Vendedor_Id(), manter);
}

// Customers and orders made here before their GUID texts were upper case keep
// their rows when the back office sends them back in upper case.
TEST_F(Importa, ACustomerRegisteredHereWithALowerCaseGuidIsFoundWhenItComesBackInUpperCase)
{
    // A lower-case GUID stored locally must match the same GUID sent in upper case.
    const QString guid = QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b");
    Exec("INSERT INTO Pessoa (Id, UUID, Codigo, Nome, CPF_CNPJ, Cliente, Importado) VALUES (500, ?, 90, 'A', NULL, 1, 2)",
         {guid});
    // A local person of kind 2 with code 91. The file resends it in upper case and without a code.
    Exec("INSERT INTO Pessoa (Id, UUID, Codigo, Nome, Cliente, Importado) VALUES (501, ?, 91, 'V', 2, 2)",
         {QStringLiteral("0a1b2c3d-aaaa-4bbb-8ccc-0d1e2f3a4b5c")});
    // This order must stay linked to 500 after the import.
    Exec("INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id) VALUES (1, 'ped', CURRENT_DATE, 500)");

    ImportaArquivo a;
    a.Linha("TabelaPessoa", {{"UUID", guid.toUpper()}, {"Codigo", "20"}, {"Nome", "A"}, {"Cliente", "1"}});
    // This row has no `Codigo`, so the stored code 91 must be kept.
    a.Linha("TabelaPessoa", {{"UUID", "0A1B2C3D-AAAA-4BBB-8CCC-0D1E2F3A4B5C"}, {"Nome", "V"}, {"Cliente", "2"}});
    ImportaArquivo::Com(a.Elemento("Vendedor"), {{"UUID", "0A1B2C3D-AAAA-4BBB-8CCC-0D1E2F3A4B5C"}});
    Importar(a);

    // Two rows means the case difference created no duplicates.
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM Pessoa"), 2) << "no one came in twice";
    // The stored UUID becomes the upper-case text from the file.
    EXPECT_EQ(Scalar("SELECT UUID FROM Pessoa WHERE Id = 500").AsString(), guid.toUpper());
    EXPECT_EQ(Inteiro("SELECT Importado FROM Pessoa WHERE Id = 500"), 1);
    EXPECT_EQ(Inteiro("SELECT Codigo FROM Pessoa WHERE Id = 501"), 91) << "a known person keeps its code";
    EXPECT_EQ(Inteiro("SELECT Cliente_Id FROM Pedido"), 500);
    // The seller setting resolves to 501 even though it was sent in upper case.
    EXPECT_EQ(ConfigGlobal().Vendedor_Id(), 501);
}

// A text longer than its column names where it stands and how long it may be; the
// file is refused whole.
TEST_F(Importa, ATextLongerThanItsColumnNamesTheElementTheFieldAndItsLength)
{
    // Each text is one character over its limit: 51 against 50, and 21 against 20, as the expected
    // messages state.
    const QString nome51(51, QLatin1Char('N'));
    const QString fabricante21(21, QLatin1Char('F'));
    const QString descricao51(51, QLatin1Char('D'));
    const QString telefone21(21, QLatin1Char('9'));
    // One case per kind of row. Each carries the row to add and the full error text expected, with
    // `\r` between its lines.
    const struct
    {
        const char *Caso;
        std::function<void(ImportaArquivo &)> Linha;
        QString Erro;
    } casos[] = {
        {"a simple table",
         [&](ImportaArquivo &a) { a.Linha("TabelaFabricante", {{"UUID", "F1"}, {"Codigo", "7"}, {"Nome", fabricante21}}); },
         "Ocorreu um erro ao importar 'Fabricante':\rCódigo: 7\rNome: " + fabricante21 +
             "\r\rO campo \"Nome\" do elemento \"TabelaFabricante\" aceita no máximo 20 caracteres."},
        {"a person",
         [&](ImportaArquivo &a) {
             a.Linha("TabelaPessoa", {{"UUID", "C1"}, {"Codigo", "7"}, {"Nome", nome51}, {"Cliente", "1"}});
         },
         "Ocorreu um erro ao importar 'Pessoa':\rCódigo: 7\rNome: " + nome51 +
             "\r\rO campo \"Nome\" do elemento \"TabelaPessoa\" aceita no máximo 50 caracteres."},
        {"a phone of a person",
         [&](ImportaArquivo &a) {
             TExXMLNode &p = a.Linha("TabelaPessoa", {{"UUID", "C1"}, {"Codigo", "7"}, {"Nome", "Ana"}, {"Cliente", "1"}});
             a.Linha("TabelaPessoaTelefone", {{"Ordem", "1"}, {"Numero", telefone21}}, &p);
         },
         "Ocorreu um erro ao importar 'Pessoa':\rCódigo: 7\rNome: Ana\r\rO campo \"Numero\" do elemento "
         "\"TabelaPessoaTelefone\" aceita no máximo 20 caracteres."},
        {"a product",
         [&](ImportaArquivo &a) { a.Linha("TabelaProduto", {{"UUID", "PR1"}, {"Codigo", "1"}, {"Descricao", descricao51}}); },
         "Ocorreu um erro ao importar o seguinte produto:\n\rCódigo: 1\rDescrição: " + descricao51 +
             "\r\rO campo \"Descricao\" do elemento \"TabelaProduto\" aceita no máximo 50 caracteres."},
    };
    // Each case gets a fresh file with a country row first. That country row shows whether earlier
    // rows were undone.
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Caso);
        ImportaArquivo a;
        a.Linha("TabelaPais", {{"UUID", "P1"}, {"Nome", "X"}});
        caso.Linha(a);
        EXPECT_EQ(ErroAoImportar(a), caso.Erro);
        // A zero count of countries shows that the error undid the row written before the failing
        // one.
        EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM Pais"), 0);
        EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM Pessoa"), 0);
    }
}

// People whose kind is not customer, sent without a code.
TEST_F(Importa, APersonOfAnotherKindWithoutACodeKeepsItsStoredCodeOrReceivesTheNextOne)
{
    // FORN is already imported with code 40.
    Exec("INSERT INTO Pessoa (Id, UUID, Codigo, Nome, Importado) VALUES (1001, 'FORN', 40, 'F', 1)");
    // 55 is the highest code stored, and it belongs to a local person.
    Exec("INSERT INTO Pessoa (Id, UUID, Codigo, Nome, Importado) VALUES (1002, 'X', 55, 'X', 2)");
    ImportaArquivo a;
    // FORN comes back without a code and must keep 40.
    a.Linha("TabelaPessoa", {{"UUID", "FORN"}, {"Nome", "F"}, {"Cliente", "2"}});
    // NOVO is new and receives 56, one above the highest stored code 55.
    a.Linha("TabelaPessoa", {{"UUID", "NOVO"}, {"Nome", "N"}, {"Cliente", "2"}});
    Importar(a);
    EXPECT_EQ(Inteiro("SELECT Codigo FROM Pessoa WHERE UUID = 'FORN'"), 40);
    EXPECT_EQ(Inteiro("SELECT Codigo FROM Pessoa WHERE UUID = 'NOVO'"), 56);
}

// Which program ids and versions make the import refuse the file.
TEST_F(Importa, OnlyTheFirstEditionsBefore4190AreRefusedWhateverTheLetterCase)
{
    const struct
    {
        const char *id, *versao;
        bool recusado;
    } casos[] = {{"qivlume", "4.1.8.9", true}, {"qivlume", "4.1.9.0", false}, {"QIVORLA", "3.0", true},
                 {"OUTRO", "1.0", false}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.id + std::string(" ") + caso.versao);
        // The constructor takes the file date, the program id and the version.
        ImportaArquivo a(ExNow(), caso.id, caso.versao);
        // The version text doubles as the country UUID, so every case inserts a distinct row.
        a.Linha("TabelaPais", {{"UUID", caso.versao}, {"Nome", "X"}});
        EXPECT_EQ(ErroAoImportar(a), caso.recusado ? kTextoArquivoAntigo : QString());
    }
}

TEST_F(Importa, AFileADayOldAsksAndOneFromMoreThanThreeHoursAheadIsRefused)
{
    const QDateTime agora(QDate(2026, 3, 5), QTime(14, 0));
    // File dates below are set relative to `agora`, which `relogio` holds as the current time
    // while it exists.
    const FixedClock relogio(agora);
    const struct
    {
        int horas;
        int resposta;
        const char *perguntas;  // asked, expected
        bool importado;
        QString erro;
    } casos[] = {{-25, mrNo, "1", false, "Operação abortada."},     {-25, mrYes, "1", true, QString()},
                 {2, mrOk, "0", true, QString()},         {4, mrOk, "0", false, kTextoArquivoFuturo}};
    int n = 0;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.horas);
        // Answers every message box with the case's reply and records what was asked.
        MessageBoxRecorder boxes(caso.resposta);
        ImportaArquivo a(agora.addSecs(caso.horas * 3600));
        // UUIDs "1" to "4" keep each case's country apart for the count at the end of the loop.
        const QString uuid = QString::number(++n);
        a.Linha("TabelaPais", {{"UUID", uuid}, {"Nome", "X"}});
        EXPECT_EQ(ErroAoImportar(a), caso.erro);
        // Both counts are compared as text because the expected count is stored as a string.
        EXPECT_EQ(QString::number(boxes.Requests().size()), QString::fromLatin1(caso.perguntas));
        if (!boxes.Requests().isEmpty()) {
            EXPECT_EQ(boxes.Requests().first().Text, MsgDlgText(kTextoPerguntaAntigo));
        }
        EXPECT_EQ(Inteiro(QStringLiteral("SELECT COUNT(*) FROM Pais WHERE UUID = '%1'").arg(uuid)), caso.importado ? 1 : 0);
    }
}

// A failing row rolls back the whole import, including the settings in the same file.
TEST_F(Importa, AFailingRowUndoesTheWholeImportNamesTheRowAndLeavesTheSettingsAsTheyWere)
{
    ImportaArquivo a;
    Empresa(a);
    // The first import sets the sale-price decimals to 3 and sets the password.
    Importar(a);

    ImportaArquivo b;
    // File `b` would change the decimals to 1 and change the password.
    ImportaArquivo::Com(b.Elemento("Config"), {{"PrecoVendaDec", "1"}, {"Senha", "outra"}});
    b.Linha("TabelaPais", {{"UUID", "P2"}, {"Codigo", "AR"}, {"Nome", "Argentina"}});
    // A locality with the code "ABC". The expected message names this row.
    b.Linha("TabelaLocalidade", {{"UUID", "L9"}, {"Codigo", "ABC"}, {"Nome", "Lugar"}, {"UF_UUID", "U1"}});
    const QString erro = ErroAoImportar(b);
    EXPECT_TRUE(erro.startsWith("Ocorreu um erro ao importar 'Localidade':\rCódigo: ABC\rNome: Lugar\r\r")) << qPrintable(erro);
    // The country P2 came before the failing row and must not remain.
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM Pais WHERE UUID = 'P2'"), 0);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM Produto WHERE Importado = 1"), 2);
    // Both the in-memory settings and the reloaded ones still show 3, so neither was changed.
    EXPECT_EQ(ConfigGlobal().PrecoVendaDec(), 3);
    EXPECT_TRUE(ConfigGlobal().SenhaConfere("segredo"));
    RecarregarConfigGlobal();
    EXPECT_EQ(ConfigGlobal().PrecoVendaDec(), 3);
    // No transaction may be left open after the error.
    EXPECT_EQ(db->TransCount(), 0);

    const struct
    {
        const char *container;
        ImportaArquivo::Valores linha;
        QString erro;
    } casos[] = {
        {"TabelaFabricante", {{"Codigo", "F2"}, {"Nome", "Sem UUID"}},
         "Ocorreu um erro ao importar 'Fabricante':\rCódigo: F2\rNome: Sem UUID\r\rO registro não possui UUID."},
        {"TabelaProduto", {{"Codigo", "X1"}, {"Descricao", "Sem UUID"}},
         "Ocorreu um erro ao importar o seguinte produto:\n\rCódigo: X1\rDescrição: Sem UUID\r\rO registro não possui UUID."},
        {"TabelaPessoa", {{"UUID", "P"}, {"Codigo", "A1"}, {"Nome", "Nome"}, {"Cliente", "1"}},
         "Ocorreu um erro ao importar 'Pessoa':\rCódigo: A1\rNome: Nome\r\r'A1' não é um código numérico válido."},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.container);
        ImportaArquivo c;
        c.Linha(caso.container, caso.linha);
        EXPECT_EQ(ErroAoImportar(c), caso.erro);
    }
}

// Before login, a file is accepted only if no company is registered yet or it belongs to the
// registered company.
TEST_F(Importa, BeforeTheLoginOnlyANewInstallationOrTheCompanysOwnFileIsImported)
{
    ImportaArquivo a;
    Empresa(a);
    // No company is registered yet, so the file is accepted and registers `kEmpresa`.
    Importar(a, TImporta::TMomento::AntesDoLogin);  // new installation
    EXPECT_EQ(ConfigGlobal().RegUUID(), kEmpresa);
    // The same company's file is accepted again before login.
    Importar(a, TImporta::TMomento::AntesDoLogin);  // its own company

    ImportaArquivo b;
    ImportaArquivo::Com(b.Elemento("Registro"), {{"UUID", "OUTRA"}});
    ImportaArquivo::Com(b.Elemento("Config"), {{"Senha", "invasor"}});
    // Another company's file is refused, and neither its UUID nor its password is applied.
    EXPECT_EQ(ErroAoImportar(b, TImporta::TMomento::AntesDoLogin), kTextoOutraEmpresa);
    EXPECT_EQ(ConfigGlobal().RegUUID(), kEmpresa);
    EXPECT_FALSE(ConfigGlobal().SenhaConfere("invasor"));
    // After login the same file is accepted and replaces the registered company.
    Importar(b);  // after the login nothing changes
    EXPECT_EQ(ConfigGlobal().RegUUID(), "OUTRA");
}

// Each out-of-range setting is refused, and the country row in the same file is not written.
TEST_F(Importa, SettingsOutOfTheirRangesAreRefusedBeforeAnythingIsWritten)
{
    const struct
    {
        const char *elemento, *valor, *mostrado;
    } casos[] = {{"PrecoCustoDec", "5", "5"},    {"PrecoVendaDec", "-1", "-1"},  {"PercDesctoDec", "9", "9"},
                 {"PercDesctoMax", "100,5", "100,5"}, {"PercDesctoMax", "-1", "-1"}, {"Regiao", "256", "256"},
                 {"TokenPublico", "ABCDEF0123456789ABCDEF0123456789", "ABCDEF0123456789ABCDEF0123456789"},
                 {"TokenPublico", "abc", "abc"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.elemento + std::string("=") + caso.valor);
        ImportaArquivo a;
        ImportaArquivo::Com(a.Elemento("Config"), {{caso.elemento, caso.valor}});
        a.Linha("TabelaPais", {{"UUID", "P1"}, {"Nome", "X"}});
        // The message shows the element name and the value exactly as it was written in the file.
        EXPECT_EQ(ErroAoImportar(a), kTextoValorInvalido.arg(caso.elemento, caso.mostrado));
        EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM Pais"), 0);
    }
    ImportaArquivo bom;
    ImportaArquivo::Com(bom.Elemento("Config"),
                        {{"PrecoCustoDec", "4"}, {"PercDesctoMax", "0"}, {"Regiao", "0"},
                         {"TokenPublico", "abcdef0123456789abcdef0123456789"}});
    Importar(bom);
    // The token in the accepted file is stored as sent.
    EXPECT_EQ(ConfigGlobal().TokenEmpresa(), "abcdef0123456789abcdef0123456789");
}

// The import file dialog's filters, and case-insensitive matching of its patterns.
TEST_F(Importa, TheFileDialogShowsEachPatternAndMatchesItWithoutRegardToLetterCase)
{
    QDir pasta(m_dir.Path());
    ASSERT_TRUE(pasta.mkpath("entrada") && pasta.cd("entrada"));
    // Empty files whose names differ in letter case, plus one without an extension.
    for (const char *nome : {"QIVLUME1.DAT", "qivlume2.dat", "QivOrla3.Dat", "outro.dat", "LEIAME"})
        QFile(pasta.filePath(nome)).open(QIODevice::WriteOnly);
    // `DirImp` is the folder the dialog opens in.
    ConfigLocal()->WriteString("DirImp", pasta.path() + "/");
    const QList<std::pair<QString, QStringList>> casos = {
        {"Arquivos do Qiv Lume (QIVLUME*.dat)", {"QIVLUME1.DAT", "qivlume2.dat"}},
        {"Arquivos do Qiv Orla (QIVORLA*.dat)", {"QivOrla3.Dat"}},
        {"Arquivos do Qiv Tesk (QIVTESK*.dat)", {}},
        {"Todos os arquivos (*)", {"LEIAME", "QIVLUME1.DAT", "QivOrla3.Dat", "outro.dat", "qivlume2.dat"}},
    };
    QStringList filtros;
    // Runs when the modal dialog opens. It checks every filter and then closes the dialog.
    const ModalAnswer dialogo([&](QDialog &dialog) {
        // "fileTypeCombo" and "listView" are the child widgets of Qt's own widget-based file
        // dialog.
        auto *combo = dialog.findChild<QComboBox *>("fileTypeCombo");
        for (int i = 0; i < combo->count(); ++i)
            filtros << combo->itemText(i);
        auto *lista = dialog.findChild<QListView *>("listView");
        // Reads the names under the list's root index and sorts them, so the order the model loads
        // them in does not matter.
        const auto arquivos = [lista] {
            QStringList nomes;
            for (int i = 0; i < lista->model()->rowCount(lista->rootIndex()); ++i)
                nomes << lista->model()->index(i, 0, lista->rootIndex()).data().toString();
            nomes.sort();
            return nomes;
        };
        // The dialog reads the folder and applies a filter after a while.
        for (const auto &[filtro, esperados] : casos) {
            static_cast<QFileDialog &>(dialog).selectNameFilter(filtro);
            // Waits up to 20 seconds for the listing to match, because the folder is read
            // asynchronously.
            EXPECT_TRUE(QTest::qWaitFor([&] { return arquivos() == esperados; }, 20000))
                << filtro.toStdString() << ": " << arquivos().join(", ").toStdString();
        }
        // Rejecting the dialog ends `ImportarArquivoLocal` without importing anything.
        return int(QDialog::Rejected);
    });
    TImporta().ImportarArquivoLocal();
    QStringList esperados;
    for (const auto &caso : casos)
        esperados << caso.first;
    // The filters must appear in the order listed in `casos`.
    EXPECT_EQ(filtros, esperados);
}

// The local import loop: an error, the dialog opening again, and deletion of the imported file.
TEST_F(Importa, TheLocalDialogShowsAnErrorOpensAgainAndDeletesAnImportedFileWhenAsked)
{
    // A file from a refused version, so the first choice fails.
    ImportaArquivo antigo(ExNow(), QStringLiteral("QIVLUME"), QStringLiteral("4.1.8.9"));
    ImportaArquivo bom;
    bom.Linha("TabelaPais", {{"UUID", "P1"}, {"Nome", "Brasil"}});
    QDir(m_dir.Path()).mkpath("entrada");
    const QStringList arquivos = {antigo.Gravar(m_dir.File("entrada/QIVLUME1.dat")),
                                  bom.Gravar(m_dir.File("entrada/QIVLUME2.dat"))};
    int vez = 0;
    // Each time the file dialog opens it picks the next file. Once both files have been used it
    // rejects the dialog, which ends the loop.
    const ModalAnswer dialogo([&](QDialog &dialog) {
        auto *arquivo = qobject_cast<QFileDialog *>(&dialog);
        if (!arquivo || vez >= arquivos.size())
            return int(QDialog::Rejected);
        arquivo->selectFile(arquivos[vez++]);
        return int(QDialog::Accepted);
    });
    // Answers Yes to every box, including the question whether to delete the file.
    MessageBoxRecorder boxes(mrYes);
    TImporta().ImportarArquivoLocal();
    EXPECT_EQ(vez, 2);
    QStringList textos;
    for (const TExMessageBoxRequest &r : boxes.Requests())
        textos << r.Text;
    // The expected boxes are the refusal, then the success message with the delete question, then
    // the deletion notice.
    EXPECT_EQ(textos, QStringList({MsgDlgText(kTextoArquivoAntigo),
                                   MsgDlgText("Operação concluída com sucesso.\r\nDeseja apagar o arquivo de importação?"),
                                   "Arquivo excluído com sucesso."}));
    // The refused file stays. The imported file is deleted because the answer was Yes.
    EXPECT_TRUE(QFile::exists(arquivos[0]));
    EXPECT_FALSE(QFile::exists(arquivos[1]));
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM Pais"), 1);
    // The folder of the chosen file is saved as `DirImp`.
    EXPECT_EQ(ConfigLocal()->ReadString("DirImp"), m_dir.File("entrada") + "/");
}

TEST_F(Importa, AFileThatCannotBeCopiedStopsTheImportWithItsErrorAndLeavesNoCopyBehind)
{
    ImportaArquivo a;
    Empresa(a);
    Importar(a);  // a readable copy existed once
    // The temporary folder's contents before a failing import.
    const QStringList antes = QDir(TempDir()).entryList(QDir::Files);
    const QString ausente = m_dir.File("QIVLUME-ausente.dat");
    // The path does not exist, so the copy step fails.
    const QString erro = ErrorOf([&] { TImporta().ImportarArquivo(ausente); });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível abrir o arquivo \"%1\":\r").arg(ausente))) << qPrintable(erro);
    // An unchanged listing means no partial copy was left behind.
    EXPECT_EQ(QDir(TempDir()).entryList(QDir::Files), antes);
}

TEST_F(Importa, ADeeplyNestedFileIsRefusedBeforeAnythingIsWrittenAndNamesTheChosenFile)
{
    // 200000 nested `<a>` elements, far beyond the allowed 64 levels.
    const int depth = 200000;
    const QByteArray cabecalho = "<Arquivo><Data>" + IntercambioData(ExNow().date()).toUtf8() +
                                 "</Data><TabelaPais><Pais><UUID>P1</UUID><Nome>X</Nome></Pais></TabelaPais>";
    // The country comes before the nesting, so the count below shows that nothing was written
    // before the refusal.
    const QString arquivo = GravarXmlIntercambio(cabecalho + QByteArray("<a>").repeated(depth) +
                                          QByteArray("</a>").repeated(depth) + "</Arquivo>",
                                      m_dir.File(QStringLiteral("QIVLUME-fundo.dat")));
    const QString erro = ErrorOf([&] { TImporta().ImportarArquivo(arquivo); });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro na leitura do XML (linha 1, coluna "))) << qPrintable(erro);
    EXPECT_TRUE(erro.endsWith(QStringLiteral("O documento passa de 64 níveis de elementos.")));
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM Pais"), 0);

    // A damaged archive: the message names the file the user chose, not its private copy.
    QFile danificado(m_dir.File(QStringLiteral("QIVLUME-danificado.dat")));
    ASSERT_TRUE(danificado.open(QIODevice::WriteOnly));
    // Plain text instead of a ZIP archive. The message must name this path.
    danificado.write("isto não é um arquivo compactado");
    danificado.close();
    EXPECT_EQ(ErrorOf([&] { TImporta().ImportarArquivo(danificado.fileName()); }),
              QStringLiteral("Erro no arquivo compactado:\r%1\rO arquivo não é um arquivo compactado no formato ZIP.")
                  .arg(danificado.fileName()));
}

// Coefficients keep their precision, and prices are rounded as the comments state.
TEST_F(Importa, CoefficientsKeepAllTheirDecimalsAndPricesAreComputedAsTheBackOfficeDoes)
{
    ImportaArquivo a;
    a.Linha("TabelaTabelaPreco", {{"UUID", "T1"}, {"Codigo", "1"}, {"Nome", "Um"}, {"Coeficiente", "1,123456789"}});
    // Exponent notation must be accepted.
    a.Linha("TabelaTabelaPreco", {{"UUID", "T2"}, {"Codigo", "2"}, {"Nome", "Dois"}, {"Coeficiente", "1E29"}});
    TExXMLNode &p = a.Linha("TabelaProduto", {{"UUID", "PR1"}, {"Codigo", "1"}, {"Descricao", "Produto"},
                                              {"PrecoVenda", "1000,123456"}});
    a.Linha("TabelaTabelaPrecoProd", {{"TabelaPreco_UUID", "T1"}, {"Coeficiente", "0.987654321"}}, &p);
    a.Linha("TabelaPromocao", {{"TabelaPreco_UUID", "T1"}, {"Coeficiente", "0,5000001"}}, &p);
    Importar(a);
    EXPECT_DOUBLE_EQ(Scalar("SELECT Coeficiente FROM TabelaPreco WHERE UUID = 'T1'").AsFloat(), 1.123456789);
    EXPECT_DOUBLE_EQ(Scalar("SELECT Coeficiente FROM TabelaPreco WHERE UUID = 'T2'").AsFloat(), 1e29);
    EXPECT_DOUBLE_EQ(Scalar("SELECT Coeficiente FROM TabelaPrecoProd").AsFloat(), 0.987654321);
    EXPECT_DOUBLE_EQ(Scalar("SELECT Coeficiente FROM Promocao").AsFloat(), 0.5000001);
    // 1000,123456 is stored with four decimals, giving 1000.1235.
    EXPECT_EQ(Scalar("SELECT PrecoVenda FROM Produto").AsString(), "1000.1235");  // NUMERIC(18,4)
    // 1000 × 1.123456789 = 1123.456789, which rounds to 1123.46 at two decimals.
    EXPECT_EQ(Scalar("SELECT CAST(1000 * Coeficiente AS NUMERIC(18,2)) FROM TabelaPreco WHERE UUID = 'T1'").AsString(),
              "1123.46");
}

TEST_F(Importa, ANumberBeyondItsColumnRefusesTheFileNamingTheElementAndLongValuesAreCut)
{
    // A million-character value, to check that error messages cut it short.
    const QString longo(1000000, QLatin1Char('A'));
    // The expected form in messages: the first 100 characters followed by "...".
    const QString cortado = QString(100, QLatin1Char('A')) + QStringLiteral("...");
    const struct
    {
        const char *container;
        ImportaArquivo::Valores linha;
        QString erro;
    } casos[] = {
        {"TabelaProduto", {{"UUID", "PR1"}, {"Codigo", "1"}, {"Descricao", "Caro"}, {"PrecoVenda", "1000000000000000"}},
         "Ocorreu um erro ao importar o seguinte produto:\n\rCódigo: 1\rDescrição: Caro\r\r" +
             kTextoValorInvalido.arg("PrecoVenda", "1000000000000000")},
        {"TabelaTabelaPreco", {{"UUID", "T1"}, {"Codigo", "1"}, {"Nome", "Um"}, {"Coeficiente", "1e400"}},
         "Ocorreu um erro ao importar 'Tabela de preço':\rCódigo: 1\rNome: Um\r\r" +
             kTextoValorInvalido.arg("Coeficiente", "1e400")},
        {"TabelaFabricante", {{"Codigo", longo}, {"Nome", longo}},
         "Ocorreu um erro ao importar 'Fabricante':\rCódigo: " + cortado + "\rNome: " + cortado +
             "\r\rO registro não possui UUID."},
        {"TabelaPessoa", {{"UUID", "P"}, {"Codigo", longo}, {"Nome", "N"}, {"Cliente", "1"}},
         "Ocorreu um erro ao importar 'Pessoa':\rCódigo: " + cortado + "\rNome: N\r\r'" + cortado +
             "' não é um código numérico válido."},
        {"TabelaPessoa", {{"UUID", "P"}, {"Codigo", "3000000000"}, {"Nome", "N"}, {"Cliente", "1"}},
         "Ocorreu um erro ao importar 'Pessoa':\rCódigo: 3000000000\rNome: N\r\r" +
             kTextoValorInvalido.arg("Codigo", "3000000000")},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.container);
        ImportaArquivo a;
        // The country row shows the whole file was refused.
        a.Linha("TabelaPais", {{"UUID", "P1"}, {"Nome", "X"}});
        a.Linha(caso.container, caso.linha);
        EXPECT_EQ(ErroAoImportar(a), caso.erro);
        EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM Pais"), 0);
    }
}

// The import runs on the program's one thread: while it reads a long document the
// wait window must still be painted, or the user sees a black window that seems hung.
TEST_F(Importa, TheWaitWindowIsPaintedAndReadableWhileALongDocumentIsRead)
{
    // A document large enough to be read in many pieces.
    ImportaArquivo a;
    QStringList produtos;
    // 300 products with the full company data.
    for (int i = 1; i <= 300; ++i)
        produtos << QStringLiteral("PR%1").arg(i);
    Empresa(a, produtos);
    DocumentoLento documento(a.Xml());
    // Over 100 KB means more than 100 reads of 1 KB.
    ASSERT_GT(documento.size(), 100 * 1024) << "long enough to read in many pieces";
    // Reads straight from the device, so `DocumentoLento` controls how fast the data arrives.
    TImporta().ImportarStream(documento);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM Produto"), 300);
    // At least one notification must arrive while unread data remains.
    EXPECT_GT(documento.EventosDuranteLeitura, 0) << "nothing was painted while the document was read";
    // Every capture of the wait window must be readable.
    EXPECT_EQ(documento.JanelaLegivel, QList<bool>(documento.JanelaLegivel.size(), true));
    // Without this check an empty list would pass the line above when the window was never seen.
    EXPECT_FALSE(documento.JanelaLegivel.isEmpty());
}

