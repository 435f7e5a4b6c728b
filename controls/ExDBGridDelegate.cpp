#include "ExDBGridDelegate.h"

#include "DbDataSet.h"
#include "DbField.h"
#include "ExDBGrid.h"
#include "ExDBGridModel.h"
#include "ExFocusError.h"
#include "ExGuard.h"
#include "ExScannedInput.h"
#include "ExTypeAhead.h"
#include "ExValidChars.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QToolButton>

namespace {

const char *const kEditorLine = "zelparEditorLine";

QLineEdit *LineOf(QWidget *editor)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line;
    return editor->findChild<QLineEdit *>(QLatin1String(kEditorLine));
}

} // namespace

TExDBGridDelegate::TExDBGridDelegate(TExDBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid)
{ }

void TExDBGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    const TExDBGridCellColor color = m_grid->CellColor(index, selected);
    TField *field = m_grid->Model()->ColumnField(index.column());
    QColor brush = color.Platform ? opt.backgroundBrush.color() : color.Background;
    QColor font = opt.palette.color(QPalette::Text);
    if (color.AskEvent && field && m_grid->OnGetColor) {
        const QColor before = brush;
        m_grid->OnGetColor(m_grid, field, brush, font);
        if (brush != before)
            opt.backgroundBrush = brush;
        opt.palette.setColor(QPalette::Text, font);
    } else if (!color.Platform && !selected) {
        opt.backgroundBrush = brush;
    }
    QStyle *style = m_grid->style();
    QString trueText;
    if (m_grid->IsBooleanColumn(index.column(), &trueText)) {
        // The cell's background, then the style's check box centred in it.
        const bool on = opt.text.compare(trueText, Qt::CaseInsensitive) == 0;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, m_grid);
        QStyleOptionButton box;
        box.rect = m_grid->CheckBoxRect(opt.rect);
        box.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, m_grid);
    } else {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, m_grid);
    }
    if (m_grid->OnDrawColumnCell)
        m_grid->OnDrawColumnCell(m_grid, painter, opt.rect, field, selected);
}

QWidget *TExDBGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int column = index.column();
    if (column < 0 || column >= m_grid->Columns().Count() || m_grid->IsBooleanColumn(column))
        return nullptr;
    const TExDBGridColumn &col = m_grid->Columns()[column];
    TDataSet *ds = m_grid->DataSet();
    if (!ds || m_grid->ReadOnly() || col.ReadOnly || !col.Field || col.Field->ReadOnly() || !ds->CanModify())
        return nullptr;
    // Putting the record into edit may be refused (a window refuses changes to a
    // record): the user sees why and no editor opens, so nothing typed reaches
    // it.
    bool editing = false;
    ExGuard(m_grid, [&] { editing = m_grid->StartEditing(); });
    if (!editing)
        return nullptr;

    QWidget *editor = nullptr;
    QLineEdit *line = nullptr;
    const TColumnButtonStyle style = col.ButtonStyle;
    if ((style == cbsPickList || style == cbsAuto) && !col.PickList.isEmpty()) {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems(col.PickList);
        combo->setCurrentIndex(-1);  // the field's text, not the first item
        editor = combo;
        line = combo->lineEdit();
    } else if (style == cbsEllipsis) {
        editor = new QWidget(parent);
        auto *layout = new QHBoxLayout(editor);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        line = new QLineEdit(editor);
        line->setObjectName(QLatin1String(kEditorLine));
        line->setFrame(false);
        auto *button = new QToolButton(editor);
        button->setObjectName(QStringLiteral("EllipsisButton"));
        button->setText(QStringLiteral("…"));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, m_grid, [grid = m_grid] { grid->EditButtonClick(); });
        layout->addWidget(line);
        layout->addWidget(button);
        editor->setFocusProxy(line);
        editor->setAutoFillBackground(true);
    } else {
        line = new QLineEdit(parent);
        line->setFrame(false);
        editor = line;
    }
    // The binding gives the size of a text field in characters already. A code to look
    // up is taken whole, however long it is typed.
    const TExFieldType type = col.Field->DataType();
    if ((type == TExFieldType::ftString || type == TExFieldType::ftFixedChar) && col.Field->Size() > 0 &&
        !m_grid->LookupCodeFields().contains(col.FieldName, Qt::CaseInsensitive))
        line->setMaxLength(col.Field->Size());
    // The characters the field does not allow are refused as they are typed or pasted.
    ExKeepToValidChars(line, [grid = m_grid, column] {
        const TField *field = grid->Model() ? grid->Model()->ColumnField(column) : nullptr;
        return field ? field->ValidChars() : QString();
    });
    ExTakeScansWhole(line);
    if (line != editor)
        line->installEventFilter(const_cast<TExDBGridDelegate *>(this));
    m_grid->EditorCreated(editor, index);
    return editor;
}

void TExDBGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    TField *field = m_grid->Model()->ColumnField(index.column());
    if (field && EditorText(editor).isEmpty())
        SetEditorText(editor, field->Text());
    // What is typed replaces it, as in a plain cell.
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->lineEdit()->selectAll();
}

void TExDBGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    m_commitFailed = true;
    ExGuard(m_grid, [&] {
        WriteText(editor, index);
        m_commitFailed = false;
    });
}

