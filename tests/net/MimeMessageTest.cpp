// The MIME text of an e-mail, byte for byte.
#include "ErrorOf.h"
#include "ExMimeEncoding.h"
#include "ExMimeMessage.h"
#include "ExSMTPCustom.h"
#include "SeamOverrides.h"
#include "TestSmtpServer.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Pins every value that would otherwise change between runs: a fixed clock with a -3 h offset for
// the Date header, the user agent, the local host name, the GUID behind the Message-ID and the
// part boundary. Compose's output is then byte-exact.
class MimeMessageTest : public ::testing::Test
{
protected:
    MimeMessageTest() : m_clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::OffsetFromUTC, -3 * 3600))
    {
        m_mime.UserAgent = QStringLiteral("Zelpar/1.0");
        m_mime.LocalHostName = QStringLiteral("estacao");
        m_mime.NewGUID = [] { return QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"); };
        m_mime.NewBoundary = [] { return QByteArray("=_limite"); };
    }
    // Copies content into a local buffer and builds an attachment with the given name from it.
    static void Add(TExEmailMsg &m, const QByteArray &content, const QString &name)
    {
        QByteArray bytes = content;
        QBuffer b(&bytes);
        m.Attachments.Add(std::make_unique<TExAttachment>(b, name));
    }
    // A minimal UTF-8 message with one recipient and two body lines. Each test changes only the
    // members it is about.
    static TExEmailMsg Basic()
    {
        TExEmailMsg m;
        m.From = QStringLiteral("empresa@exemplo.com.br");
        m.ReplyTo = QStringLiteral("empresa@exemplo.com.br");
        m.To = QStringList{QStringLiteral("ana@cliente.com.br")};
        m.Subject = QStringLiteral("Pedido 12");
        m.Body = QStringList{QStringLiteral("Bom dia."), QStringLiteral("Segue o pedido.")};
        m.Charset = csUTF8;
        return m;
    }

    FixedClock m_clock;
    TExMimeMessage m_mime;
};

// The header every test shares, up to the subject.
const char kHead[] = "Date: Tue, 05 Mar 2024 14:07:09 -0300\r\n"
                     "From: empresa@exemplo.com.br\r\n"
                     "Reply-To: empresa@exemplo.com.br\r\n"
                     "To: ana@cliente.com.br\r\n";
// The Message-ID is the fixed GUID at the sender's domain. The UserAgent text appears twice, once
// as X-Mailer and once as User-Agent.
const char kMime[] = "Message-ID: <0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0@exemplo.com.br>\r\n"
                     "MIME-Version: 1.0\r\n"
                     "X-Mailer: Zelpar/1.0\r\n"
                     "User-Agent: Zelpar/1.0\r\n";
// The container header with the fixed boundary, the preamble line, and the delimiter that opens
// the first part.
const char kMultipart[] = "Content-Type: multipart/mixed;\r\n"
                          "\tboundary=\"=_limite\"\r\n"
                          "\r\n"
                          "This is a multi-part message in MIME format.\r\n"
                          "\r\n"
                          "--=_limite\r\n";

TEST_F(MimeMessageTest, PlainTextWithoutAttachmentsIsOneTextPartInAMixedContainer)
{
    // Even with no attachments the text goes inside a multipart/mixed container, in
    // quoted-printable, and the closing delimiter ends the message.
    const QByteArray expected = QByteArray(kHead) + "Subject: Pedido 12\r\n" + kMime + kMultipart +
                                "Content-Type: text/plain; charset=UTF-8\r\n"
                                "Content-Transfer-Encoding: quoted-printable\r\n"
                                "Content-Disposition: inline\r\n"
                                "Content-Description: Message text\r\n"
                                "\r\n"
                                "Bom dia.\r\n"
                                "Segue o pedido.\r\n"
                                "--=_limite--\r\n";
    EXPECT_EQ(m_mime.Compose(Basic()), expected);
}

