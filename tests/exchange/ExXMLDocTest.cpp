/*
 * Tests TExXMLDoc and its node lists: typed readers with defaults, saving that leaves out empty
 * nodes, escaping on a save/load round trip, which text child becomes a value, character
 * filtering, and the guards against bad input. Those guards refuse malformed documents, documents
 * with a DTD, and documents that are too deep, hold too long a text or build too large a tree.
 * Readers run under each locale in kTestLocales, since their formats are fixed. A failed load
 * leaves an empty root in place of the previous tree. Trees 200000 levels deep check that
 * checking, writing and freeing do not recurse.
 */
#include "ErrorOf.h"
#include "ExXMLDoc.h"
#include "LocaleScope.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// A document read from text.
std::unique_ptr<TExXMLDoc> Parse(const char *xml)
{
    auto doc = std::make_unique<TExXMLDoc>();
    doc->LoadFromBytes(QByteArray(xml));
    return doc;
}

// The exact declaration that starts every saved document. Tests compare whole output against it
// when the rest is empty.
const char *const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Each element is one edge case for the readers. Nome and nome differ only in case, to test
// case-sensitive lookup.
const char *const kSample = R"(<?xml version="1.0" encoding="UTF-8"?>
<Arquivo>
  <Nome></Nome>
  <Vazio/>
  <Brancos>   </Brancos>
  <Inteiro>12a</Inteiro>
  <Milhar>1.234,5</Milhar>
  <nome>minúsculo</nome>
  <Decimal>12.5</Decimal>
  <Virgula>12,5</Virgula>
  <Verdade>TRUE</Verdade>
  <Zero>0</Zero>
  <Sete>7</Sete>
  <Sim>sim</Sim>
  <Data>05/03/2024</Data>
  <DataRuim>31/02/2024</DataRuim>
  <DataIso>2024-03-05</DataIso>
  <Hora>14:07:09</Hora>
  <HoraRuim>25:00:00</HoraRuim>
</Arquivo>)";

} // namespace

