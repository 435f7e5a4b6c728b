/*
 * Builds one row of the multi-row filter, and through m_next the chain of rows after it. Five
 * combo boxes are created on the parent widget. Their signals run a cascade in which a change of
 * field refreshes the negation, then the kind, then the value, then the conjunction, each step
 * reading the boxes before it. Picking "e" or "ou" in the last box creates the next row and asks
 * the filter box to lay out the rows again. SQL walks the chain recursively, wrapping each row's
 * condition in parentheses and joining neighbours with AND or OR.
 */
#include "ExFilterItem.h"

#include "ExFilterBox.h"
#include "ExFilterBoxes.h"
#include "ExFilterComboBox.h"
#include "ExGuard.h"

namespace {

// The second entry of the negation box; SQL compares against it to decide whether to add NOT.
const QString &NotCaption()
{
    static const QString s = QStringLiteral("Não");
    return s;
}

bool ChoseJoin(const TExFilterComboBox *box)
{
    // Only "e" or "ou" count as a chosen conjunction; the empty item does not.
    const QString t = box->currentText();
    return t.compare(QStringLiteral("e"), Qt::CaseInsensitive) == 0
        || t.compare(QStringLiteral("ou"), Qt::CaseInsensitive) == 0;
}

} // namespace

TExFilterItem::TExFilterItem(TExFilterBox *box, QWidget *parent)
    : m_box(box), m_parent(parent), m_field(new TExFilterComboBox(parent)), m_not(new TExFilterComboBox(parent)),
      m_match(new TExFilterComboBox(parent)), m_text(new TExFilterComboBox(parent)),
      m_join(new TExFilterComboBox(parent))
{
    m_not->addItems({QString(), NotCaption()});
    m_join->addItems({QString(), QStringLiteral("e"), QStringLiteral("ou")});
    m_text->SetFreeText(true);
    // Wraps a member function so that each signal handler runs inside ExGuard with the field box.
    const auto guarded = [this](void (TExFilterItem::*fn)()) {
        return [this, fn] { ExGuard(m_field, [this, fn] { (this->*fn)(); }); };
    };
    // The box itself is the connection context, so the connection ends when the box is deleted.
    QObject::connect(m_field, &QComboBox::currentIndexChanged, m_field, guarded(&TExFilterItem::RefreshNot));
    QObject::connect(m_match, &QComboBox::currentIndexChanged, m_match, guarded(&TExFilterItem::RefreshText));
    QObject::connect(m_text, &QComboBox::currentTextChanged, m_text, guarded(&TExFilterItem::RefreshJoin));
    QObject::connect(m_join, &QComboBox::activated, m_join, guarded(&TExFilterItem::NextRowRule));
    // On focus the value box takes the character case of the chosen field, or normal case when
    // none is chosen.
    m_text->OnFocusIn = [this] {
        const TExFilterField *f = ChosenField(m_field, m_box->Fields());
        m_text->SetCharCase(f ? f->CharCase() : ecNormal);
    };
}

TExFilterItem::~TExFilterItem()
{
    // The rows after this one are destroyed first, recursively, before this row's five boxes are
    // deleted from the parent.
    m_next.reset();
    for (QWidget *w : {static_cast<QWidget *>(m_field), static_cast<QWidget *>(m_not), static_cast<QWidget *>(m_match),
                       static_cast<QWidget *>(m_text), static_cast<QWidget *>(m_join)})
        delete w;
}

void TExFilterItem::RefreshAll()
{
    // Only ffFilter fields are offered here, then the cascade runs from the negation down, and the
    // next-row rule follows the join box.
    FillFieldBox(m_field, m_box->Fields(), ffFilter);
    RefreshNot();
    NextRowRule();
}

// A change of the field: negation, kind, value and conjunction follow.
void TExFilterItem::RefreshNot()
{
    // Without a field the negation is disabled and reset to its empty item, so no NOT is left
    // behind.
    const TExFilterField *f = ChosenField(m_field, m_box->Fields());
    m_not->setEnabled(f != nullptr);
    if (!f) {
        const QSignalBlocker blocker(m_not);
        m_not->setCurrentIndex(0);
    }
    RefreshMatch();
}