TEST_F(MimeMessageTest, AccentsInSubjectBodyAndAttachmentNameWithCopiesButNoBlindCopy)
{
    TExEmailMsg m = Basic();
    // The accented subject becomes UTF-8 Q encoded words, folded onto lines that begin with a
    // space. The cuts fall between whole characters, here inside plain letters, so no =XX triple
    // is split.
    m.Subject = QStringLiteral("Orçamento nº 12 — ação imediata com descrição bem longa para dobrar a linha do assunto");
    // Only the last of the three trailing spaces becomes =20, and "=" becomes =3D. After 75 x's a
    // soft break "=" fills column 76, and the next line holds the other 5 x's and the two bytes of
    // the accented letter.
    m.Body = QStringList{QStringLiteral("Olá, João! 1 = 1   "), QStringLiteral("x").repeated(80) + QStringLiteral("é")};
    m.CC = QStringList{QStringLiteral("caio@cliente.com.br")};
    // A blind copy is given, yet nothing of it may appear in the composed text.
    m.BCC = QStringList{QStringLiteral("oculto@empresa.com.br")};
    // The accented file name is written as RFC 2231 name* and filename* parameters, and in
    // Content-Description as an encoded word. The .pdf extension gives application/pdf.
    Add(m, QByteArray("%PDF-1.4\n"), QStringLiteral("relatório.pdf"));
    const QByteArray expected =
        QByteArray(kHead) + "CC: caio@cliente.com.br\r\n"
        "Subject: =?UTF-8?Q?Or=C3=A7amento_n=C2=BA_12_=E2=80=94_a=C3=A7=C3=A3o_imed?=\r\n"
        " =?UTF-8?Q?iata_com_descri=C3=A7=C3=A3o_bem_longa_para_dobrar_a_linha_do_a?=\r\n"
        " =?UTF-8?Q?ssunto?=\r\n" + kMime + kMultipart +
        "Content-Type: text/plain; charset=UTF-8\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n"
        "Content-Disposition: inline\r\n"
        "Content-Description: Message text\r\n"
        "\r\n"
        "Ol=C3=A1, Jo=C3=A3o! 1 =3D 1  =20\r\n"
        "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx=\r\n"
        "xxxxx=C3=A9\r\n"
        "--=_limite\r\n"
        "Content-Type: application/pdf;\r\n"
        "\tname*=UTF-8''relat%C3%B3rio.pdf\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment;\r\n"
        "\tfilename*=UTF-8''relat%C3%B3rio.pdf\r\n"
        "Content-Description: =?UTF-8?Q?Attached_file=3A_relat=C3=B3rio=2Epdf?=\r\n"
        "\r\n"
        "JVBERi0xLjQK\r\n"
        "--=_limite--\r\n";
    const QByteArray composed = m_mime.Compose(m);
    EXPECT_EQ(composed, expected);
    EXPECT_FALSE(composed.contains("oculto"));
    // Split on LF each line keeps its CR, so 77 bytes means 76 columns.
    for (const QByteArray &line : composed.split('\n'))
        EXPECT_LE(line.size(), 77) << line.toStdString();  // 76 and the CR
}

