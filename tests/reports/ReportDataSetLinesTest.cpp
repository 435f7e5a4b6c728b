/*
 * Tests BuildReportDataSetLines, which turns a data set's chosen print and sum fields into a
 * title, a column header, row lines, totals and a record count, plus a pitch, all handed to a line
 * sink. RecordingSink keeps each kind of line in its own list. Build fills the choice's field
 * lists by name before each run. The cases pin column widths, label cutting, line-break
 * flattening, total formatting and truncation, the pitch chosen by line length and the
 * 160-character limit. They also check that the data set is left on the user's record with
 * controls enabled.
 */
#include "ErrorOf.h"
#include "ExReportDataSetLines.h"
#include "ExReportSimple.h"
#include "ListDataSet.h"

namespace {

// The lines as the wizard hands them to the report.
struct RecordingSink : TExReportLineSink
{
    QStringList Titles, Headers, Lines;
    // -1 means SetPitch was never called. An int holds the value, so -1 cannot clash with any
    // quint8 pitch.
    int Pitch = -1;

    void AddTitle(const QString &text) override { Titles << text; }
    void AddHeader(const QString &text) override { Headers << text; }
    void AddLine(const QString &text) override { Lines << text; }
    void SetPitch(quint8 value) override { Pitch = value; }
};

const QDateTime kNow(QDate(2025, 3, 7), QTime(14, 5, 9));
const QString kNowText = QStringLiteral("07/03/2025 14:05:09");

QString Dashes(int n)
{
    return QString(n, QLatin1Char('-'));
}

class ReportDataSetLinesTest : public ::testing::Test
{
protected:
    RecordingSink Build(TDataSet &ds, const QStringList &print, const QStringList &sum = {})
    {
        // Field names are joined with ';' for GetFieldList. An empty sum list skips the lookup,
        // and the report then has no Totais block.
        choice.PrintFields = ds.GetFieldList(print.join(QLatin1Char(';')));
        choice.SumFields = sum.isEmpty() ? QList<TField *>() : ds.GetFieldList(sum.join(QLatin1Char(';')));
        RecordingSink sink;
        BuildReportDataSetLines(ds, choice, sink);
        return sink;
    }

