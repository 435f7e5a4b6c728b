/*
 * Checks the text export of a data set: UTF-8 with no byte-order mark, a CRLF after every line, a
 * tab between values by default, and a header line of display labels over display-formatted
 * values. Options can switch to field names, unformatted values, another or an empty separator, or
 * no header. Values holding the separator, a quote or a line break are quoted. SaveDataSetExport
 * on a failing record keeps the earlier file and the record position. Products builds the data
 * set, Options picks fields, and Written captures WriteDataSetExport's bytes in a buffer.
 */
#include "ErrorOf.h"
#include "ExDataSetExportWriter.h"
#include "ExException.h"
#include "ListDataSet.h"
#include "TestProgramDir.h"

#include <QBuffer>

namespace {

std::unique_ptr<TExClientDataSet> Products(const QList<QList<TExValue>> &rows)
{
    auto ds = MakeListDataSet({{"Codigo", TExFieldType::ftInteger, 0, "Código"},
                               {"Descricao", TExFieldType::ftString, 60, "Descrição"},
                               {"Preco", TExFieldType::ftBCD, 4, "Preço"},
                               {"Cadastro", TExFieldType::ftDate, 0, "Cadastro"}},
                              rows);
    // With this display format the first row's price shows as "1.234,50". With DisplayTexts off
    // the same value is written unformatted, as "1234,5".
    ds->FieldByName("Preco")->SetDisplayFormat(QStringLiteral("#,##0.00"));
    return ds;
}

// Currency::FromRaw keeps four decimals, so 12345000 is 1234.5 and 5000 is 0.5. The second row's
// empty TExValue date is written as an empty last value, which leaves that line ending in
// "\t\r\n".
const QList<QList<TExValue>> kRows{{1, "Parafuso sextavado", Currency::FromRaw(12345000), QDate(2024, 1, 31)},
                                   {20, "Arruela de pressão", Currency::FromRaw(5000), TExValue()}};

QByteArray Written(TDataSet &ds, const TExDataSetExportOptions &options)
{
    QBuffer buffer;
    // The buffer is opened before the writer gets it, and its raw bytes are returned, so the tests
    // see the byte-order mark and line ends exactly as written.
    buffer.open(QIODevice::WriteOnly);
    WriteDataSetExport(ds, options, buffer);
    return buffer.data();
}

TExDataSetExportOptions Options(TDataSet &ds, const QString &fields)
{
    TExDataSetExportOptions options;
    // GetFieldList takes names separated by semicolons, and their order sets the column order: the
    // first test puts Descricao before Codigo.
    options.Fields = ds.GetFieldList(fields);
    return options;
}

TEST(DataSetExportWriter, HeaderOfLabelsAndFormattedValuesInUtf8WithCrLfAfterEveryLine)
{
    auto ds = Products(kRows);
    const QByteArray bytes = Written(*ds, Options(*ds, "Descricao;Codigo;Preco;Cadastro"));
    EXPECT_EQ(bytes, QStringLiteral("Descrição\tCódigo\tPreço\tCadastro\r\n"
                                    "Parafuso sextavado\t1\t1.234,50\t31/01/2024\r\n"
                                    "Arruela de pressão\t20\t0,50\t\r\n")
                         .toUtf8());
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
}

TEST(DataSetExportWriter, FieldNamesPlainValuesAndNoHeaderOnRequest)
{
    auto ds = Products(kRows);
    TExDataSetExportOptions options = Options(*ds, "Codigo;Preco");
    options.DisplayNames = false;
    options.DisplayTexts = false;
    options.Separator = QStringLiteral(";");
    EXPECT_EQ(Written(*ds, options), QByteArray("Codigo;Preco\r\n1;1234,5\r\n20;0,5\r\n"));
    // Turning the header off drops only the first line; the value lines stay byte for byte the
    // same.
    options.Header = false;
    EXPECT_EQ(Written(*ds, options), QByteArray("1;1234,5\r\n20;0,5\r\n"));
}

TEST(DataSetExportWriter, AnEmptyOtherSeparatorPutsValuesSideBySide)
{
    auto ds = Products(kRows);
    TExDataSetExportOptions options = Options(*ds, "Codigo;Preco");
    options.Separator.clear();
    // With no separator the values are simply joined: code 1 and price "1.234,50" become
    // "11.234,50".
    EXPECT_EQ(Written(*ds, options), QStringLiteral("CódigoPreço\r\n11.234,50\r\n200,50\r\n").toUtf8());
}

TEST(DataSetExportWriter, AnEmptyDataSetWritesTheHeaderAloneOrNothing)
{
    auto ds = Products({});
    TExDataSetExportOptions options = Options(*ds, "Codigo;Descricao");
    EXPECT_EQ(Written(*ds, options), QStringLiteral("Código\tDescrição\r\n").toUtf8());
    options.Header = false;
    // With no rows and no header the output is zero bytes, not even a lone CRLF.
    EXPECT_EQ(Written(*ds, options), QByteArray());
}

TEST(DataSetExportWriter, ValuesHoldingTheSeparatorAQuoteOrALineBreakAreQuoted)
{
    struct Case
    {
        QString Value, Separator, Written;
    };
    // A value is quoted only when it holds the whole separator (so "a|b" stays bare under "||"), a
    // double quote (which is then doubled), a CR or an LF. An empty separator never causes quoting
    // by itself.
    const QList<Case> cases{
        {"simples", ";", "simples"},
        {"", ";", ""},
        {"a;b", ";", "\"a;b\""},
        {"a;b", "\t", "a;b"},
        {"a\tb", "\t", "\"a\tb\""},
        {"tela 15\"", ";", "\"tela 15\"\"\""},
        {"\"x\"", "", "\"\"\"x\"\"\""},
        {"linha 1\r\nlinha 2", ";", "\"linha 1\r\nlinha 2\""},
        {"só\rCR", ";", "\"só\rCR\""},
        {"só\nLF", ";", "\"só\nLF\""},
        {"a||b|c", "||", "\"a||b|c\""},
        {"a|b", "||", "a|b"},
        {"qualquer", "", "qualquer"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExportValueText(c.Value, c.Separator), c.Written) << c.Value.toStdString();

    auto ds = Products({{5, "Cabo 2,5mm; \"flex\"\r\nrolo", Currency::FromRaw(10000), QDate(2024, 2, 1)}});
    TExDataSetExportOptions options = Options(*ds, "Codigo;Descricao");
    options.Separator = QStringLiteral(";");
    // Header labels go through the same quoting as values, so a label holding the separator is
    // quoted too.
    ds->FieldByName("Codigo")->SetDisplayLabel(QStringLiteral("Cód;igo"));
    EXPECT_EQ(Written(*ds, options), QByteArray("\"Cód;igo\";Descrição\r\n5;\"Cabo 2,5mm; \"\"flex\"\"\r\nrolo\"\r\n"));
}

TEST(DataSetExportWriter, AFailingRecordLeavesNoFileAndTheDataSetOnItsRecord)
{
    TestProgramDir dir;
    const QString file = dir.File(QStringLiteral("produtos.txt"));
    auto ds = Products(kRows);
    // The record is moved off the first one so the test can check that a successful save puts the
    // data set back on record 2 with controls enabled.
    ds->Last();
    SaveDataSetExport(*ds, Options(*ds, "Codigo"), file);
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_FALSE(ds->ControlsDisabled());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QStringLiteral("Código\r\n1\r\n20\r\n").toUtf8());
    written.close();

    // The handler throws on the second record, so the failure comes after one line has already
    // been produced. Every other value's text becomes "novo".
    ds->FieldByName("Codigo")->OnGetText = [](TField *field, QString &text, bool) {
        if (field->AsInteger() == 20)
            throw Exception(QStringLiteral("Valor ilegível"));
        text = QStringLiteral("novo");
    };
    ds->First();
    EXPECT_EQ(ErrorOf([&] { SaveDataSetExport(*ds, Options(*ds, "Codigo"), file); }), QStringLiteral("Valor ilegível"));
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_FALSE(ds->ControlsDisabled());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The failed save left the file from the earlier successful save unchanged.
    EXPECT_EQ(written.readAll(), QStringLiteral("Código\r\n1\r\n20\r\n").toUtf8()) << "the earlier file is kept whole";

    const QString missing = dir.File(QStringLiteral("não existe/produtos.txt"));
    // For a folder that does not exist, only the start of the message is pinned: fixed text, CR,
    // the path, then two CRs.
    EXPECT_TRUE(ErrorOf([&] { SaveDataSetExport(*ds, Options(*ds, "Descricao"), missing); })
                    .startsWith(QStringLiteral("Não foi possível gravar o arquivo:\r") + missing + "\r\r"));
}

} // namespace