TEST_F(MimeMessageTest, HtmlIsTheFirstPartAndTheAttachmentsFollow)
{
    TExEmailMsg m = Basic();
    m.IsHTML = true;
    m.Body = QStringList{QStringLiteral("<p>Olá</p>")};
    // Only the first extra header is written: one lacks a colon, and the other has a space in its
    // name. The kept header goes after the standard ones and before the container's Content-Type.
    m.Headers = QStringList{QStringLiteral("X-Prioridade: alta"), QStringLiteral("sem dois-pontos"),
                            QStringLiteral("Com espaço: x")};
    // 60 bytes encode to 80 base64 characters, which break into a 76-character line and a
    // 4-character line. The .txt name is plain ASCII, so it stays quoted.
    Add(m, QByteArray(60, 'a'), QStringLiteral("notas.txt"));
    const QByteArray expected = QByteArray(kHead) + "Subject: Pedido 12\r\n" + kMime + "X-Prioridade: alta\r\n" +
                                kMultipart +
                                "Content-Type: text/html; charset=UTF-8\r\n"
                                "Content-Transfer-Encoding: quoted-printable\r\n"
                                "Content-Disposition: inline\r\n"
                                "Content-Description: HTML text\r\n"
                                "\r\n"
                                "<p>Ol=C3=A1</p>\r\n"
                                "--=_limite\r\n"
                                "Content-Type: text/plain;\r\n"
                                "\tname=\"notas.txt\"\r\n"
                                "Content-Transfer-Encoding: base64\r\n"
                                "Content-Disposition: attachment;\r\n"
                                "\tfilename=\"notas.txt\"\r\n"
                                "Content-Description: Attached file: notas.txt\r\n"
                                "\r\n"
                                "YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFh\r\n"
                                "YWFh\r\n"
                                "--=_limite--\r\n";
    EXPECT_EQ(m_mime.Compose(m), expected);
}

TEST_F(MimeMessageTest, MessageIdTakesTheSendersDomainElseTheLocalHostName)
{
    const struct
    {
        QString From;
        QByteArray Id;
    } cases[] = {
        {QStringLiteral("empresa@exemplo.com.br"), "<0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0@exemplo.com.br>"},
        {QStringLiteral("Loja <vendas@loja.com>"), "<0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0@loja.com>"},
        {QStringLiteral("a@b@c.com"), "<0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0@b@c.com>"},
        {QStringLiteral("vendedor"), "<0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0@estacao>"},
        {QString(), "<0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0@estacao>"},
    };
    for (const auto &c : cases) {
        TExEmailMsg m = Basic();
        m.From = c.From;
        EXPECT_TRUE(m_mime.Compose(m).contains("\r\nMessage-ID: " + c.Id + "\r\n")) << c.From.toStdString();
    }
    // With GenerateMessageID off the header is left out altogether.
    m_mime.GenerateMessageID = false;
    EXPECT_FALSE(m_mime.Compose(Basic()).contains("Message-ID"));
}

TEST_F(MimeMessageTest, AccentedNamesAreEncodedWordsAndLineBreaksNeverOpenAHeader)
{
    TExEmailMsg m = Basic();
    m.From = QStringLiteral("João da Silva <joao@exemplo.com.br>");
    m.ReplyTo = QStringLiteral("Silva, Jo <vendas@exemplo.com.br>");
    // A CR LF inside a recipient or the subject becomes two spaces, so the injected text stays on
    // the same header line. An accented display name becomes an encoded word, and a name with a
    // comma is quoted.
    m.To = QStringList{QStringLiteral("ana@cliente.com.br"), QStringLiteral("bia@cliente.com.br\r\nBcc: intruso@x.com")};
    m.Subject = QStringLiteral("Pedido\r\nBcc: intruso@x.com");
    const QByteArray composed = m_mime.Compose(m);
    EXPECT_TRUE(composed.contains("\r\nFrom: =?UTF-8?Q?Jo=C3=A3o_da_Silva?= <joao@exemplo.com.br>\r\n"));
    EXPECT_TRUE(composed.contains("\r\nReply-To: \"Silva, Jo\" <vendas@exemplo.com.br>\r\n"));
    EXPECT_TRUE(composed.contains("\r\nTo: ana@cliente.com.br, bia@cliente.com.br  Bcc: intruso@x.com\r\n"));
    EXPECT_TRUE(composed.contains("\r\nSubject: Pedido  Bcc: intruso@x.com\r\n"));
    EXPECT_FALSE(composed.contains("\nBcc"));
}