    // The defaults are one blank between columns and full labels, with the title Clientes and the
    // fixed date. Tests change Spacing and FullFieldNames on this object, and the change holds for
    // later Build calls in the same test.
    TExReportDataSetChoice choice{{}, {}, 1, true, QStringLiteral("Clientes"), kNow};
};

TEST_F(ReportDataSetLinesTest, TwoColumnsOfSixAndThirtyMakeAThirtySevenCharacterLineAtTenCharactersPerInch)
{
    const QString longest = QStringLiteral("JOSÉ DA SILVA COMÉRCIO DE PEÇA");  // 30 characters
    auto ds = MakeListDataSet({{"Codigo", TExFieldType::ftInteger, 0, "Código"},
                               {"Nome", TExFieldType::ftString, 40, "Nome"},
                               {"Cidade", TExFieldType::ftString, 40, "Cidade"}},
                              {{1, longest, "Osasco"}, {22, "ANA", "Lins"}, {333, "BIA", "Mauá"}});
    // The data set is moved to record 2 so the test can check the build returns there. Counting
    // AfterScroll calls shows the records are walked with scroll events on.
    ds->Next();
    int scrolls = 0;
    ds->AfterScroll = [&](TDataSet *) { ++scrolls; };
    const RecordingSink sink = Build(*ds, {"Codigo", "Nome"});

    // Código is 6 wide, with the integers right-justified under it, and Nome takes its longest
    // value, 30. That gives 6 + 1 + 30 = 37 characters, within 80, so the pitch is 10 characters
    // per inch. The rows end with 80 dashes and the count, with no totals.
    EXPECT_EQ(sink.Pitch, rpCPI10);
    ASSERT_EQ(sink.Titles.size(), 1);
    // Clientes is 8 characters, then 52 blanks and 19 for the date, which makes 79, one less than
    // the 80-column width.
    EXPECT_EQ(sink.Titles[0], QStringLiteral("Clientes") + QString(52, QLatin1Char(' ')) + kNowText);
    EXPECT_EQ(sink.Titles[0].size(), 79);
    EXPECT_EQ(sink.Headers, QStringList{QStringLiteral("Código Nome                          ")});
    EXPECT_EQ(sink.Headers[0].size(), 37);
    EXPECT_EQ(sink.Lines, (QStringList{QStringLiteral("     1 ") + longest,
                                       QStringLiteral("    22 ") + QStringLiteral("ANA").leftJustified(30),
                                       QStringLiteral("   333 ") + QStringLiteral("BIA").leftJustified(30), Dashes(80),
                                       QStringLiteral("3 Registro(s)")}));
    EXPECT_EQ(ds->RecNo(), 2) << "back on the record the user was on";
    EXPECT_FALSE(ds->ControlsDisabled());
    EXPECT_GT(scrolls, 0);
}

TEST_F(ReportDataSetLinesTest, ALineBreakInsideAValueIsABlankAndTheRowStaysOneLine)
{
    auto ds = MakeListDataSet({{"Codigo", TExFieldType::ftInteger, 0, "Código"},
                               {"Obs", TExFieldType::ftString, 40, "Obs"},
                               {"UF", TExFieldType::ftString, 2, "UF"}},
                              {{1, "ENTREGAR\r\nCEDO", "SP"}, {2, "LIGAR\rANTES\nDE IR", "RJ"}, {3, "FIM\n", "MG"}});
    // CR LF, a lone CR and a lone LF each become one blank. The trailing LF of FIM becomes a
    // blank, which then merges into the padding.
    const RecordingSink sink = Build(*ds, {"Codigo", "Obs", "UF"});
    // The widest value, "LIGAR ANTES DE IR", gives the column 17 characters.
    EXPECT_EQ(sink.Lines.mid(0, 3), (QStringList{QStringLiteral("     1 ENTREGAR CEDO     SP"),
                                                 QStringLiteral("     2 LIGAR ANTES DE IR RJ"),
                                                 QStringLiteral("     3 FIM               MG")}));
    EXPECT_EQ(sink.Headers, QStringList{QStringLiteral("Código Obs               UF")});
}

TEST_F(ReportDataSetLinesTest, LabelsAreKeptWholeOrCutToTheLongestValueButNeverBelowOneCharacter)
{
    auto ds = MakeListDataSet({{"Codigo", TExFieldType::ftInteger, 0, "Código"},
                               {"Obs", TExFieldType::ftString, 10, "Observação"},
                               {"UF", TExFieldType::ftString, 2, "Estado"}},
                              {{7, TExValue(), "SP"}, {42, TExValue(), "RJ"}});
    // Both Obs values are null, so Obs takes its label's 10 characters. UF is centered in the 6
    // characters of Estado, so SP gets two blanks on each side. Row 1 is 6 for the code, then 2 +
    // 10 + 2 = 14 blanks, then the centered UF.
    ds->FieldByName("UF")->SetAlignment(taCenter);
    choice.Spacing = 2;
    const RecordingSink whole = Build(*ds, {"Codigo", "Obs", "UF"});
    EXPECT_EQ(whole.Headers, QStringList{QStringLiteral("Código  Observação  Estado")});
    EXPECT_EQ(whole.Lines[0], QStringLiteral("     7") + QString(14, QLatin1Char(' ')) + QStringLiteral("  SP  "));

    // With cut labels each column takes its longest value, with a minimum of 1. Código is cut to 2
    // for 42, Obs to 1 because its values are null, and Estado to 2 for SP. A row is then 2 + 2 +
    // 1 + 2 + 2 = 9 characters.
    choice.FullFieldNames = false;
    const RecordingSink cut = Build(*ds, {"Codigo", "Obs", "UF"});
    EXPECT_EQ(cut.Headers, QStringList{QStringLiteral("Có  O  Es")});
    EXPECT_EQ(cut.Lines.mid(0, 2), (QStringList{QStringLiteral(" 7     SP"), QStringLiteral("42     RJ")}));
}

TEST_F(ReportDataSetLinesTest, AnEmptyDataSetPrintsTitleHeaderDashesTotalsOfZeroAndTheCount)
{
    auto ds = MakeListDataSet({{"Codigo", TExFieldType::ftInteger, 0, "Código"},
                               {"Preco", TExFieldType::ftBCD, 4, "Preço"},
                               {"Peso", TExFieldType::ftFloat, 0, "Peso líquido"}},
                              {});
    ds->FieldByName("Peso")->SetDisplayFormat(QStringLiteral("#,##0.000"));
    // Peso is summed without being printed. With no rows, the lines start at the dashes. Each
    // total label is padded with dots to the 12 characters of Peso líquido, then ': ' and the
    // value right-justified in 18: 0 for the integer, 0,00 for BCD and 0,000 from Peso's format.
    const RecordingSink sink = Build(*ds, {"Codigo", "Preco"}, {"Codigo", "Preco", "Peso"});
    EXPECT_EQ(sink.Titles.size(), 1);
    EXPECT_EQ(sink.Headers, QStringList{QStringLiteral("Código Preço")});
    EXPECT_EQ(sink.Lines, (QStringList{Dashes(80), QStringLiteral("Totais"),
                                       QStringLiteral("  Código......: ") + QString(17, QLatin1Char(' ')) + "0",
                                       QStringLiteral("  Preço.......: ") + QString(14, QLatin1Char(' ')) + "0,00",
                                       QStringLiteral("  Peso líquido: ") + QString(13, QLatin1Char(' ')) + "0,000",
                                       Dashes(80), QStringLiteral("0 Registro(s)")}));
}

TEST_F(ReportDataSetLinesTest, TotalsAddEachValueRoundedToFourPlacesAndShowInTheirFormats)
{
    auto ds = MakeListDataSet({{"Qtd", TExFieldType::ftInteger, 0, "Qtd"},
                               {"Preco", TExFieldType::ftBCD, 4, "Preço"},
                               {"Fator", TExFieldType::ftFloat, 0, "Fator"},
                               {"Peso", TExFieldType::ftFloat, 0, "Peso"}},
                              {{1, Currency::FromRaw(10000000), 0.33333, 1.0},
                               {2, Currency::FromRaw(2345000), 0.33333, 2.5},
                               {3, TExValue(), 0.33333, TExValue()}});
    ds->FieldByName("Peso")->SetDisplayFormat(QStringLiteral("#,##0.0"));
    // Qtd is 1 + 2 + 3 = 6. Preco is 1000 + 234,5 = 1.234,50, with the null skipped. Each 0.33333
    // rounds to 0.3333 before adding, so three give 0.9999. Peso is 1.0 + 2.5 = 3,5 in its format.
    // Labels are dotted to the five characters of Preço.
    const RecordingSink sink = Build(*ds, {"Qtd"}, {"Qtd", "Preco", "Fator", "Peso"});
    const QStringList totals = sink.Lines.mid(sink.Lines.indexOf(QStringLiteral("Totais")) + 1, 4);
    EXPECT_EQ(totals, (QStringList{QStringLiteral("  Qtd..: ") + QStringLiteral("6").rightJustified(18),
                                   QStringLiteral("  Preço: ") + QStringLiteral("1.234,50").rightJustified(18),
                                   QStringLiteral("  Fator: ") + QStringLiteral("0,9999").rightJustified(18),
                                   QStringLiteral("  Peso.: ") + QStringLiteral("3,5").rightJustified(18)}));
}

TEST_F(ReportDataSetLinesTest, TotalsLongerThanEighteenCharactersKeepTheirRightmostOnes)
{
    auto ds = MakeListDataSet({{"Valor", TExFieldType::ftBCD, 4, "Valor"}},
                              {{Currency::FromRaw(9000000000000000000LL)}, {Currency::FromRaw(9000000000000000000LL)}});
    // Only the rightmost 18 of the 24 characters are kept, so the leading 1.800. is dropped.
    const RecordingSink sink = Build(*ds, {"Valor"}, {"Valor"});
    // 1.800.000.000.000.000,00 is 24 characters.
    EXPECT_TRUE(sink.Lines.contains(QStringLiteral("  Valor: 000.000.000.000,00"))) << sink.Lines.join('|').toStdString();
}

TEST_F(ReportDataSetLinesTest, AccentedAndAstralCharactersCountOnce)
{
    // Each emoji is two UTF-16 units in QString, yet every character counts as one column. Ação
    // fills 4 of the 9-wide Descrição column, plus one blank of spacing, hence 6 blanks; Pé 😀😀 is
    // 5 wide, the same as Marca.
    auto ds = MakeListDataSet({{"Descricao", TExFieldType::ftString, 20, "Descrição"},
                               {"Marca", TExFieldType::ftString, 20, "Marca"}},
                              {{"Ação", "Pé 😀😀"}, {"Pão", "Ñandú"}});
    const RecordingSink sink = Build(*ds, {"Descricao", "Marca"});
    EXPECT_EQ(sink.Headers, QStringList{QStringLiteral("Descrição Marca")});
    EXPECT_EQ(sink.Lines.mid(0, 2), (QStringList{QStringLiteral("Ação") + QString(6, QLatin1Char(' ')) + "Pé 😀😀",
                                                 QStringLiteral("Pão") + QString(7, QLatin1Char(' ')) + "Ñandú"}));
}

TEST_F(ReportDataSetLinesTest, TheLineLengthChoosesThePitchUpTo160Characters)
{
    struct Case
    {
        int Length;
        int Width;
        quint8 Pitch;
    };
    // Lines up to 80 characters use an 80-wide layout at 10 cpi, up to 96 use 12, up to 136 use 17
    // and up to 160 use 20. Each boundary is tried from both sides. With one row, Lines[1] is the
    // dash line at the layout width, and the title is one character shorter.
    for (const Case c : {Case{1, 80, rpCPI10}, Case{80, 80, rpCPI10}, Case{81, 96, rpCPI12}, Case{96, 96, rpCPI12},
                         Case{97, 136, rpCPI17}, Case{136, 136, rpCPI17}, Case{137, 160, rpCPI20},
                         Case{160, 160, rpCPI20}}) {
        auto ds = MakeListDataSet({{"Texto", TExFieldType::ftString, 200, "T"}}, {{QString(c.Length, 'x')}});
        const RecordingSink sink = Build(*ds, {"Texto"});
        EXPECT_EQ(sink.Pitch, c.Pitch) << c.Length;
        EXPECT_EQ(sink.Lines[1], Dashes(c.Width)) << c.Length;
        EXPECT_EQ(sink.Titles[0].size(), c.Width - 1) << c.Length;
    }
}

TEST_F(ReportDataSetLinesTest, A161CharacterLineIsRefusedBeforeAnyLineAndTheDataSetComesBack)
{
    auto ds = MakeListDataSet({{"Codigo", TExFieldType::ftInteger, 0, "Código"},
                               {"Texto", TExFieldType::ftString, 200, "Texto"}},
                              {{1, QString(150, 'x')}, {2, QStringLiteral("y")}});
    ds->Last();
    RecordingSink sink;
    choice.PrintFields = ds->GetFieldList(QStringLiteral("Codigo;Texto"));
    choice.Spacing = 4;  // 6 + 4 + 150 = 160
    EXPECT_EQ(ErrorOf([&] { BuildReportDataSetLines(*ds, choice, sink); }), QString());
    // One more blank of spacing gives 161 characters, which is refused with the message before
    // anything reaches the sink. The data set stays on the last record, set by Last, with controls
    // enabled.
    choice.Spacing = 5;
    RecordingSink refused;
    EXPECT_EQ(ErrorOf([&] { BuildReportDataSetLines(*ds, choice, refused); }),
              QStringLiteral("Para os campos marcados são necessários 161 caracteres por linha, mas são permitidos "
                             "no máximo 160 caracteres em cada linha do relatório.\r\rDesmarque um ou mais campos ou "
                             "diminua o espaçamento entre colunas."));
    EXPECT_TRUE(refused.Titles.isEmpty() && refused.Headers.isEmpty() && refused.Lines.isEmpty());
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_FALSE(ds->ControlsDisabled());
}

} // namespace
