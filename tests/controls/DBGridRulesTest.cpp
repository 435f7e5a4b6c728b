/*
 * Checks pure grid rule functions that need no grid widget: cell colour, the low-colour palette,
 * column stretching and fitting, check box texts for boolean fields, the context menu, and the
 * copy texts. Each test runs a table of named cases through one function and compares the whole
 * result. The copy test alone uses a sample data set and also checks that walking the records
 * returns to the current one.
 */
#include "DbField.h"
#include "ExDBGridColor.h"
#include "ExDBGridColumns.h"
#include "ExDBGridCopy.h"
#include "ExDBGridMenuRules.h"
#include "SampleDataSet.h"

#include <gtest/gtest.h>

namespace {

// The selection and editor colours differ from each other and from the four grid colours below, so
// each result shows which rule chose it.
const QColor kSelection(Qt::blue), kEditor(Qt::white);
const TExDBGridColors kColors{QColor(1, 1, 1), QColor(2, 2, 2), QColor(3, 3, 3), QColor(4, 4, 4)};

struct ColorCase
{
    const char *name;
    TExDBGridCellState cell;
    TExDBGridOptions options;
    QColor expected; // invalid: the view's own background
    // The AskEvent value expected for the case: false for the selection and editor colours, true
    // for every other case.
    bool askEvent;
};

} // namespace

TEST(DBGridRules, CellColourFollowsTheFirstRuleThatHolds)
{
    const TExDBGridOptions defaults{dgCalculatedColor, dgReadOnlyColor, dgCurrentRowColor};
    const TExDBGridOptions all{dgCalculatedColor, dgReadOnlyColor, dgCurrentRowColor, dgZebraColor};
    // row is the row's index on screen; row 1 gets the stripe and row 0 does not.
    auto cell = [](bool sel, bool ed, bool cur, bool calc, bool ro, int row) {
        return TExDBGridCellState{sel, ed, cur, calc, ro, true, row};
    };
    const ColorCase cases[] = {
        {"selected cell takes the selection colour", cell(true, false, true, true, true, 1), all, kSelection, false},
        {"selected cell under the editor takes its colour", cell(true, true, true, false, false, 0), all, kEditor,
            false},
        {"current row before calculated", cell(false, false, true, true, true, 1), all, kColors.CurrentRow, true},
        {"calculated before read-only", cell(false, false, false, true, true, 1), all, kColors.Calculated, true},
        {"read-only before the stripe", cell(false, false, false, false, true, 1), all, kColors.ReadOnly, true},
        {"second screen row striped", cell(false, false, false, false, false, 1), all, kColors.Zebra, true},
        {"first screen row not striped", cell(false, false, false, false, false, 0), all, QColor(), true},
        {"stripes off by default", cell(false, false, false, false, false, 1), defaults, QColor(), true},
        {"current row colour off", cell(false, false, true, false, false, 0), TExDBGridOptions{}, QColor(), true},
    };
    // The cases give the order of the rules: selection, editor, current row, calculated,
    // read-only, then the stripe, and otherwise the platform colour.
    for (const ColorCase &c : cases) {
        const TExDBGridCellColor color = ExDBGridCellColor(c.cell, c.options, kColors, kSelection, kEditor);
        EXPECT_EQ(color.Platform, !c.expected.isValid()) << c.name;
        if (c.expected.isValid()) {
            EXPECT_EQ(color.Background, c.expected) << c.name;
        }
        EXPECT_EQ(color.AskEvent, c.askEvent) << c.name;
    }
    // Without a data set the platform colour wins even for a striped row.
    TExDBGridCellState noDataSet = cell(false, false, false, false, false, 1);
    noDataSet.HasDataSet = false;
    EXPECT_TRUE(ExDBGridCellColor(noDataSet, all, kColors, kSelection, kEditor).Platform);
}