TEST_F(MimeMessageTest, PythonReadsTheEncodedHeadersAndPartsBack)
{
    TExEmailMsg m = Basic();
    m.From = QStringLiteral("Açúcar & Cia <vendas@acucar.com.br>");
    m.Subject = QStringLiteral("Ação — ") + QStringLiteral("ç").repeated(60) + QStringLiteral(" 日本 fim");
    m.Body = QStringList{QStringLiteral("é").repeated(100)};
    Add(m, QByteArray("\0\1\2\xff", 4), QStringLiteral("Łódź \"final\".bin"));
    // The composed bytes are parsed by the helper, and its JSON gives the decoded headers, a
    // defects list and the parts. The long subject mixes 60 cedillas and CJK text, so it is folded
    // over several encoded words, and it must still decode to exactly the original.
    const QJsonObject p = QJsonDocument::fromJson(ParseWithPythonEmail(m_mime.Compose(m))).object();
    EXPECT_EQ(p["From"].toString(), QStringLiteral("Açúcar & Cia <vendas@acucar.com.br>"));
    EXPECT_EQ(p["Subject"].toString(), m.Subject);
    EXPECT_EQ(p["defects"].toArray(), QJsonArray());
    const QJsonArray parts = p["parts"].toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].toObject()["text"].toString(), m.Body.first());
    EXPECT_EQ(parts[1].toObject()["filename"].toString(), QStringLiteral("Łódź \"final\".bin"));
    // The .bin extension is unknown, so the attachment goes as application/octet-stream. Its
    // binary bytes, including zero and 0xff, must come back intact.
    EXPECT_EQ(parts[1].toObject()["type"].toString(), QStringLiteral("application/octet-stream"));
    EXPECT_EQ(QByteArray::fromBase64(parts[1].toObject()["base64"].toString().toLatin1()), QByteArray("\0\1\2\xff", 4));
}

TEST_F(MimeMessageTest, AnUnknownCharsetIsRefused)
{
    TExEmailMsg m = Basic();
    // A charset value the composer does not know raises instead of falling back to a default.
    m.Charset = 7;
    EXPECT_EQ(ErrorOf([&] { m_mime.Compose(m); }), QStringLiteral("CharSet desconhecido."));
}

TEST(MimeEncoding, Utf7KeepsLettersAndMarksDirectAndEncodesTheRest)
{
    // Letters, spaces and the marks shown stay direct. "+" becomes "+-", and each run of other
    // characters goes as base64 between "+" and "-".
    EXPECT_EQ(EncodeUTF7(QStringLiteral("Ação + 日本")), "A+AOcA4w-o +- +ZeVnLA-");
    EXPECT_EQ(EncodeUTF7(QStringLiteral("a.b, (c)?")), "a.b, (c)?");
}

TEST(MimeEncoding, QuotedPrintableBreaksLongLinesAndEncodesTrailingBlanks)
{
    // A space or tab just before a CRLF becomes =20 or =09, the empty line stays empty, and "="
    // becomes =3D.
    EXPECT_EQ(EncodeQuotedPrintable("a \r\nb\t\r\n\r\nc=d"), "a=20\r\nb=09\r\n\r\nc=3Dd");
    const QByteArray encoded = EncodeQuotedPrintable(QByteArray(200, '\xe9'));
    for (const QByteArray &line : encoded.split('\n'))
        EXPECT_LE(line.size(), 77);
    // Each byte becomes a three-character triple. 25 triples fill 75 columns, so the soft "=" and
    // CRLF bring the first line to 78 bytes, and no triple is split.
    EXPECT_EQ(encoded.left(78), QByteArray("=E9").repeated(25) + "=\r\n");
}