// Empty, self-closed, blank-only and missing elements all give the default. So does a number with
// trailing letters (12a) or with both separators. A find that ignores case returns the first match
// in document order. Indexes out of range give null. Dates and times that do not exist, and ISO
// dates, fall back to the given default.
TEST(ExXMLDoc, ReadersGiveTheirDefaultsOnTheEdgeCases)
{
    const auto doc = Parse(kSample);
    const TExXMLNodes &n = doc->Root().Nodes();
    const QString def = QStringLiteral("padrão");
    // Each case is computed under each locale.
    for (const char *locale : kTestLocales) {
    LocaleScope scope(locale);
    const struct
    {
        const char *Case;
        QString Actual;
        QString Expected;
    } cases[] = {
        {"present but empty element", n.ReadString(QStringLiteral("Nome"), def, true), def},
        {"self-closed element", n.ReadString(QStringLiteral("Vazio"), def, true), def},
        {"value of blanks only", n.ReadString(QStringLiteral("Brancos"), def, true), def},
        {"missing element", n.ReadString(QStringLiteral("Falta"), def, true), def},
        {"integer 12a", QString::number(n.ReadInteger(QStringLiteral("Inteiro"), -1, true)), QStringLiteral("-1")},
        {"float 1.234,5", QString::number(n.ReadFloat(QStringLiteral("Milhar"), true, -1)), QStringLiteral("-1")},
        {"float 12.5", QString::number(n.ReadFloat(QStringLiteral("Decimal"), true, -1)), QStringLiteral("12.5")},
        {"float 12,5", QString::number(n.ReadFloat(QStringLiteral("Virgula"), true, -1)), QStringLiteral("12.5")},
        {"Find ignoring case takes the first of either case",
         n.Find(QStringLiteral("NOME"), false)->Name, QStringLiteral("Nome")},
        {"Find with case finds the lower-case one",
         n.ReadString(QStringLiteral("nome"), def, true), QStringLiteral("minúsculo")},
        {"Items[Count] is null", QString::number(n.Items(n.Count()) == nullptr), QStringLiteral("1")},
        {"Items[-1] is null", QString::number(n.Items(-1) == nullptr), QStringLiteral("1")},
        {"NodesAt out of range is null", QString::number(n.NodesAt(n.Count()) == nullptr), QStringLiteral("1")},
        {"FindNodes of a missing name is null", QString::number(n.FindNodes(QStringLiteral("X"), true) == nullptr),
         QStringLiteral("1")},
        {"bool TRUE", QString::number(n.ReadBool(QStringLiteral("Verdade"), false, true)), QStringLiteral("1")},
        {"bool 0", QString::number(n.ReadBool(QStringLiteral("Zero"), true, true)), QStringLiteral("0")},
        {"bool 7", QString::number(n.ReadBool(QStringLiteral("Sete"), false, true)), QStringLiteral("1")},
        {"bool sim", QString::number(n.ReadBool(QStringLiteral("Sim"), true, true)), QStringLiteral("1")},
        {"date", n.ReadDate(QStringLiteral("Data"), true, QDate()).toString(Qt::ISODate), QStringLiteral("2024-03-05")},
        {"date 31/02", n.ReadDate(QStringLiteral("DataRuim"), true, QDate(2000, 1, 1)).toString(Qt::ISODate),
         QStringLiteral("2000-01-01")},
        {"ISO date is not the regional format",
         n.ReadDate(QStringLiteral("DataIso"), true, QDate(2000, 1, 1)).toString(Qt::ISODate),
         QStringLiteral("2000-01-01")},
        {"time", n.ReadTime(QStringLiteral("Hora"), true, QTime()).toString(Qt::ISODate), QStringLiteral("14:07:09")},
        {"time 25:00", n.ReadTime(QStringLiteral("HoraRuim"), true, QTime(1, 2, 3)).toString(Qt::ISODate),
         QStringLiteral("01:02:03")},
    };
    // The cases are built inside the locale loop, so every reader call actually runs under that
    // locale rather than once beforehand.
    for (const auto &c : cases)
        EXPECT_EQ(c.Actual, c.Expected) << c.Case << " under " << locale;
    }
}

TEST(ExXMLDoc, TypedReadersIgnoreTheProcessLocale)
{
    const auto doc = Parse(kSample);
    const TExXMLNodes &n = doc->Root().Nodes();
    for (const char *locale : kTestLocales) {
        LocaleScope scope(locale);
        EXPECT_DOUBLE_EQ(n.ReadFloat(QStringLiteral("Virgula"), true, 0), 12.5) << locale;
        EXPECT_DOUBLE_EQ(n.ReadFloat(QStringLiteral("Decimal"), true, 0), 12.5) << locale;
        EXPECT_EQ(n.ReadDate(QStringLiteral("Data"), true, QDate()), QDate(2024, 3, 5)) << locale;
    }
}

TEST(ExXMLDoc, AnAllEmptyTreeSavesOnlyTheDeclaration)
{
    TExXMLDoc doc;
    doc.NewRoot(QStringLiteral("Arquivo"));
    doc.Root().AddNode(QStringLiteral("Data"));
    TExXMLNode *list = doc.Root().AddNode(QStringLiteral("TabelaPessoa"));
    list->AddNode(QStringLiteral("Pessoa"))->AddNode(QStringLiteral("Nome"), QStringLiteral("   "));
    // Blank-only values count as empty, and empty nodes are dropped up the tree. So even the root
    // goes, leaving only the declaration.
    EXPECT_EQ(doc.ToString().trimmed(), QString::fromLatin1(kDeclaration));
}