void TExFilterItem::RefreshMatch()
{
    const TExFilterField *f = ChosenField(m_field, m_box->Fields());
    m_match->setEnabled(f != nullptr);
    if (f) {
        // Every kind is offered here, including "Nulo", unlike the one-line panel.
        FillMatchBox(m_match, f, kMatchesAll);
    } else {
        const QSignalBlocker blocker(m_match);
        m_match->clear();
    }
    RefreshText();
}

void TExFilterItem::RefreshText()
{
    const TExFilterField *f = ChosenField(m_field, m_box->Fields());
    // "Nulo" needs no value, so the value box is disabled and cleared for it.
    const bool enabled = f && m_match->currentIndex() >= 0 && MatchKind(m_match->currentText()) != fmMatchNull;
    m_text->setEnabled(enabled);
    if (enabled) {
        FillTextBox(m_text, f);
        m_text->SetCharCase(f->CharCase());
    } else {
        ClearBox(m_text);
    }
    RefreshJoin();
}

void TExFilterItem::RefreshJoin()
{
    const bool chosen = ChosenField(m_field, m_box->Fields()) && m_match->currentIndex() >= 0;
    // The join is allowed once a field and a kind are chosen and the value is not empty. A "Nulo"
    // row, whose value box is disabled, can join with an empty value.
    const bool enabled = chosen && !(m_text->isEnabled() && m_text->currentText().isEmpty());
    m_join->setEnabled(enabled);
    if (!enabled) {
        const QSignalBlocker blocker(m_join);
        m_join->setCurrentIndex(0);
    }
}

void TExFilterItem::NextRowRule()
{
    // The empty item drops the next row and, through its destructor, every row after it.
    if (!ChoseJoin(m_join)) {
        m_next.reset();
        return;
    }
    // Switching between "e" and "ou" keeps the rows that already exist.
    if (m_next)
        return;
    m_next = std::make_unique<TExFilterItem>(m_box, m_parent);
    m_next->RefreshAll();
    // The new row is filled before the box lays out all rows.
    m_box->ArrangeRows();
}

QString TExFilterItem::SQL() const
{
    QString c;
    const TExFilterField *f = ChosenField(m_field, m_box->Fields());
    // Example: NOME, "Começa com", Jo and "Não" on the default driver give (NOT (NOME LIKE
    // 'Jo%')).
    if (f && m_match->currentIndex() >= 0) {
        c = BuildFilterCondition(m_box->Driver(), *f, m_match->currentText(), m_text->currentText());
        if (!c.isEmpty()) {
            c = QLatin1Char('(') + c + QLatin1Char(')');
            if (m_not->currentText().compare(NotCaption(), Qt::CaseInsensitive) == 0)
                c = QStringLiteral("(NOT ") + c + QLatin1Char(')');
        }
    }
    if (!m_next)
        return c;
    const QString next = m_next->SQL();
    // When either side is empty the other is returned alone, so an unfinished row adds no dangling
    // AND or OR.
    if (c.isEmpty() || next.isEmpty())
        return c + next;
    // The conjunction comes from this row's join box: "e" gives AND, anything else gives OR.
    const bool isAnd = m_join->currentText().compare(QStringLiteral("e"), Qt::CaseInsensitive) == 0;
    return c + (isAnd ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + next;
}

void TExFilterItem::Arrange(int left, int top, int width)
{
    const int space = m_box->HorzSpace();
    // Two boxes are 50 pixels wide and four spaces separate the five boxes. A width of 600 with a
    // space of 10 gives w 460, so field 138, kind 138 and value 184.
    const int w = width - 50 - 50 - 4 * space;
    const int fieldWidth = w * 30 / 100, matchWidth = w * 30 / 100;
    int x = left;
    for (auto [box, boxWidth] : {std::pair<TExFilterComboBox *, int>{m_field, fieldWidth}, {m_not, 50},
                                 {m_match, matchWidth}, {m_text, w - fieldWidth - matchWidth}, {m_join, 50}}) {
        box->setGeometry(x, top, qMax(0, boxWidth), box->sizeHint().height());
        box->show();
        x += boxWidth + space;
    }
    // Each following row goes below this row's bottom plus the vertical spacing.
    if (m_next)
        m_next->Arrange(left, Bottom() + m_box->VertSpace(), width);
}

int TExFilterItem::Bottom() const
{
    int bottom = 0;
    for (const TExFilterComboBox *box : {m_field, m_not, m_match, m_text, m_join})
        bottom = qMax(bottom, box->geometry().bottom() + 1);
    return bottom;
}