TEST(MimeAttachment, NamesStayAsGivenAndFilesAreReadWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pedido ação nº 1.pdf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("conteúdo");
    f.close();
    // The name is the path's file name unchanged, accents and spaces included, and the file is
    // read whole.
    const TExAttachment fromPath(path);
    EXPECT_EQ(fromPath.FileName(), QStringLiteral("pedido ação nº 1.pdf"));
    EXPECT_EQ(fromPath.Stream(), QByteArray("conteúdo"));
    const TExAttachment missing(dir.filePath(QStringLiteral("nada.pdf")), QStringLiteral("nada.pdf"));
    // The constructor that takes a path and a name gives an empty stream for a missing file.
    // TExAttachments::Add with a path raises instead and adds nothing.
    EXPECT_TRUE(missing.Stream().isEmpty());

    TExAttachments list;
    const QString absent = dir.filePath(QStringLiteral("nada.pdf"));
    EXPECT_EQ(ErrorOf([&] { list.Add(absent); }),
              QStringLiteral("O arquivo a ser anexado não foi encontrado:\r\n") + absent);
    EXPECT_EQ(list.Count(), 0);
    list.Add(path);
    EXPECT_EQ(list.Count(), 1);

    // A folder cannot be read; a file past the limit is refused before it is read.
    EXPECT_TRUE(ErrorOf([&] { TExAttachment(dir.path(), QStringLiteral("pasta")); })
                    .startsWith(QStringLiteral("Não foi possível ler o arquivo a ser anexado:\r\n")));
    QFile big(dir.filePath(QStringLiteral("grande.bin")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte past MaxSize, which the message gives as 64 MB. The file is refused by its size
    // alone, before it is read.
    ASSERT_TRUE(big.resize(TExAttachment::MaxSize + 1));
    big.close();
    EXPECT_EQ(ErrorOf([&] { TExAttachment(big.fileName(), QStringLiteral("grande.bin")); }),
              QStringLiteral("O arquivo a ser anexado é grande demais (mais de 64 MB):\r\n") + big.fileName());
}

} // namespace

// RFC 2231: a name outside printable US-ASCII, or too long for one line, goes as UTF-8
// percent-encoded, cut into numbered sections of at most 76 columns between
// characters (a %XX triple or a character's bytes are never split).
TEST(MimeParam, NamesAreQuotedOrEncodedAndCutIntoSections)
{
    // The rows are: plain ASCII, quoted; a quote and a backslash, each escaped with a backslash; a
    // non-ASCII name in the percent form; a CR LF that becomes two spaces and stays quoted; a long
    // accented name cut into three sections; and an 84-character ASCII name too long for one line.
    // That last name goes into sections: "filename*0*=UTF-8''", 55 a's and ";" make 75 columns, 76
    // with the tab.
    const struct
    {
        QString Value;
        QByteArray Encoded;
    } cases[] = {
        {QStringLiteral("Pedido 12.pdf"), "filename=\"Pedido 12.pdf\""},
        {QStringLiteral("a \"b\" \\ c.pdf"), "filename=\"a \\\"b\\\" \\\\ c.pdf\""},
        {QStringLiteral("Pedido nº 1.pdf"), "filename*=UTF-8''Pedido%20n%C2%BA%201.pdf"},
        {QStringLiteral("linha\r\nquebrada.txt"), "filename=\"linha  quebrada.txt\""},
        {QStringLiteral("Orçamento da Ação Comercial de São João — versão revisada e aprovada pela diretoria.pdf"),
         "filename*0*=UTF-8''Or%C3%A7amento%20da%20A%C3%A7%C3%A3o%20Comercial%20de;\r\n"
         "\tfilename*1*=%20S%C3%A3o%20Jo%C3%A3o%20%E2%80%94%20vers%C3%A3o%20revisada;\r\n"
         "\tfilename*2*=%20e%20aprovada%20pela%20diretoria.pdf"},
        {QString(80, u'a') + QStringLiteral(".pdf"),
         "filename*0*=UTF-8''" + QByteArray(55, 'a') + ";\r\n\tfilename*1*=" + QByteArray(25, 'a') + ".pdf"},
    };
    for (const auto &c : cases) {
        const QByteArray encoded = EncodeParam("filename", c.Value);
        EXPECT_EQ(encoded, c.Encoded) << c.Value.toStdString();
        for (const QByteArray &line : encoded.split('\n'))
            EXPECT_LE(1 + line.size(), 77) << line.toStdString();  // the tab, 76 and the CR
    }
}
