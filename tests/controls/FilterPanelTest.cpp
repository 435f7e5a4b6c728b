/*
 * Tests the one-line search panel, made of a field box, a kind box, a value box and an apply
 * button. The Panel fixture adds a labelled text field, a date field, a small-integer field with
 * listed values and a hidden integer field. It then sizes the panel to 600 by 41 and shows it
 * before UpdateControls, so the geometry checks see a real layout. The tests cover which kinds
 * each field type is offered, the fallbacks for unknown names and kinds, and the inert state when
 * no field is searchable. They also check what applies the search and how the width is shared.
 */
#include "ExFilterComboBox.h"
#include "ExFilterPanel.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using enum TExFieldType;

namespace {

QStringList ItemsOf(const QComboBox *box)
{
    // Collects the item texts in order, so whole lists can be compared at once.
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

TExFilterField *AddField(TExFilterFields &fields, const QString &name, TExFieldType type, const QString &label = {})
{
    TExFilterField *f = fields.Add();
    f->SetFieldName(name);
    f->SetOrigin("Pessoa." + name);
    f->SetDataType(type);
    f->SetDisplayLabel(label);
    return f;
}

// A panel with a text, a date and a listed field, shown.
struct Panel
{
    Panel()
    {
        AddField(panel.Fields(), "Nome", ftString, "Nome do cliente");
        AddField(panel.Fields(), "DataCad", ftDate);
        TExFilterField *cliente = AddField(panel.Fields(), "Cliente", ftSmallint);
        cliente->Items().Add("Sim", "1");
        cliente->Items().Add("Não", "0");
        TExFilterField *oculto = AddField(panel.Fields(), "Id", ftInteger);
        // Hidden fields are not offered in the field box.
        oculto->SetVisible(false);
        panel.resize(600, 41);
        panel.show();
        panel.UpdateControls();
    }
    TExFilterPanel panel;
};

} // namespace

TEST(FilterPanel, OffersTheKindsThatSuitTheChosenField)
{
    Panel p;
    // The label is shown where one is set and the bare name otherwise; the hidden Id is absent.
    EXPECT_EQ(ItemsOf(p.panel.FieldBox()), QStringList({"Nome do cliente", "DataCad", "Cliente"}));
    EXPECT_EQ(ItemsOf(p.panel.MatchBox()),
              QStringList({"Igual a", "Começa com", "Termina com", "Contém", "Contém as partes"}));
    EXPECT_EQ(p.panel.Match(), fmMatchStart);  // preferred for text
    EXPECT_TRUE(p.panel.TextBox()->FreeText());

    // Field names match without regard to case.
    p.panel.SetFieldName("datacad");
    EXPECT_EQ(ItemsOf(p.panel.MatchBox()), QStringList({"Igual a"}));
    p.panel.SetFieldName("Cliente");
    EXPECT_EQ(ItemsOf(p.panel.MatchBox()), QStringList({"Igual a"}));
    EXPECT_FALSE(p.panel.TextBox()->FreeText());
    EXPECT_EQ(ItemsOf(p.panel.TextBox()), QStringList({"Sim", "Não"}));
    // The caption converts to its stored value, which is written unquoted for a small integer.
    p.panel.SetText("Não");
    EXPECT_EQ(p.panel.SQL(), "Pessoa.Cliente = 0");

    // Forcing the index narrows a text field to the two kinds checked below.
    p.panel.SetForceIndex(true);
    p.panel.SetFieldName("Nome");
    EXPECT_EQ(ItemsOf(p.panel.MatchBox()), QStringList({"Igual a", "Começa com"}));
    p.panel.SetFieldName("DataCad");
    EXPECT_EQ(ItemsOf(p.panel.MatchBox()), QStringList({"Igual a"}));
}

TEST(FilterPanel, AnUnknownFieldNameChoosesTheFirstFieldAndTheSqlFollowsTheBoxes)
{
    Panel p;
    p.panel.SetFieldName("DataCad");
    // An unknown name falls back to the first field, not to the one chosen before.
    p.panel.SetFieldName("NaoExiste");
    EXPECT_EQ(p.panel.FieldName(), "Nome");
    p.panel.SetMatch(fmMatchAny);
    p.panel.SetText("d'ávila");
    // The apostrophe is doubled inside the quoted pattern.
    EXPECT_EQ(p.panel.SQL(), "Pessoa.Nome LIKE '%d''ávila%'");
    EXPECT_EQ(p.panel.OrderBy(), "Pessoa.Nome");
    p.panel.SetMatch(fmMatchNull);  // not offered: the first kind
    EXPECT_EQ(p.panel.Match(), fmMatchEqual);
}

TEST(FilterPanel, WithoutSearchableFieldsEverythingButTheFieldBoxStaysDisabled)
{
    TExFilterPanel panel;
    TExFilterField *f = AddField(panel.Fields(), "Nome", ftString);
    // This sets only the filter flag, without the find flag that fields carry by default, so the
    // panel offers no field.
    f->SetFlags(ffFilter);
    panel.show();
    panel.UpdateControls();
    EXPECT_EQ(panel.FieldBox()->count(), 0);
    EXPECT_FALSE(panel.MatchBox()->isEnabled());
    EXPECT_FALSE(panel.TextBox()->isEnabled());
    EXPECT_FALSE(panel.ApplyButton()->isEnabled());
    EXPECT_EQ(panel.SQL(), QString());
    EXPECT_EQ(panel.OrderBy(), QString());
    // A name that is not offered leaves FieldName empty.
    panel.SetFieldName("Nome");
    EXPECT_EQ(panel.FieldName(), QString());
}

TEST(FilterPanel, EnterInAnyBoxAppliesWithoutALineBreakAndTheButtonToo)
{
    Panel p;
    int applied = 0;
    QString sql;
    p.panel.OnApply = [&](QObject *) {
        ++applied;
        // Reads the SQL at the moment of applying.
        sql = p.panel.SQL();
    };
    p.panel.TextBox()->setFocus();
    QTest::keyClicks(p.panel.TextBox()->lineEdit(), "maria");
    EXPECT_EQ(p.panel.Text(), "MARIA");  // the field's character case
    QTest::keyClick(p.panel.TextBox()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(sql, "Pessoa.Nome LIKE 'MARIA%'");
    EXPECT_EQ(p.panel.Text(), "MARIA");
    EXPECT_EQ(p.panel.TextBox()->count(), 0);  // Enter added no item

    QTest::keyClick(p.panel.MatchBox(), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(p.panel.FieldBox(), Qt::Key_Return);
    QTest::keyClick(p.panel.FieldBox(), Qt::Key_Return, Qt::ShiftModifier);  // not without modifiers
    p.panel.ApplyButton()->click();
    // One apply from the value box, then keypad Enter, plain Return and the button make four;
    // Shift+Return added none.
    EXPECT_EQ(applied, 4);
}

TEST(FilterPanel, TheBoxesShareTheWidthLeftOfTheButton)
{
    Panel p;
    const QRect field = p.panel.FieldBox()->geometry(), match = p.panel.MatchBox()->geometry(),
                text = p.panel.TextBox()->geometry(), button = p.panel.ApplyButton()->geometry();
    EXPECT_EQ(field.left(), 10);
    // QRect::right is left plus width minus one, so right()+1 is the first pixel past the box and
    // each gap is 10.
    EXPECT_EQ(match.left(), field.right() + 1 + 10);
    EXPECT_EQ(text.left(), match.right() + 1 + 10);
    EXPECT_EQ(button.left(), text.right() + 1 + 10);
    EXPECT_EQ(button.right() + 1 + 10, 600);
    EXPECT_EQ(field.width(), match.width());
    // The box is centred vertically in the 41-pixel height.
    EXPECT_EQ(field.top(), (41 - field.height()) / 2);
}
