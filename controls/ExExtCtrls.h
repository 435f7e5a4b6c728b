#pragma once

#include "ExLabel.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

// A framed group of radio buttons, one per item, in Columns columns.
class TExRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit TExRadioGroup(QWidget *parent = nullptr);

    QStringList Items() const { return m_items; }
    void SetItems(const QStringList &items);
    int Columns() const { return m_columns; }
    void SetColumns(int columns);
    // -1: none checked.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // After the user checked another item.
    TExNotifyEvent OnClick;

private:
    void Rebuild();

    QStringList m_items;
    int m_columns = 1;
    QButtonGroup *m_group;
    QGridLayout *m_layout;
};

// A picture (the login window's), optionally stretched over the control.
class TExImage : public QLabel
{
    Q_OBJECT
public:
    explicit TExImage(QWidget *parent = nullptr);
    void SetPicture(const QPixmap &picture) { setPixmap(picture); }
    bool Stretch() const { return hasScaledContents(); }
    void SetStretch(bool value) { setScaledContents(value); }

    TExNotifyEvent OnResize;

protected:
    void resizeEvent(QResizeEvent *e) override;
};

// A sunken line or box.
class TExBevel : public QFrame
{
    Q_OBJECT
public:
    explicit TExBevel(QWidget *parent = nullptr);
};