TEST(DBGridRules, LowColourScreensReplaceOnlyTheColoursLeftAtTheirDefaults)
{
    TExDBGridColors colors;
    colors.Zebra = QColor(10, 20, 30);
    // At a depth of 8 only the colours left at their defaults change; the Zebra colour set above
    // is kept.
    const TExDBGridColors low = ExDBGridLowColorColors(colors, 8);
    EXPECT_EQ(low.Zebra, QColor(10, 20, 30));
    EXPECT_EQ(low.Calculated, QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(low.ReadOnly, QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(low.CurrentRow, QColor(0xFF, 0xFF, 0x00));
    // At a depth of 24 all colours come back unchanged.
    EXPECT_EQ(ExDBGridLowColorColors(colors, 24), colors);
}

TEST(DBGridRules, StretchingSharesTheFreeWidthInProportion)
{
    struct
    {
        const char *name;
        QList<int> widths;
        int free;
        QList<int> deltas;
    } cases[] = {
        {"grows in proportion", {100, 100, 50}, 125, {50, 50, 25}},
        {"shrinks in proportion", {100, 100, 50}, -50, {-20, -20, -10}},
        {"the last column takes what rounding left", {1, 1, 1}, 10, {3, 3, 4}},
        {"halves round to even", {1, 1, 2}, 2, {0, 0, 2}},
        {"nothing free", {100, 50}, 0, {0, 0}},
        {"zero stretchable width changes nothing", {0, 0}, 80, {0, 0}},
        {"no stretch column", {}, 80, {}},
    };
    // In the first case 125 is half of the 250 pixels of width, so each column grows by half. In
    // {1,1,1} with 10 free, each share is 3.33, the first two get 3 and the last gets the
    // remaining 4.
    for (const auto &c : cases)
        EXPECT_EQ(ExDBGridStretchDeltas(c.widths, c.free), c.deltas) << c.name;
}

TEST(DBGridRules, FittingNarrowsTheWidestColumnsFirstDownToTheirFloors)
{
    struct
    {
        const char *name;
        QList<int> widths, floors;
        int available;
        QList<int> fitted;
    } cases[] = {
        {"already in view", {100, 200}, {50, 100}, 300, {100, 200}},
        {"the widest gives first", {100, 300, 50}, {50, 150, 50}, 400, {100, 250, 50}},
        {"then the widest two together", {100, 300, 50}, {50, 150, 50}, 300, {100, 150, 50}},
        {"down to a common width, the leftmost a pixel narrower", {200, 300, 50}, {100, 150, 50}, 401, {175, 176, 50}},
        {"a floor holds a column while the others go on", {200, 200, 60}, {190, 100, 60}, 420, {190, 170, 60}},
        {"columns that keep their widths", {80, 300}, {80, 300}, 200, {80, 300}},
        {"too narrow even at the floors: as they are", {100, 300, 50}, {50, 150, 50}, 249, {100, 300, 50}},
        {"exactly the floors", {100, 300, 50}, {50, 150, 50}, 250, {50, 150, 50}},
        {"no column", {}, {}, 100, {}},
    };
    // In the case with 401 available, 149 must go: the 300 column first drops to 200 (100 pixels),
    // then the two 200s share the last 49 as 175 and 176, since 175 + 176 + 50 = 401.
    for (const auto &c : cases)
        EXPECT_EQ(ExDBGridFitWidths(c.widths, c.floors, c.available), c.fitted) << c.name;
}

// When the columns do not come into view at their first floors, the texts go on from
// there, the widest first, down to their last floors.
TEST(DBGridRules, FittingGoesOnBelowTheFirstFloorsDownToTheLastOnes)
{
    struct
    {
        const char *name;
        QList<int> widths, floors, lastFloors;
        int available;
        QList<int> fitted;
    } cases[] = {
        {"the first floors suffice", {100, 300, 50}, {50, 150, 50}, {20, 40, 50}, 300, {100, 150, 50}},
        {"below them the widest gives first", {100, 300, 50}, {50, 150, 50}, {20, 40, 50}, 200, {50, 100, 50}},
        {"then down to a common width", {100, 300, 50}, {50, 150, 50}, {20, 40, 50}, 140, {45, 45, 50}},
        {"a last floor holds a column", {100, 300, 50}, {50, 150, 50}, {20, 40, 50}, 120, {30, 40, 50}},
        {"exactly the last floors", {100, 300, 50}, {50, 150, 50}, {20, 40, 50}, 110, {20, 40, 50}},
        {"too narrow even at the last floors: as they are", {100, 300, 50}, {50, 150, 50}, {20, 40, 50}, 109,
         {100, 300, 50}},
        {"columns that keep their widths", {80, 300}, {80, 300}, {80, 300}, 200, {80, 300}},
    };
    // With 140 available, the first floors (250) do not suffice, so the two wide columns go down
    // to a common 45; with 120, the second stops at its last floor of 40 and the first takes 30.
    for (const auto &c : cases)
        EXPECT_EQ(ExDBGridFitWidths(c.widths, c.floors, c.lastFloors, c.available), c.fitted) << c.name;
}

TEST(DBGridRules, BooleanFieldLinesGiveTheTextsOfTheCheckBox)
{
    // A line may name a field alone or as name=true,false. Matching is case-sensitive, "PagoX"
    // does not match "Pago", and a space before '=' stops "Nome" from matching.
    const QStringList lines{"Ativo", "Pago=S,N", "Tipo= X ", "PagoX=1,0", "Nome =A,B"};
    struct
    {
        const char *field;
        bool shown;
        const char *trueText, *falseText;
    } cases[] = {
        {"Ativo", true, "Sim", "Não"},
        {"Pago", true, "S", "N"},
        {"Tipo", true, "X", "Não"},
        {"Outro", false, "", ""},
        {"ativo", false, "", ""},
        {"Nome", false, "", ""},
    };
    // A bare name gives "Sim" and "Não"; " X " is trimmed and a missing false text falls back to
    // "Não".
    for (const auto &c : cases) {
        QString t, f;
        EXPECT_EQ(ExDBGridBooleanTexts(lines, QString::fromUtf8(c.field), t, f), c.shown) << c.field;
        if (c.shown) {
            EXPECT_EQ(t, QString::fromUtf8(c.trueText)) << c.field;
            EXPECT_EQ(f, QString::fromUtf8(c.falseText)) << c.field;
        }
    }
}

namespace {

// Renders a menu as a list of captions: "-" for a separator, and " (off)" after a disabled item.
QStringList Captions(const QList<TExDBGridMenuItem> &items)
{
    QStringList out;
    for (const auto &i : items)
        out << (i.Separator ? QStringLiteral("-") : i.Caption + (i.Enabled ? QString() : QStringLiteral(" (off)")));
    return out;
}

} // namespace

TEST(DBGridRules, MenuShowsAndEnablesTheCommandsOfTheState)
{
    const auto all = TExDBGridCommands::All(kExDBGridCommandCount);
    // A read-only state offers only refresh, the separator and the copy and count commands.
    TExDBGridMenuState readOnly{true, true, true, false, false, true, all};
    EXPECT_EQ(Captions(ExDBGridMenuItems(readOnly, false, false)),
        (QStringList{"Atualizar", "-", "Copiar a célula selecionada", "Copiar o registro selecionado",
            "Copiar a coluna selecionada", "Copiar todos os registros", "Contar registros"}));

    TExDBGridMenuState editable{true, false, true, true, false, true, all};
    EXPECT_EQ(Captions(ExDBGridMenuItems(editable, false, false)),
        (QStringList{"Novo registro", "Excluir registro", "Alterar registro", "Salvar registro (off)",
            "Cancelar alterações (off)", "Atualizar", "-", "Copiar a célula selecionada (off)",
            "Copiar o registro selecionado", "Copiar a coluna selecionada", "Copiar todos os registros",
            "Contar registros"}));

    TExDBGridMenuState editing = editable;
    editing.Editing = true;
    // During editing with no records, delete and alter are off while save and cancel are on; only
    // the first five items are compared.
    editing.HasRecords = editing.ColumnCopyable = false;
    const QStringList editingCaptions = Captions(ExDBGridMenuItems(editing, false, false));
    EXPECT_EQ(editingCaptions.mid(0, 5),
        (QStringList{"Novo registro", "Excluir registro (off)", "Alterar registro (off)", "Salvar registro",
            "Cancelar alterações"}));

    TExDBGridMenuState none = editable;
    none.Commands = TExDBGridCommands{};
    EXPECT_TRUE(ExDBGridMenuItems(none, false, false).isEmpty()) << "an own menu without commands is empty";
    // The two flags decide whether a separator leads the items, as the two results show.
    EXPECT_TRUE(ExDBGridMenuItems(readOnly, true, true).first().Caption == "Atualizar")
        << "a window's menu ending in a separator gets no second one";
    EXPECT_TRUE(ExDBGridMenuItems(readOnly, true, false).first().Separator);
    // The first editable command, the new record, carries Ctrl+Insert.
    EXPECT_EQ(ExDBGridMenuItems(editable, false, false).first().ShortCut, QKeySequence(Qt::CTRL | Qt::Key_Insert));
}

TEST(DBGridRules, CopyTextsUseTabsAndCrLfWithoutATrailingBreak)
{
    auto ds = MakeSampleDataSet(2);
    // The display format applies to the copied values, as "2,47" shows.
    ds->FieldByName("Valor")->SetDisplayFormat("#,##0.00");
    const QList<TExDBGridCopyColumn> columns{{"Código", ds->FieldByName("Id")}, {"Valor", ds->FieldByName("Valor")}};
    ds->Last();
    // A record copies as caption, tab and value per column, with CRLF between lines and none after
    // the last.
    EXPECT_EQ(ExDBGridRecordText(columns), "Código\t2\r\nValor\t2,47");
    EXPECT_EQ(ExDBGridColumnText(ds.get(), ds->FieldByName("Nome")), "Nome\r\nN1\r\nN2");
    EXPECT_EQ(ExDBGridAllText(ds.get(), columns), "Código\tValor\r\n1\t1,23\r\n2\t2,47");
    EXPECT_EQ(ds->RecNo(), 2) << "the walk comes back to the current record";
    EXPECT_EQ(ExDBGridRecordCount(ds.get()), 2);
    EXPECT_EQ(ds->RecNo(), 2);

    // An empty data set copies only the header line.
    auto empty = MakeSampleDataSet(0);
    EXPECT_EQ(
        ExDBGridAllText(empty.get(), {{"Código", empty->FieldByName("Id")}, {"Nome", empty->FieldByName("Nome")}}),
        "Código\tNome");
}
