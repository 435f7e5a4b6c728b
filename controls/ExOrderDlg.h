#pragma once

#include <QObject>
#include <QStringList>

class QComboBox;

// The sort dialog "Classificação" of the lists: up to three keys chosen from a
// list of captions, each with its sort expression.
class TExOrderDlg : public QObject
{
    Q_OBJECT
public:
    explicit TExOrderDlg(QObject *owner = nullptr);

    QStringList Items() const { return m_items; }
    void SetItems(const QStringList &v) { m_items = v; }
    QStringList Fields() const { return m_fields; }
    void SetFields(const QStringList &v) { m_fields = v; }
    QStringList Order() const { return m_order; }
    void SetOrder(const QStringList &v) { m_order = v; }
    QChar Separator() const { return m_separator; }
    void SetSeparator(QChar v) { m_separator = v; }
    QString OrderAsString() const;
    // Appends the parts of Text to Order.
    void SetOrderAsString(const QString &text);
    // The three boxes, while Execute runs.
    QComboBox *Box(int index) const { return m_boxes[index]; }

    bool Execute();

private:
    void Chain();

    QStringList m_items, m_fields, m_order;
    QChar m_separator = QLatin1Char(',');
    QComboBox *m_boxes[3] = {};
};
