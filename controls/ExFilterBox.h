#pragma once

#include "ExFilterField.h"
#include "ExFilterSQL.h"

#include <QScrollArea>
#include <memory>

class TExFilterItem;

// A scrolling box of filter rows; SQL joins the rows' conditions.
class TExFilterBox : public QScrollArea
{
    Q_OBJECT
public:
    explicit TExFilterBox(QWidget *parent = nullptr);
    ~TExFilterBox() override;

    TExFilterDriver Driver() const { return m_driver; }
    void SetDriver(TExFilterDriver v) { m_driver = v; }
    int Margin() const { return m_margin; }
    void SetMargin(int v);
    int HorzSpace() const { return m_horzSpace; }
    void SetHorzSpace(int v);
    int VertSpace() const { return m_vertSpace; }
    void SetVertSpace(int v);
    TExFilterFields &Fields() { return m_fields; }
    TExFilterItem *FirstRow() const { return m_first.get(); }

    // (c1) AND (c2) OR (c3) ...; a value that cannot be read raises EConvertError.
    QString SQL() const;
    void ArrangeRows();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

private:
    TExFilterDriver m_driver = fdAnsiSQL;
    int m_margin = 10, m_horzSpace = 10, m_vertSpace = 10;
    bool m_shown = false;
    TExFilterFields m_fields;
    std::unique_ptr<TExFilterItem> m_first;
};
