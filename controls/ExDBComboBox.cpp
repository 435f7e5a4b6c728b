#include "ExDBComboBox.h"

#include "DbField.h"
#include "ExFocusError.h"
#include "ExGuard.h"
#include "ExSeams.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

TExDBComboBox::TExDBComboBox(QWidget *parent, TExComboBoxStyle style)
    : QComboBox(parent), TExLabelled(this, poLeftCenter), TExColored(this, QColor())
{
    m_link.OnDataChange = [this] { ShowField(); };
    m_link.OnUpdateData = [this] { m_link.Field()->SetText(currentText()); };
    connect(this, &QComboBox::activated, this, &TExDBComboBox::ItemChosen);
    if (style == csDropDown) {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        ConnectLineEdit();
    }
}

void TExDBComboBox::ConnectLineEdit()
{
    lineEdit()->setReadOnly(ReadOnly());
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        const int cursor = lineEdit()->cursorPosition();
        if (!m_link.Edit()) {
            ShowField();
            ExBeep();
            return;
        }
        // Putting the record into edit showed the field again: what was typed stands.
        if (lineEdit()->text() != text) {
            lineEdit()->setText(text);
            lineEdit()->setCursorPosition(cursor);
        }
        m_link.Modified();
    });
}

void TExDBComboBox::SetStyle(TExComboBoxStyle style)
{
    if (style == Style())
        return;
    setEditable(style == csDropDown);  // the box makes (or frees) its line edit
    if (isEditable()) {
        setInsertPolicy(QComboBox::NoInsert);
        ConnectLineEdit();
    }
    ShowField();
}

void TExDBComboBox::SetReadOnly(bool value)
{
    m_link.SetReadOnly(value);
    if (lineEdit())
        lineEdit()->setReadOnly(value);
    UpdateColor();
}

void TExDBComboBox::AddItem(const QString &text)
{
    addItem(ExApplyCharCase(m_charCase, text));
}

void TExDBComboBox::AddItems(const QStringList &texts, bool clear)
{
    QSignalBlocker blocker(this);
    if (clear)
        QComboBox::clear();
    for (const QString &text : texts)
        AddItem(text);
    blocker.unblock();
    ShowField();
}

void TExDBComboBox::ShowField()
{
    const QScopedValueRollback showing(m_showing, true);
    TField *f = m_link.Field();
    const QString text = f ? f->Text() : QString();
    const QSignalBlocker blocker(this);
    setCurrentIndex(findText(text));
    if (!isEditable())
        return;
    setEditText(text);
    // Without the focus a long value shows its beginning, not the end the caret went to.
    if (!hasFocus())
        lineEdit()->home(false);
}

void TExDBComboBox::showPopup()
{
    if (ReadOnly())
        return;
    // The list is made on first need (a box that is never opened does without).
    if (!m_lista) {
        m_lista = view();
        m_lista->installEventFilter(this);
    }
    QComboBox::showPopup();
}

void TExDBComboBox::ItemChosen(int index)
{
    if (m_showing || index < 0)
        return;
    try {
        if (!m_link.Edit()) {
            ShowField();
            return;
        }
        // Putting the record into edit showed the field again: the choice stands.
        if (currentIndex() != index) {
            const QSignalBlocker blocker(this);
            setCurrentIndex(index);
        }
        m_link.Modified();
        m_link.UpdateRecord();
    } catch (...) {
        ShowField();
        hidePopup();
        ExReportAfterFocusChange(this, std::current_exception());
    }
}

void TExDBComboBox::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (m_link.Field() && m_link.IsModified()) {
            m_link.Reset();
            if (lineEdit())
                lineEdit()->selectAll();
            e->accept();
        } else {
            e->ignore();  // nothing to undo: the window's Esc (Cancel) gets it
        }
        return;
    }
    QComboBox::keyPressEvent(e);
}

bool TExDBComboBox::eventFilter(QObject *watched, QEvent *e)
{
    // Esc in the open list closes it and shows the field's value again.
    if (watched == m_lista && m_lista && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape && m_link.Field()) {
        hidePopup();
        m_link.Reset();
        if (lineEdit())
            lineEdit()->selectAll();
        return true;
    }
    return QComboBox::eventFilter(watched, e);
}

void TExDBComboBox::focusOutEvent(QFocusEvent *e)
{
    QComboBox::focusOutEvent(e);
    if (ExFocusOutValidates(e->reason()) && !m_link.Editing())
        m_link.Reset();
    else
        m_link.UpdateRecordOnFocusOut(e->reason());
}

void TExDBComboBox::showEvent(QShowEvent *e)
{
    QComboBox::showEvent(e);
    m_link.Reset();
}
