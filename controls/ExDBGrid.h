#pragma once

#include "ExDBGridColor.h"
#include "ExDBGridColumns.h"
#include "ExDBGridMenuRules.h"
#include "ExDBGridTypes.h"

#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class TDataSet;
class TDataSource;
class TExDBGridDelegate;
class TExDBGridModel;
class TExIniFile;
class TField;

using TExDBGridCommandEvent = std::function<void(QObject *Sender, TExDBGridCommand Command)>;
using TExDBGridEditEvent = std::function<void(QObject *Sender, bool &CanEdit)>;
using TExDBGridGetColorEvent
    = std::function<void(QObject *Sender, TField *Field, QColor &BrushColor, QColor &FontColor)>;
using TExDBGridColumnEvent = std::function<void(int Column)>;
using TExDBGridNotifyEvent = std::function<void(QObject *Sender)>;
using TExDBGridDrawCellEvent
    = std::function<void(QObject *Sender, QPainter *Painter, const QRect &Rect, TField *Field, bool Selected)>;
// A character typed into the cell editor, which the handler may change (Key holds the
// key's text).
using TExDBGridKeyPressEvent = std::function<void(QObject *Sender, QString &Key)>;

// The data grid of every list: a table view over a data set that shows its
// records, edits them only through the data set, colours rows by rule, shows
// fields as check boxes, offers data and copy commands in a context menu with
// shortcuts, stretches its columns and keeps their widths in an INI file.
class TExDBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TExDBGrid(QWidget *parent = nullptr);
    ~TExDBGrid() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    // The data set while its link is active.
    TDataSet *DataSet() const;
    TExDBGridModel *Model() const { return m_model; }

    TExDBGridColumns &Columns() { return m_columns; }
    int ColumnWidth(int column) const { return m_columns[column].Width; }
    void SetColumnWidth(int column, int width);
    void SetColumnVisible(int column, bool visible);
    void SetColumnReadOnly(int column, bool readOnly) { m_columns[column].ReadOnly = readOnly; }
    void SetColumnTitle(int column, const QString &title);
    // The current column, -1 without one; its field.
    int CurrentColumn() const;
    TField *SelectedField() const;

    QStringList AutoColWidths() const { return m_autoColWidths; }
    void SetAutoColWidths(const QStringList &names);
    QStringList BooleanFields() const { return m_booleanFields; }
    void SetBooleanFields(const QStringList &lines);
    // The fields of text whose columns keep their width when the grid narrows its
    // columns to bring every one into view: codes and documents, which cut read as
    // others. Numbers, dates and check boxes always keep theirs.
    QStringList KeepWidthFields() const { return m_keepWidthFields; }
    void SetKeepWidthFields(const QStringList &names);
    // Of those, the ones that keep their width only while the other texts' giving way
    // brings every column into view, and give way with them when it does not: codes
    // beside the one the user types, on a screen too narrow for every code.
    QStringList GiveWayLastFields() const { return m_giveWayLastFields; }
    void SetGiveWayLastFields(const QStringList &names);
    // The fields whose columns, while the grid is too narrow for every column at its
    // own width, keep only the width their values and title need (codes, numbers):
    // the room they spare goes to the texts first. They follow the values as they
    // change.
    QStringList ValueWidthFields() const { return m_valueWidthFields; }
    void SetValueWidthFields(const QStringList &names);
    // The fields of text whose typed text is a code that their handler looks up (a
    // product's code, typed by hand from a barcode), not a value kept as typed: their
    // cell takes what is typed past the field's length, so that the lookup finds it or
    // refuses it whole; cut to the length it could name another record.
    QStringList LookupCodeFields() const { return m_lookupCodeFields; }
    void SetLookupCodeFields(const QStringList &names) { m_lookupCodeFields = names; }
    QKeySequence ButtonShortCut() const { return m_buttonShortCut; }
    void SetButtonShortCut(const QKeySequence &key) { m_buttonShortCut = key; }
    const TExDBGridColors &Colors() const { return m_colors; }
    void SetColors(const TExDBGridColors &colors);
    TExDBGridCommands Commands() const { return m_commands; }
    void SetCommands(TExDBGridCommands commands) { m_commands = commands; }
    TExDBGridOptions ExOptions() const { return m_exOptions; }
    void SetExOptions(TExDBGridOptions options);
    TDBGridOptions Options() const { return m_options; }
    void SetOptions(TDBGridOptions options);
    void ChangeOption(TDBGridOption option, bool enabled);
    void ChangeOptions(TDBGridOptions options, bool enabled);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    // The menu the grid shows: the assigned one, else its own (made on first
    // need).
    QMenu *PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu *menu);

    int GetRequiredWidth() const;
    // What the grid takes besides its columns: the indicator column, a vertical scroll
    // bar and the frame.
    int GetChromeWidth() const;
    int GetFreeWidth() const;
    // The column of that field name (without case) or -1.
    int SetColumnButtonStyle(const QString &fieldName, TColumnButtonStyle style);
    void SetColumnPickList(const QString &fieldName, const QStringList &items, int charCase);
    void SaveColumnWidths(TExIniFile &ini, const QString &section) const;
    void LoadColumnWidths(const TExIniFile &ini, const QString &section);
    void StretchColumns();
    // Brings the commands of the grid's menu up to the data set's state.
    void BuildCommandMenu(QMenu *menu);
    void ExecuteGridCommand(TExDBGridCommand command);
    // The command's menu entry (for windows that look at it).
    QAction *CommandAction(TExDBGridCommand command) const;
    // How many times the commands were built (each only after a change of state).
    int CommandMenuBuilds() const { return m_menuBuilds; }

    // Whether the column is shown as a check box, with its texts.
    bool IsBooleanColumn(int column, QString *trueText = nullptr, QString *falseText = nullptr) const;
    // The check box's rectangle in a cell rectangle.
    QRect CheckBoxRect(const QRect &cell) const;
    // Puts the data set into edit for the in-place editor; true when it is
    // editing.
    bool StartEditing();
    // The editing checks of the toggle and the date fill; puts the data set into
    // edit.
    bool EditCheck();
    // Writes the other text of the current check-box column; true when it did.
    bool ToggleBooleanField();
    // Presses the ellipsis button of the current column (OnEditButtonClick).
    void EditButtonClick();

    // The colour of a cell as the painting uses it.
    TExDBGridCellColor CellColor(const QModelIndex &index, bool selected) const;
    // Hands the editor's key events to the grid; true when the grid consumed one.
    bool EditorKeyPress(QWidget *editor, QKeyEvent *event);
    // Called by the delegate once an editor was made for the current cell.
    void EditorCreated(QWidget *editor, const QModelIndex &index);
    // The in-place editor while one is open, else nullptr.
    QWidget *Editor() const;
    // Writes the open editor's text to its field; raises when the field refuses
    // it (the editor stays open with the text).
    void WriteEditor();
    // Called by the delegate when the write of an editor's text has ended.
    void EditorWritten();

    TExDBGridCommandEvent OnCommand;
    TExDBGridColumnEvent OnColumnResized;
    TExDBGridEditEvent OnEdit;
    TExDBGridGetColorEvent OnGetColor;
    TExDBGridNotifyEvent OnLayoutChanged;
    TExDBGridNotifyEvent OnEditButtonClick;
    TExDBGridDrawCellEvent OnDrawColumnCell;
    TExDBGridKeyPressEvent OnKeyPress;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    class Link;
    friend class TExDBGridDelegate;

    void ModelReset();
    // Shows every column at the width ShownWidths gives it.
    void ApplyWidths();
    // The columns' own widths, or, while every column stands at its default width and
    // together they are wider than the grid, narrower ones that bring all into view.
    QList<int> ShownWidths() const;
    // The widths of Columns (their own widths Own) brought into Available, the fields
    // that give way last among the texts when GiveWayLast.
    QList<int> FittedWidths(const QList<int> &columns, const QList<int> &own, int available, bool giveWayLast) const;
    // Measures again what the value-width columns' values (every row's text) and
    // titles need, once the events at hand are done (a row's fields change one by one),
    // and shows the columns at those widths.
    void UpdateValueWidthsLater();
    void UpdateValueWidths();
    void ApplyOptions();
    void SyncToDataSet(int row);
    void UpdateBooleanColumns();
    TExDBGridMenuState MenuState() const;
    QMenu *ShownMenu();
    QList<struct TExDBGridCopyColumn> CopyColumns() const;
    bool FillDateTime(QWidget *editor);
    bool IsCommandShortCut(const QKeyEvent *event) const;
    // Whether Down appends a row: an editable grid on its last row, which is not a
    // new row nobody typed into.
    bool AppendsOnDown() const;
    void FocusField(TField *field);
    void FieldChanged(TField *field);
    void EditingChanged();
    bool LeaveEditor();
    // dgAlwaysShowEditor: the editor of the current cell, while the data set edits.
    void ShowCurrentEditor();

    std::unique_ptr<Link> m_link;
    TExDBGridModel *m_model;
    TExDBGridDelegate *m_delegate;
    TExDBGridColumns m_columns;
    QStringList m_autoColWidths;
    QStringList m_booleanFields;
    QStringList m_keepWidthFields;
    QStringList m_giveWayLastFields;
    QStringList m_valueWidthFields;
    QStringList m_lookupCodeFields;
    QKeySequence m_buttonShortCut = QKeySequence(Qt::ALT | Qt::Key_Down);
    TExDBGridColors m_colors;
    TExDBGridCommands m_commands = TExDBGridCommands::All(kExDBGridCommandCount);
    TExDBGridOptions m_exOptions{dgCalculatedColor, dgReadOnlyColor, dgCurrentRowColor};
    TDBGridOptions m_options{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs};
    bool m_readOnly = false;

    QPointer<QMenu> m_popupMenu;
    QMenu *m_ownMenu = nullptr;
    QList<QAction *> m_actions;        // one per command, in command order
    QList<QAction *> m_menuSeparators; // the separators the grid put in the menu
    bool m_menuBuilt = false;
    TExDBGridMenuState m_menuState;
    int m_menuBuilds = 0;

    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_editorIndex;
    // The commits and closes of the editor asked while its text was written.
    QList<std::function<void()>> m_afterWrite;

    bool m_syncing = false;
    bool m_stretching = false;
    bool m_applyingWidths = false;
    QList<int> m_shownWidths;  // as ApplyWidths last showed the columns
    QList<int> m_valueWidths;  // of the value-width columns as last measured, by column
    bool m_valueWidthsPending = false;
    bool m_fitted = false;     // some of them narrower than their own widths
};