void TExDBGridDelegate::WriteText(QWidget *editor, const QModelIndex &index) const
{
    TField *field = m_grid->Model()->ColumnField(index.column());
    TDataSet *ds = m_grid->DataSet();
    if (!field || !ds)
        return;
    const QString text = EditorText(editor);
    // The same text again is written only when its field refused it: it is checked again.
    if (text == field->Text() && !field->RefusedText())
        return;
    if (ds->State() != dsEdit && ds->State() != dsInsert && !m_grid->StartEditing())
        return;
    // Keys and clicks for the window wait until the write has ended (a box that the
    // field's handler shows lets events run).
    const TExTypeAheadBusy busy(m_grid);
    ++m_writing;
    const auto ended = qScopeGuard([this] {
        if (--m_writing == 0)
            m_grid->EditorWritten();
    });
    try {
        field->SetText(text);
    } catch (...) {
        m_refusedEditor = editor;
        m_refusedText = text;
        ++m_refusals;
        // What was refused stays, selected, to be typed over once the error is read.
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->lineEdit()->selectAll();
        else if (QLineEdit *line = LineOf(editor))
            line->selectAll();
        throw;
    }
}

// Qt commits and closes the editor on Enter through a queued call, so that the editor
// has the key first; the key then reaches the grid, which may write the text itself
// (Enter posts the row). When that write was refused and told, the queued commit
// (run by the event loop of the error's box, or later) does not write the same text
// again: the refusal is told once, and the editor stays open to correct it.
void TExDBGridDelegate::QueueEnterCommit(QWidget *editor) const
{
    auto *self = const_cast<TExDBGridDelegate *>(this);
    QMetaObject::invokeMethod(
        self,
        [self, e = QPointer<QWidget>(editor), refusals = m_refusals] {
            if (!e)
                return;
            if (self->m_refusals != refusals && e == self->m_refusedEditor && EditorText(e) == self->m_refusedText)
                self->m_commitFailed = true;
            else
                emit self->commitData(e);
            emit self->closeEditor(e, QAbstractItemDelegate::SubmitModelCache);
        },
        Qt::QueuedConnection);
}

void TExDBGridDelegate::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

bool TExDBGridDelegate::FocusLeft(QWidget *editor, QFocusEvent *event)
{
    QWidget *to = QApplication::focusWidget();
    // Another window (an error box, a lookup) or a popup took the focus, which
    // comes back; a click in the grid writes the cell before the grid moves (once).
    if (!ExFocusOutValidates(event->reason()) || to == m_grid || to == m_grid->viewport()
        || (to && editor->isAncestorOf(to)))
        return false;
    // The focus left the grid: the text is written now, and a refused one keeps the
    // editor open with the focus given back.
    try {
        m_grid->WriteEditor();
    } catch (...) {
        QLineEdit *line = LineOf(editor);
        ExReportAfterFocusChange(line ? static_cast<QWidget *>(line) : editor, std::current_exception());
        return false;
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

QString TExDBGridDelegate::EditorText(QWidget *editor)
{
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->currentText();
    QLineEdit *line = LineOf(editor);
    return line ? line->text() : QString();
}

void TExDBGridDelegate::SetEditorText(QWidget *editor, const QString &text)
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        combo->setEditText(text);
        return;
    }
    if (QLineEdit *line = LineOf(editor))
        line->setText(text);
}

bool TExDBGridDelegate::KeyPressChanged(QObject *object, QEvent *event)
{
    // A compound editor is left alone: its line had the key.
    if (event->type() != QEvent::KeyPress || !m_grid->OnKeyPress ||
        object->findChild<QLineEdit *>(QLatin1String(kEditorLine)))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    const QString typed = text;
    m_grid->OnKeyPress(m_grid, text);
    if (text == typed)
        return false;
    // The changed character goes to the editor in place of the typed one.
    QKeyEvent changed(key->type(), key->key(), key->modifiers(), text, key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(object, &changed);
    return true;
}

bool TExDBGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // A key given to the editor while a text is still being written is typed again
    // once the write has ended: nothing typed acts in the middle of a write.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && Writing()) {
        ExTypeAhead::HoldKey(m_grid, *static_cast<QKeyEvent *>(event));
        return true;
    }
    if (KeyPressChanged(object, event))
        return true;
    auto *widget = qobject_cast<QWidget *>(object);
    // The line inside a compound editor reports for the editor.
    QWidget *editor = widget;
    if (widget && widget->objectName() == QLatin1String(kEditorLine))
        editor = widget->parentWidget();
    else if (event->type() == QEvent::KeyPress && widget && widget->findChild<QLineEdit *>(QLatin1String(kEditorLine)))
        return false; // a key its line left: the line has already handed it on
    if (event->type() == QEvent::KeyPress && editor && m_grid->EditorKeyPress(editor, static_cast<QKeyEvent *>(event)))
        return true;
    if (event->type() == QEvent::FocusOut && editor)
        return FocusLeft(editor, static_cast<QFocusEvent *>(event));
    if (event->type() == QEvent::KeyPress && editor) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (ExRefuseScannedNumber(LineOf(editor), m_grid->SelectedField(), *static_cast<QKeyEvent *>(event)))
                return true;
            QueueEnterCommit(editor);
            return false;
        }
    }
    if (editor != widget) {
        // Enter, Esc and Tab of the inner line close the whole editor.
        if (event->type() == QEvent::KeyPress)
            return QStyledItemDelegate::eventFilter(editor, event);
        return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
