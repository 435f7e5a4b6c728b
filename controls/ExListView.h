#pragma once

#include <QListWidget>
#include <QPixmap>

class TExListView;

// The picture behind the items of a list view.
class TExListViewBackground
{
public:
    explicit TExListViewBackground(TExListView *owner) : m_owner(owner) {}
    QPixmap Picture() const { return m_picture; }
    void SetPicture(const QPixmap &picture);
    void Assign(const TExListViewBackground &other) { SetPicture(other.m_picture); }

private:
    TExListView *m_owner;
    QPixmap m_picture;
};

// The icon list of the main window: icons arranged automatically, with an optional
// background picture stretched over the whole view, item texts drawn over it.
class TExListView : public QListWidget
{
    Q_OBJECT
public:
    explicit TExListView(QWidget *parent = nullptr);

    TExListViewBackground &Background() { return m_background; }
    void SetBackground(const TExListViewBackground &background) { m_background.Assign(background); }
    void BackgroundChanged();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    TExListViewBackground m_background{this};
};
