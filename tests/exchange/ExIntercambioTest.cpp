/*
 * Tests the exchange file layer: export file names, values written in Brazilian format, ASCII
 * folding, the import masks and the password-protected archive around the XML. Archive tests run
 * the external zip and unzip programs and wait up to a minute for each. They write
 * Config/Instalacao.ini into a temporary program directory and call RecarregarInstalacao, so the
 * password and the size limit come from that file. Most of them reload again before returning.
 */
#include "ErrorOf.h"
#include "ExInstalacao.h"
#include "ExIntercambio.h"
#include "IntercambioXml.h"
#include "LocaleScope.h"
#include "TestProgramDir.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// A failing ASSERT inside a void helper only leaves the helper, so a failed open is recorded but
// the caller carries on.
void WriteInstalacaoIni(const TestProgramDir &dir, const QByteArray &content)
{
    QFile file(dir.File(QStringLiteral("Config/Instalacao.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(ExIntercambio, ExportedFileNameFollowsTheRule)
{
    const QDateTime batch(QDate(2024, 3, 5), QTime(14, 7, 9));
    const struct
    {
        QString Vendedor;
        QString NomeUsual;
        QString Expected;
    } cases[] = {
        {QStringLiteral("Ana"), QStringLiteral("EMPRESA"), QStringLiteral("Zelpar - Ana - 2024.03.05 - 14.07.09.dat")},
        {QString(), QStringLiteral("EMPRESA"), QStringLiteral("Zelpar - EMPRESA - 2024.03.05 - 14.07.09.dat")},
        {QString(), QString(), QStringLiteral("Zelpar - 2024.03.05 - 14.07.09.dat")},
        {QStringLiteral("A\"n*a/:<>?\\|B"), QString(), QStringLiteral("Zelpar - AnaB - 2024.03.05 - 14.07.09.dat")},
        {QStringLiteral("JOSÉ"), QString(), QStringLiteral("Zelpar - JOSÉ - 2024.03.05 - 14.07.09.dat")},
    };
    for (const char *locale : kTestLocales) {
        LocaleScope scope(locale);
        for (const auto &c : cases) {
            EXPECT_EQ(NomeArquivoExportacao(QString(), c.Vendedor, c.NomeUsual, batch), c.Expected) << locale;
            EXPECT_EQ(NomeArquivoExportacao(QStringLiteral("/tmp/saida"), c.Vendedor, c.NomeUsual, batch),
                      QStringLiteral("/tmp/saida/") + c.Expected);
        }
    }
}

// Currency shows only its significant decimals with a comma: 12,5, -0,0005, and 100 with no comma
// at all. Dates are dd/MM/yyyy and times are zero-padded hh:mm:ss. An invalid date and a null
// value both give an empty string.
TEST(ExIntercambio, ValuesAreWrittenInTheBrazilianFormatUnderEveryLocale)
{
    const struct
    {
        TExValue Value;
        QString Expected;
    } cases[] = {
        {TExValue(Currency::FromScaled(125, 1)), QStringLiteral("12,5")},
        {TExValue(Currency::FromScaled(12345, 1)), QStringLiteral("1234,5")},
        {TExValue(Currency::FromScaled(-5, 4)), QStringLiteral("-0,0005")},
        {TExValue(Currency::FromInt(100)), QStringLiteral("100")},
        {TExValue(2.25), QStringLiteral("2,25")},
        {TExValue(qint64(42)), QStringLiteral("42")},
        {TExValue(QDate(2024, 3, 5)), QStringLiteral("05/03/2024")},
        {TExValue(QTime(4, 7, 9)), QStringLiteral("04:07:09")},
        {TExValue(QDate()), QString()},
        {TExValue(QStringLiteral("texto")), QStringLiteral("texto")},
        {TExValue(), QString()},
    };
    for (const char *locale : kTestLocales) {
        LocaleScope scope(locale);
        for (const auto &c : cases)
            EXPECT_EQ(IntercambioValor(c.Value), c.Expected) << locale;
    }
}

TEST(ExIntercambio, AsciiTextDropsAccents)
{
    EXPECT_EQ(TextoASCII(QStringLiteral("SÃO JOSÉ")), "SAO JOSE");
    // Marks are stripped from accented letters. A character with no ASCII base, such as €, becomes
    // "?".
    EXPECT_EQ(TextoASCII(QStringLiteral("Ação Ç €")), "Acao C ?");
}

TEST(ExIntercambio, ImportMasksInOrder)
{
    // The order of the masks is part of the contract; the catch-all mask comes last.
    EXPECT_EQ(MascarasArquivoImportacao(),
              (QStringList{QStringLiteral("Arquivos do Qiv Lume|QIVLUME*.dat"),
                           QStringLiteral("Arquivos do Qiv Orla|QIVORLA*.dat"),
                           QStringLiteral("Arquivos do Qiv Tesk|QIVTESK*.dat"), QStringLiteral("Todos os arquivos|*.*")}));
}

TEST(ExIntercambio, WrittenFileIsReadBackWithTheInstallationPassword)
{
    TestProgramDir dir;
    // The password comes from the installation file. ChaveInterna is present only as an extra key.
    WriteInstalacaoIni(dir, "[Instalacao]\nSenhaIntercambio=777123\nChaveInterna=999\n");
    RecarregarInstalacao();
    EXPECT_EQ(SenhaIntercambio(), "777123");

    TExXMLDoc doc;
    doc.NewRoot(QStringLiteral("Arquivo")).AddNode(QStringLiteral("Nome"), QStringLiteral("SÃO JOSÉ"));
    const QString fileName = dir.File(QStringLiteral("Zelpar - Ana.dat"));
    GravarArquivoIntercambio(doc, fileName);

    // The entry is "Zelpar.xml", readable by other programs with the same password.
    QProcess unzip;
    // unzip -p prints the Zelpar.xml entry using the same password. The output must start with the
    // UTF-8 declaration, so the entry holds plain XML text.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), QStringLiteral("-P"), QStringLiteral("777123"), fileName,
                                          QStringLiteral("Zelpar.xml")});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    EXPECT_EQ(unzip.exitCode(), 0);
    EXPECT_TRUE(unzip.readAllStandardOutput().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    TExXMLDoc back;
    LerArquivoIntercambio(fileName, back);
    EXPECT_EQ(back.Root().Nodes().ReadString(QStringLiteral("Nome"), QString(), true), "SÃO JOSÉ");

    // Another password (the built-in one) cannot read it.
    WriteInstalacaoIni(dir, "[Instalacao]\n");
    RecarregarInstalacao();
    // With the file's password removed, the built-in one is used, and reading fails with a message
    // that starts with "Senha incorreta".
    EXPECT_TRUE(ErrorOf([&] { LerArquivoIntercambio(fileName, back); }).startsWith(QStringLiteral("Senha incorreta")));
    RecarregarInstalacao();
}

// Import takes the first entry whatever its name. Here an archive holding QIVLUME.xml is zipped
// with the current password by the external tool.
TEST(ExIntercambio, TheFirstEntryIsReadWhateverItsName)
{
    TestProgramDir dir;
    RecarregarInstalacao();
    QFile xml(dir.File(QStringLiteral("QIVLUME.xml")));
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
    xml.write("<?xml version=\"1.0\"?><Exportacao><Gerador><Id>QivLume</Id></Gerador></Exportacao>");
    xml.close();
    QProcess zip;
    zip.setWorkingDirectory(dir.Path());
    zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-P"), SenhaIntercambio(),
                                      QStringLiteral("QIVLUME01.dat"), QStringLiteral("QIVLUME.xml")});
    ASSERT_TRUE(zip.waitForFinished(60000));
    ASSERT_EQ(zip.exitCode(), 0);

    TExXMLDoc doc;
    LerArquivoIntercambio(dir.File(QStringLiteral("QIVLUME01.dat")), doc);
    EXPECT_EQ(doc.Root().Name, "Exportacao");
    EXPECT_EQ(doc.Root().Nodes().FindNodes(QStringLiteral("Gerador"), true)->ReadString(QStringLiteral("Id"), QString(), true),
              "QivLume");
}

TEST(ExIntercambio, ADeeplyNestedFileIsRefusedAsMalformedAndNamesTheUsersFile)
{
    TestProgramDir dir;
    RecarregarInstalacao();
    const int depth = 200000;  // 1.4 MB of XML
    const QString copia = dir.File(QStringLiteral("copia-privada.dat"));
    // The repetitive markup compresses to under 20000 bytes, as checked next. The depth guard
    // therefore acts on what is unpacked, not on the archive's size.
    GravarXmlIntercambio("<Arquivo>" + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth) +
                             "</Arquivo>",
                         copia);
    EXPECT_LT(QFileInfo(copia).size(), 20000);
    TExXMLDoc doc;
    // The third argument is the name shown to the user. Column 201 is 9 characters of "<Arquivo>"
    // plus 64 three-character "<a>" tags, ending on the tag that opens level 65.
    EXPECT_EQ(ErrorOf([&] { LerArquivoIntercambio(copia, doc, QStringLiteral("QIVLUME01.dat")); }),
              QStringLiteral("Erro na leitura do XML (linha 1, coluna 201):\rO documento passa de 64 níveis de elementos."));

    // A damaged archive is reported as such, under the name the user knows.
    QFile arquivo(copia);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
    QByteArray bytes = arquivo.readAll();
    // XORing one byte a third of the way in corrupts the compressed data.
    bytes[bytes.size() / 3] = char(bytes[bytes.size() / 3] ^ 0x55);
    arquivo.seek(0);
    arquivo.write(bytes);
    arquivo.close();
    const QString erro = ErrorOf([&] { LerArquivoIntercambio(copia, doc, QStringLiteral("QIVLUME01.dat")); });
    // The message names QIVLUME01.dat, the name the user knows, not the path of the private copy
    // that was read.
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro no arquivo compactado:\rQIVLUME01.dat\r"))) << qPrintable(erro);
    RecarregarInstalacao();
}

TEST(ExIntercambio, AFileWhoseTreeWouldPassTheSizeLimitIsRefusedWhileReading)
{
    TestProgramDir dir;
    // The tree limit is set to 1 MB through the installation file.
    WriteInstalacaoIni(dir, "[Instalacao]\nIntercambioTamanhoMaximoMB=1\n");
    RecarregarInstalacao();
    const QString fileName = dir.File(QStringLiteral("QIVLUME02.dat"));
    // 200000 "<a/>" tags are 800 KB of text, below the limit. The tree they build passes 1 MB, so
    // reading stops with the memory message.
    GravarXmlIntercambio("<Arquivo>" + QByteArray("<a/>").repeated(200000) + "</Arquivo>", fileName);  // 800 KB
    TExXMLDoc doc;
    EXPECT_TRUE(ErrorOf([&] { LerArquivoIntercambio(fileName, doc); })
                    .endsWith(QStringLiteral("O documento ocupa mais de 1 MB de memória.")));
    RecarregarInstalacao();
}
