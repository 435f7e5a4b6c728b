/*
 * Drives the multi-row filter editor and its dialog the way a user would and checks the SQL they
 * build. Choose picks an item and emits activated by hand, so the row reacts as it would to a real
 * pick. Fill sets field, kind, value and conjunction in that order. The rows form a chain walked
 * from FirstRow through Next, and choosing a conjunction on the last row appends another. The
 * dialog test answers its modal run through ModalAnswer and gathers conversion errors through a
 * replaced application exception handler, then puts the previous handler back.
 */
#include "ExFilterBox.h"
#include "ExFilterComboBox.h"
#include "ExFilterDlg.h"
#include "ExFilterItem.h"
#include "ExGuard.h"
#include "SeamOverrides.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using enum TExFieldType;

namespace {

void Choose(TExFilterComboBox *box, const QString &text)
{
    const int i = box->findText(text);
    // findText gives -1 for a missing item; the assertion then ends only this helper, with the
    // text in the failure message.
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    // setCurrentIndex alone does not emit activated, because Qt sends that signal only for user
    // picks.
    emit box->activated(i);
}

// A row filled as the user would: field, kind, value, then the conjunction.
void Fill(TExFilterItem *row, const QString &field, const QString &match, const QString &text, const QString &join)
{
    Choose(row->FieldBox(), field);
    Choose(row->MatchBox(), match);
    // A box that takes free text gets the value typed in; otherwise the value must be one of its
    // listed items.
    if (row->TextBox()->FreeText())
        row->TextBox()->setEditText(text);
    else
        Choose(row->TextBox(), text);
    // The conjunction comes last because its box stays disabled until the row has a field and a
    // value.
    Choose(row->JoinBox(), join);
}

void AddFields(TExFilterFields &fields)
{
    for (const auto &[name, type] : {std::pair<QString, TExFieldType>{"Nome", ftString}, {"Codigo", ftInteger}}) {
        TExFilterField *f = fields.Add();
        f->SetFieldName(name);
        f->SetOrigin("Pessoa." + name);
        f->SetDataType(type);
    }
}

int RowCount(const TExFilterBox &box)
{
    int n = 0;
    // Counts the rows by following Next until it gives null.
    for (const TExFilterItem *row = box.FirstRow(); row; row = row->Next())
        ++n;
    return n;
}

} // namespace

TEST(FilterBox, RowsChainTheirConditionsAndANegatedEmptyRowAddsNothing)
{
    TExFilterBox box;
    AddFields(box.Fields());
    box.show();
    TExFilterItem *first = box.FirstRow();
    EXPECT_FALSE(first->JoinBox()->isEnabled());  // no field yet
    Fill(first, "Nome", "Começa com", "MARIA", "e");
    // Choosing "e" on the first row appended the second row.
    ASSERT_NE(first->Next(), nullptr);
    Fill(first->Next(), "Codigo", "Maior que", "10", "ou");
    TExFilterItem *third = first->Next()->Next();
    ASSERT_NE(third, nullptr);
    Choose(third->FieldBox(), "Nome");
    Choose(third->NotBox(), "Não");
    Choose(third->MatchBox(), "Igual a");
    EXPECT_FALSE(third->JoinBox()->isEnabled());  // the value is empty
    // The third row adds nothing, so the second row's "ou" does not appear either.
    EXPECT_EQ(box.SQL(), "(Pessoa.Nome LIKE 'MARIA%') AND (Pessoa.Codigo > 10)");

    third->TextBox()->setEditText("JOANA");
    EXPECT_TRUE(third->JoinBox()->isEnabled());
    EXPECT_EQ(box.SQL(),
              "(Pessoa.Nome LIKE 'MARIA%') AND (Pessoa.Codigo > 10) OR (NOT (Pessoa.Nome = 'JOANA'))");

    // The Null kind needs no value: it clears and disables the value box and enables the
    // conjunction.
    Choose(third->MatchBox(), "Nulo");
    EXPECT_FALSE(third->TextBox()->isEnabled());
    EXPECT_EQ(third->TextBox()->currentText(), QString());
    EXPECT_TRUE(third->JoinBox()->isEnabled());
    EXPECT_EQ(box.SQL(), "(Pessoa.Nome LIKE 'MARIA%') AND (Pessoa.Codigo > 10) OR "
                         "(NOT (Pessoa.Nome IS NULL OR CHAR_LENGTH(Pessoa.Nome) = 0))");
}

TEST(FilterBox, AConjunctionKeepsTheRowsAfterItAndTheEmptyItemRemovesThem)
{
    TExFilterBox box;
    AddFields(box.Fields());
    box.show();
    TExFilterItem *row = box.FirstRow();
    for (int i = 0; i < 3; ++i, row = row->Next())
        Fill(row, "Nome", "Igual a", "A", "e");
    ASSERT_EQ(RowCount(box), 4);
    TExFilterItem *third = box.FirstRow()->Next()->Next();
    // Changing a conjunction in the middle of the chain keeps the row that follows.
    Choose(third->JoinBox(), "ou");
    EXPECT_EQ(RowCount(box), 4);
    EXPECT_GT(third->Next()->FieldBox()->y(), third->FieldBox()->y());
    // The empty item removes every row after the second, which leaves two.
    Choose(box.FirstRow()->Next()->JoinBox(), "");
    EXPECT_EQ(RowCount(box), 2);
}

TEST(FilterDlg, OkKeepsTheConditionAndAnUnreadableValueKeepsTheWindowOpen)
{
    TExFilterDlg dlg;
    AddFields(dlg.Fields());
    dlg.SetFilter("antes");
    QStringList errors;
    const TExExceptionEvent previous =
        ExSetApplicationExceptionHandler([&](QObject *, std::exception &e) { errors << QString::fromUtf8(e.what()); });

    {
        ModalAnswer cancel(QDialog::Rejected);
        EXPECT_FALSE(dlg.Execute());
        EXPECT_EQ(dlg.Filter(), "antes");
    }
    ModalAnswer answer([&](QDialog &form) {
        EXPECT_EQ(form.windowTitle(), "Filtro");
        auto *box = form.findChild<TExFilterBox *>();
        form.show();
        // "x" cannot be read as an integer, so the OK click below raises a conversion error that
        // the handler records, and the dialog stays open.
        Fill(box->FirstRow(), "Codigo", "Igual a", "x", "");
        QPushButton *ok = form.findChildren<QPushButton *>().value(0);
        ok->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);  // still open
        box->FirstRow()->TextBox()->setEditText("7");
        ok->click();
        return form.result();
    });
    EXPECT_TRUE(dlg.Execute());
    ExSetApplicationExceptionHandler(previous);
    EXPECT_EQ(errors, QStringList({"'x' não é um valor inteiro válido"}));
    EXPECT_EQ(dlg.Filter(), "(Pessoa.Codigo = 7)");
}
