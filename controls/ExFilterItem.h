#pragma once

#include <QString>
#include <memory>

class TExFilterBox;
class TExFilterComboBox;
class QWidget;

// One row of a filter box: field, negation, kind, value and conjunction. Choosing
// "e" or "ou" at the end makes the next row; the empty item removes every row after.
class TExFilterItem
{
public:
    TExFilterItem(TExFilterBox *box, QWidget *parent);
    ~TExFilterItem();
    TExFilterItem(const TExFilterItem &) = delete;
    TExFilterItem &operator=(const TExFilterItem &) = delete;

    TExFilterItem *Next() const { return m_next.get(); }
    TExFilterComboBox *FieldBox() const { return m_field; }
    TExFilterComboBox *NotBox() const { return m_not; }
    TExFilterComboBox *MatchBox() const { return m_match; }
    TExFilterComboBox *TextBox() const { return m_text; }
    TExFilterComboBox *JoinBox() const { return m_join; }

    // This row's condition chained with the rows after it.
    QString SQL() const;
    // The five boxes in order, then the next-row rule.
    void RefreshAll();
    // Places the row at (left, top) and the rows after it below.
    void Arrange(int left, int top, int width);
    int Bottom() const;

private:
    void RefreshNot();
    void RefreshMatch();
    void RefreshText();
    void RefreshJoin();
    void NextRowRule();

    TExFilterBox *m_box;
    QWidget *m_parent;
    TExFilterComboBox *m_field, *m_not, *m_match, *m_text, *m_join;
    std::unique_ptr<TExFilterItem> m_next;
};