TEST(ExXMLDoc, ANodeWithAValueAndOneEmptyChildIsOmitted)
{
    TExXMLDoc doc;
    doc.NewRoot(QStringLiteral("Arquivo"));
    doc.Root().AddNode(QStringLiteral("Cheio"), QStringLiteral("x"));
    // Pai has a value of its own, yet it is left out together with its single empty child.
    doc.Root().AddNode(QStringLiteral("Pai"), QStringLiteral("valor"))->AddNode(QStringLiteral("Filho"));
    const QString text = doc.ToString();
    EXPECT_TRUE(text.contains(QStringLiteral("<Cheio>x</Cheio>")));
    EXPECT_FALSE(text.contains(QStringLiteral("Pai")));
    EXPECT_FALSE(text.contains(QStringLiteral("Filho")));
}

TEST(ExXMLDoc, ANodeThatMayBeEmptyIsWrittenEmpty)
{
    TExXMLDoc doc;
    doc.NewRoot(QStringLiteral("Arquivo"));
    // Clearing OmitWhenEmpty keeps an empty node. An attribute alone also keeps a node, and both
    // are written self-closed.
    doc.Root().AddNode(QStringLiteral("Vazio"))->OmitWhenEmpty = false;
    doc.Root().AddNode(QStringLiteral("Atributo"))->SetAttribute(QStringLiteral("a"), QStringLiteral("1"));
    const QString text = doc.ToString();
    EXPECT_TRUE(text.contains(QStringLiteral("<Vazio/>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<Atributo a=\"1\"/>"))) << text.toStdString();
}

TEST(ExXMLDoc, SaveAndLoadGiveBackNamesValuesAndAttributes)
{
    TExXMLDoc doc;
    doc.NewRoot(QStringLiteral("Arquivo"));
    TExXMLNode *pessoa = doc.Root().AddNode(QStringLiteral("Pessoa"));
    // Ampersand, angle brackets and both quote kinds must survive escaping on save and unescaping
    // on load.
    const QString nome = QStringLiteral("JOÃO DA CONCEIÇÃO & FILHOS <ÀÉÎÕÜ> \"aspas\" 'apóstrofo'");
    pessoa->AddNode(QStringLiteral("Nome"), nome);
    pessoa->AddNode(QStringLiteral("Obs"), QStringLiteral("  espaços nas pontas  "));
    pessoa->SetAttribute(QStringLiteral("tipo"), QStringLiteral("a\"b<c>&ç"));

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    doc.SaveToStream(buffer);
    EXPECT_TRUE(buffer.data().startsWith(kDeclaration));

    TExXMLDoc back;
    back.LoadFromBytes(buffer.data());
    EXPECT_EQ(back.Root().Name, "Arquivo");
    const TExXMLNode *read = back.Root().Nodes().Find(QStringLiteral("Pessoa"), true);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Nodes().ReadString(QStringLiteral("Nome"), QString(), true), nome);
    EXPECT_EQ(read->Nodes().ReadString(QStringLiteral("Obs"), QString(), true), "  espaços nas pontas  ");
    // Passing false makes the attribute lookup ignore case, so "TIPO" finds "tipo".
    EXPECT_EQ(read->Attributes().Find(QStringLiteral("TIPO"), false)->Value, "a\"b<c>&ç");
    // Index is a node's position among its siblings, starting at 0.
    EXPECT_EQ(read->Index, 0);
    EXPECT_EQ(read->Nodes().Items(1)->Index, 1);
}

TEST(ExXMLDoc, OnlyTheFirstTextChildIsTheValue)
{
    // Only the first text child is the value. A comment ends it (A), CDATA counts as text (B), and
    // a leading comment leaves the value empty (C). Text before a child element is kept (D). The
    // processing instruction is not a node, so Count is 4.
    const auto doc = Parse("<R><A>um<!-- c -->dois</A><B><![CDATA[<x>]]></B><C><!-- c -->tres</C>"
                           "<D>antes<E>filho</E>depois</D><?pi x?></R>");
    const TExXMLNodes &n = doc->Root().Nodes();
    EXPECT_EQ(n.Find(QStringLiteral("A"), true)->Value, "um");
    EXPECT_EQ(n.Find(QStringLiteral("B"), true)->Value, "<x>");
    EXPECT_EQ(n.Find(QStringLiteral("C"), true)->Value, "");
    EXPECT_EQ(n.Find(QStringLiteral("D"), true)->Value, "antes");
    EXPECT_EQ(n.FindNodes(QStringLiteral("D"), true)->ReadString(QStringLiteral("E"), QString(), true), "filho");
    EXPECT_EQ(n.Count(), 4);
}

