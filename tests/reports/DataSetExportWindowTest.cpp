/*
 * Tests the export window of TExDataSetExport on a small product list. Run answers each modal
 * window that Execute opens through ModalAnswer: the export form receives the test's act, and the
 * save dialog receives SaveAs or is rejected when it is empty. Run returns Execute's result, and
 * fileDialogs counts how often the save dialog appeared. Tests check the controls' initial states
 * and layout, then read the written file back, directly or with Python's csv reader. They also
 * cover a cancelled file choice and a field whose text getter throws partway through the export.
 */
#include "ExDataSetExport.h"
#include "ExDataSetExportForm.h"
#include "ExException.h"
#include "ExFileDialog.h"
#include "ListDataSet.h"
#include "MessageBoxRecorder.h"
#include "PythonCsv.h"
#include "SeamOverrides.h"
#include "TestProgramDir.h"
#include "WindowInput.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// What the user does in the export window while it is open.
using ExportAct = std::function<void(TExDataSetExportForm &)>;

// The export on a product list: a hidden key, a code, a description and a price.
class ExportWindowTest : public ::testing::Test
{
protected:
    // The rows hold separators, quotes, CR/LF, tabs and a null price, so quoting can be checked.
    // The price keeps four decimals: FromRaw(12345000) is 1234.5, shown as 1.234,50, and
    // FromRaw(5000) is 0.5.
    ExportWindowTest()
        : products(MakeListDataSet({{"Id", TExFieldType::ftInteger, 0, "Id"},
                                    {"Codigo", TExFieldType::ftInteger, 0, "Código"},
                                    {"Descricao", TExFieldType::ftString, 100, "Descrição"},
                                    {"Preco", TExFieldType::ftBCD, 4, "Preço"}},
                                   {{7, 1, "Parafuso", Currency::FromRaw(12345000)},
                                    {8, 2, "Cabo 2,5mm; \"flex\"\r\nrolo de 100 m", Currency::FromRaw(5000)},
                                    {9, 3, "Tela 15\" \tsem borda\nazul", TExValue()}}))
    {
        // A hidden field is never offered in the field list.
        products->FieldByName("Id")->SetVisible(false);
        products->FieldByName("Preco")->SetDisplayFormat(QStringLiteral("#,##0.00"));
        // The exporter keeps the raw pointer. products is declared before exporter, so the
        // exporter is destroyed first.
        exporter.SetDataSet(products.get());
    }

    // Runs the export: the act in its window; the file dialog answered by SaveAs (an
    // empty name cancels it). The window is cancelled afterwards when the act left it open.
    bool Run(const ExportAct &act, const QString &saveAs = QString())
    {
        ModalAnswer answer([&](QDialog &window) {
            if (auto *chooser = qobject_cast<TExFileDialog *>(&window)) {
                ++fileDialogs;
                EXPECT_EQ(chooser->acceptMode(), QFileDialog::AcceptSave);
                EXPECT_EQ(chooser->defaultSuffix(), QStringLiteral("txt"));
                EXPECT_EQ(chooser->nameFilters(), (QStringList{QStringLiteral("Arquivo de texto (*.txt)"),
                                                               QStringLiteral("Todos os arquivos (*)")}));
                EXPECT_FALSE(chooser->testOption(QFileDialog::DontConfirmOverwrite));
                // An empty name rejects the dialog, so nothing is written.
                if (saveAs.isEmpty())
                    return int(QDialog::Rejected);
                chooser->selectFile(saveAs);
                return int(QDialog::Accepted);
            }
            auto *form = qobject_cast<TExDataSetExportForm *>(&window);
            // Any other window fails the test and is rejected, so Execute does not wait forever.
            if (!form) {
                ADD_FAILURE() << "unexpected window " << window.windowTitle().toStdString();
                return int(QDialog::Rejected);
            }
            return ActInWindow(*form, act, &TExDataSetExportForm::btnCancel);
        });
        return exporter.Execute();
    }

    TestProgramDir programDir;
    std::unique_ptr<TExClientDataSet> products;
    TExDataSetExport exporter;
    // Counts save dialogs across every Run call in one test.
    int fileDialogs = 0;
};

