#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QFocusEvent;
class TExDBGrid;

// Draws the grid's cells by its colour rule (check boxes with the style's own
// indicator) and makes its in-place editors: a line edit as long as the field (of
// any length for a code to look up), a combo box for a pick list, a line edit with
// an ellipsis button. The editor's text goes to the field through the data set; a
// text the field refuses keeps the editor open with what was typed.
class TExDBGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TExDBGridDelegate(TExDBGrid *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(
        QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Writes the editor's text to the field of the index's column (the record put
    // into edit when it is not); raises when the field refuses it.
    void WriteText(QWidget *editor, const QModelIndex &index) const;
    // The text of an editor made by this delegate.
    static QString EditorText(QWidget *editor);
    static void SetEditorText(QWidget *editor, const QString &text);
    // Whether the last commit was refused (the editor then stays open).
    bool CommitFailed() const { return m_commitFailed; }
    // Whether an editor's text is being written to its field right now.
    bool Writing() const { return m_writing > 0; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // A typed character that the grid's OnKeyPress changed: the changed one is sent
    // in its place.
    bool KeyPressChanged(QObject *object, QEvent *event);
    bool FocusLeft(QWidget *editor, QFocusEvent *event);
    void QueueEnterCommit(QWidget *editor) const;

    TExDBGrid *m_grid;
    mutable bool m_commitFailed = false;
    mutable int m_writing = 0;
    // The editor whose text the field refused last, that text, and how many
    // refusals there were.
    mutable QPointer<QWidget> m_refusedEditor;
    mutable QString m_refusedText;
    mutable int m_refusals = 0;
};