TEST(ExXMLDoc, AllowedCharactersFilterTextsAndAttributes)
{
    TExXMLDoc doc;
    // AllowedChars is set before loading, so it filters as the file is read. "3-4 5" becomes "345"
    // and the attribute "1a2" becomes "12".
    doc.AllowedChars = StrToCharSet(QStringLiteral("0123456789"));
    doc.LoadFromBytes("<R><A x=\"1a2\">3-4 5</A></R>");
    const TExXMLNode *a = doc.Root().Nodes().Items(0);
    EXPECT_EQ(a->Value, "345");
    EXPECT_EQ(a->Attributes().Items(0)->Value, "12");
}

TEST(ExXMLDoc, MalformedOrDTDDocumentsRaiseAndLeaveAnEmptyRoot)
{
    const char *const documents[] = {
        "<R><A></R>",
        "",
        "<?xml version=\"1.0\"?><!DOCTYPE R [<!ENTITY e \"x\">]><R>&e;</R>",
        "<!DOCTYPE R SYSTEM \"file:///etc/passwd\"><R/>",
    };
    for (const char *xml : documents) {
        TExXMLDoc doc;
        // A valid tree is loaded first, so each failure can be seen to clear it. Failures covered:
        // mismatched tags, empty input, an internal entity and an external DTD.
        doc.LoadFromBytes("<Velho><A>1</A></Velho>");
        EXPECT_FALSE(ErrorOf([&] { doc.LoadFromBytes(QByteArray(xml)); }).isEmpty()) << xml;
        EXPECT_TRUE(doc.Root().Name.isEmpty()) << xml;
        EXPECT_EQ(doc.Root().Nodes().Count(), 0) << xml;
    }
}