TEST_F(ExportWindowTest, TheControlsFollowTheSeparatorTheHeaderAndTheTickedFields)
{
    const bool ok = Run([&](TExDataSetExportForm &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Exportar dados"));
        EXPECT_EQ(form.gbFields()->title(), QStringLiteral(" Campos "));
        EXPECT_EQ(ItemTexts(form.lstFields()),
                  (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Preço")}))
            << "the hidden key is never offered";
        EXPECT_EQ(ItemChecks(form.lstFields()), (QList<bool>{false, false, false}));
        EXPECT_TRUE(form.rbTab()->isChecked());
        EXPECT_EQ(form.edtSeparator()->text(), QStringLiteral(";"));
        EXPECT_FALSE(form.edtSeparator()->isEnabled());
        EXPECT_TRUE(form.chkHeader()->isChecked() && form.chkDisplayNames()->isChecked() &&
                    form.chkDisplayTexts()->isChecked());
        EXPECT_TRUE(form.chkDisplayNames()->isEnabled());
        EXPECT_FALSE(form.btnOk()->isEnabled());

        // The separator edit is enabled only while "Other" is chosen.
        ClickButton(form.rbOther());
        EXPECT_TRUE(form.edtSeparator()->isEnabled());
        ClickButton(form.rbTab());
        EXPECT_FALSE(form.edtSeparator()->isEnabled());

        // Unticking the header disables the display-names option, and ticking it again re-enables
        // it.
        ClickButton(form.chkHeader());
        EXPECT_FALSE(form.chkDisplayNames()->isEnabled());
        ClickButton(form.chkHeader());
        EXPECT_TRUE(form.chkDisplayNames()->isEnabled());

        // OK is enabled only while at least one field is ticked.
        ClickItemCheck(form.lstFields(), 1);
        EXPECT_EQ(ItemChecks(form.lstFields()), (QList<bool>{false, true, false}));
        EXPECT_TRUE(form.btnOk()->isEnabled());
        ClickButton(form.btnNone());
        EXPECT_EQ(ItemChecks(form.lstFields()), (QList<bool>{false, false, false}));
        EXPECT_FALSE(form.btnOk()->isEnabled());
        ClickButton(form.btnAll());
        EXPECT_EQ(ItemChecks(form.lstFields()), (QList<bool>{true, true, true}));
        EXPECT_TRUE(form.btnOk()->isEnabled());

        // The layout, in pixels from the window's client area.
        EXPECT_EQ(form.gbFields()->pos(), QPoint(15, 15));
        // Buttons are 100 px wide with a 5 px gap, hence offsets of 105. Two buttons plus the gap
        // make 205, so OK starts 205 px before the options group's right edge. Margins are 15 px
        // and groups are 11 px apart.
        EXPECT_EQ(form.btnAll()->width(), 100);
        EXPECT_EQ(form.btnNone()->x(), form.btnAll()->x() + 105);
        EXPECT_EQ(form.gbSeparator()->pos(), QPoint(form.gbFields()->geometry().right() + 11, 15));
        EXPECT_GE(form.gbSeparator()->width(), 205) << "wider only where a caption needs it";
        EXPECT_EQ(form.gbOptions()->width(), form.gbSeparator()->width());
        for (const QCheckBox *check : {form.chkHeader(), form.chkDisplayNames(), form.chkDisplayTexts()})
            EXPECT_GE(check->width(), check->sizeHint().width()) << check->text().toStdString();
        EXPECT_EQ(form.gbOptions()->geometry().bottom(), form.gbFields()->geometry().bottom());
        EXPECT_EQ(form.btnOk()->x(), form.gbOptions()->geometry().right() + 1 - 205);
        EXPECT_EQ(form.btnCancel()->x(), form.btnOk()->x() + 105);
        EXPECT_EQ(form.size(), QSize(form.btnCancel()->geometry().right() + 1 + 15,
                                     form.btnCancel()->geometry().bottom() + 1 + 15));
    });
    // The act left the window open, so Run cancelled it and Execute returned false without showing
    // the save dialog.
    EXPECT_FALSE(ok) << "Cancel";
    EXPECT_EQ(fileDialogs, 0);
}

TEST_F(ExportWindowTest, AnExportedListReadsBackInPythonsCsvWithTheSameRowsAndColumns)
{
    struct Case
    {
        QString Separator;  // empty: "Tabulação"
        QString PythonDelimiter;
    };
    // An empty separator keeps the default tab; ";" is the text the separator edit already holds
    // when "Other" is chosen.
    for (const Case &c : {Case{QString(), QStringLiteral("\t")}, Case{QStringLiteral(";"), QStringLiteral(";")}}) {
        const QString file = programDir.File(QStringLiteral("produtos"));
        // Starting on the last record, RecNo 3 afterwards shows the export puts the cursor back
        // where the user left it.
        products->Last();
        const bool ok = Run(
            [&](TExDataSetExportForm &form) {
                ClickButton(form.btnAll());
                if (!c.Separator.isEmpty())
                    ClickButton(form.rbOther());
                ClickButton(form.btnOk());
            },
            file);
        EXPECT_TRUE(ok);
        EXPECT_EQ(products->RecNo(), 3);
        // The name had no extension, so the dialog's default suffix "txt" was added.
        QFile written(file + QStringLiteral(".txt"));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the default extension is added";
        const QByteArray bytes = written.readAll();
        EXPECT_TRUE(bytes.startsWith(QStringLiteral("Código").toUtf8()));
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // Python's reader gets back the same cells: quoted values keep their separators, quotes,
        // CR/LF and tabs, and the null price becomes an empty cell.
        EXPECT_EQ(ReadWithPythonCsv(written.fileName(), c.PythonDelimiter),
                  (QList<QStringList>{{QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Preço")},
                                      {QStringLiteral("1"), QStringLiteral("Parafuso"), QStringLiteral("1.234,50")},
                                      {QStringLiteral("2"), QStringLiteral("Cabo 2,5mm; \"flex\"\r\nrolo de 100 m"),
                                       QStringLiteral("0,50")},
                                      {QStringLiteral("3"), QStringLiteral("Tela 15\" \tsem borda\nazul"), QString()}}))
            << c.PythonDelimiter.toStdString();
        // Removing the file lets the next separator write it fresh.
        written.remove();
    }
    EXPECT_EQ(fileDialogs, 2);
}

TEST_F(ExportWindowTest, TheChosenOptionsShapeTheFile)
{
    const QString file = programDir.File(QStringLiteral("lista.csv"));
    EXPECT_TRUE(Run(
        [&](TExDataSetExportForm &form) {
            // Fields ticked in reverse order still come out in data-set order: Código, then Preço.
            ClickItemCheck(form.lstFields(), 2);
            ClickItemCheck(form.lstFields(), 0);
            ClickButton(form.rbOther());
            form.edtSeparator()->setFocus();
            // Ctrl+A selects the ";" already in the edit, so the typed " | " replaces it.
            QTest::keyClick(form.edtSeparator(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(form.edtSeparator(), QStringLiteral(" | "));
            ClickButton(form.chkDisplayTexts());
            ClickButton(form.btnOk());
        },
        file));
    // With display texts off, prices are written unformatted (1234,5 and 0,5), while the header
    // keeps the display names. "lista.csv" already has an extension, so no ".txt" is added.
    EXPECT_EQ(programDir.ReadFile(QStringLiteral("lista.csv")),
              QStringLiteral("Código | Preço\r\n1 | 1234,5\r\n2 | 0,5\r\n3 | \r\n"));
}

TEST_F(ExportWindowTest, ACancelledFileChoiceWritesNothingAndAFailingRecordKeepsTheWindowOpen)
{
    // Rejecting the save dialog still counts as OK for Execute, but no file is written.
    EXPECT_TRUE(Run([&](TExDataSetExportForm &form) {
        ClickItemCheck(form.lstFields(), 0);
        ClickButton(form.btnOk());
    })) << "the window closed with OK, nothing written";
    EXPECT_EQ(fileDialogs, 1);
    EXPECT_TRUE(QDir(programDir.Path()).entryList(QDir::Files).isEmpty());

    MessageBoxRecorder boxes;
    products->Last();
    // The getter throws only for code 2, after the first row has been read.
    products->FieldByName("Codigo")->OnGetText = [](TField *field, QString &text, bool) {
        if (field->AsInteger() == 2)
            throw Exception(QStringLiteral("Valor ilegível"));
        text = field->AsString();
    };
    const QString file = programDir.File(QStringLiteral("produtos.txt"));
    EXPECT_FALSE(Run(
        [&](TExDataSetExportForm &form) {
            ClickItemCheck(form.lstFields(), 0);
            ClickButton(form.btnOk());
            // After the error the window stays open, and the data set is back on record 3, so the
            // act then leaves and Run cancels. That is why Execute returns false.
            EXPECT_TRUE(form.isVisible()) << "the window stays open after the error";
            EXPECT_EQ(products->RecNo(), 3) << "back on the user's record first";
        },
        file));
    ASSERT_EQ(boxes.Requests().size(), 1);
    // The message shown is the exception text with a period added.
    EXPECT_EQ(boxes.Requests()[0].Text, QStringLiteral("Valor ilegível."));
    // No partly written file is left behind.
    EXPECT_FALSE(QFile::exists(file)) << "no half-written file";
}

} // namespace