TEST(ExXMLDoc, VariantToIntegerDefGivesTheDefaultOnAnyFailure)
{
    const struct
    {
        QVariant Value;
        int Expected;
    } cases[] = {
        {QVariant(QStringLiteral("42")), 42}, {QVariant(QStringLiteral("4x")), -1}, {QVariant(), -1},
        {QVariant(QMetaType(QMetaType::Int)), -1}, {QVariant(7.0), 7}, {QVariant(true), 1},
        {QVariant(QDate(2024, 1, 1)), -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VariantToIntegerDef(c.Value, -1), c.Expected) << c.Value.toString().toStdString();
}

namespace {

// Depth elements "<a>" one inside the other, with a value in the innermost.
QByteArray NestedXml(int depth)
{
    // Level n's opening tag ends at column 3n; depth 65 ends at column 195.
    return "<a>" + QByteArray("<a>").repeated(depth - 1) + "x" + QByteArray("</a>").repeated(depth);
}

} // namespace

TEST(ExXMLDoc, ADocumentDeeperThanTheLimitIsRefusedAtItsLineAndColumn)
{
    TExXMLDoc doc;
    // Exactly kXMLMaxDepth levels still load.
    doc.LoadFromBytes(NestedXml(kXMLMaxDepth));
    EXPECT_EQ(doc.Root().Nodes().Count(), 1);
    for (int depth : {kXMLMaxDepth + 1, 200000}) {
        // Both one level too many and 200000 levels fail at the same column, the end of the first
        // tag past the limit. Parsing therefore stops there rather than reading on.
        EXPECT_EQ(ErrorOf([&] { doc.LoadFromBytes(NestedXml(depth)); }),
                  QStringLiteral("Erro na leitura do XML (linha 1, coluna %1):\rO documento passa de 64 níveis de "
                                 "elementos.")
                      .arg(3 * (kXMLMaxDepth + 1)))
            << depth;
        EXPECT_EQ(doc.Root().Nodes().Count(), 0);
    }
}

TEST(ExXMLDoc, ATreeOfAnyDepthIsCheckedWrittenAndFreedWithoutRecursion)
{
    const int depth = 200000;
    {
        TExXMLDoc doc;
        // Builds a chain 200000 deep, one node per level, whose leaf has no value.
        TExXMLNode *node = &doc.NewRoot(QStringLiteral("a"));
        for (int i = 1; i < depth; ++i)
            node = node->AddNode(QStringLiteral("a"));
        EXPECT_TRUE(doc.Root().IsEmpty());
        EXPECT_EQ(doc.ToString().trimmed(), kDeclaration);  // empty leaves drop the whole chain
        // One value in the innermost node makes every ancestor non-empty.
        node->Value = QStringLiteral("x");
        EXPECT_FALSE(doc.Root().IsEmpty());
        const QString xml = doc.ToString();
        EXPECT_EQ(xml.count(QStringLiteral("<a>")), depth);
        // Each level costs 7 characters for its open and close tags. Four spaces of indent per
        // level at this depth would pass 20 × depth by far.
        EXPECT_LT(xml.size(), 20 * depth);  // deep levels are not indented
    }  // freed here
    TExXMLDoc shallow;  // the first levels stay on lines of their own
    shallow.NewRoot(QStringLiteral("R")).AddNode(QStringLiteral("A"))->AddNode(QStringLiteral("B"), QStringLiteral("1"));
    // The shallow levels are indented four spaces each, with a newline after every tag.
    EXPECT_EQ(shallow.ToString(), QString::fromLatin1(kDeclaration) + "\n<R>\n    <A>\n        <B>1</B>\n    </A>\n</R>\n");
}

TEST(ExXMLDoc, ALongTextAndATreeOverItsMemoryLimitAreRefusedWhileReading)
{
    TExXMLDoc doc;
    const QByteArray longText = "<R><A>" + QByteArray(kXMLMaxText + 1, ' ') + "</A></R>";
    // section(\r, 1) drops the location prefix, leaving the message itself.
    EXPECT_EQ(ErrorOf([&] { doc.LoadFromBytes(longText); }).section(QLatin1Char('\r'), 1),
              QStringLiteral("O documento tem um texto de mais de 8 MB."));
    // Comment text counts against the same limit.
    const QByteArray comment = "<R><!--" + QByteArray(kXMLMaxText + 1, 'c') + "--></R>";
    EXPECT_TRUE(ErrorOf([&] { doc.LoadFromBytes(comment); }).endsWith(QStringLiteral("mais de 8 MB.")));
    // A text just under the limit loads in full.
    doc.LoadFromBytes("<R><A>" + QByteArray(kXMLMaxText - 10, 'x') + "</A></R>");
    EXPECT_EQ(doc.Root().Nodes().Items(0)->Value.size(), kXMLMaxText - 10);

    // A million tiny elements: 4 MB of text, many times that as a tree.
    const QByteArray tiny = "<R>" + QByteArray("<a/>").repeated(1000000) + "</R>";
    // A million "<a/>" tags are 4 MB of text, but the tree they build passes the 16 MB limit.
    doc.MaxTreeBytes = 16 << 20;
    EXPECT_TRUE(ErrorOf([&] { doc.LoadFromBytes(tiny); }).endsWith(QStringLiteral("O documento ocupa mais de 16 MB de memória.")));
    // With MaxTreeBytes at 0 the same text loads, so zero removes the limit.
    doc.MaxTreeBytes = 0;
    doc.LoadFromBytes(tiny);
    EXPECT_EQ(doc.Root().Nodes().Count(), 1000000);
}
