#include "ExDBGrid.h"

#include "DbDataLink.h"
#include "DbDataSet.h"
#include "DbDataSource.h"
#include "DbField.h"
#include "ExClock.h"
#include "ExContextMenuKey.h"
#include "ExDBGridCopy.h"
#include "ExDBGridDelegate.h"
#include "ExDBGridModel.h"
#include "ExDialogs.h"
#include "ExFormatDateTime.h"
#include "ExGuard.h"
#include "ExIniFile.h"
#include "ExRegional.h"
#include "ExString.h"
#include "ExTypeAhead.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <exception>
#include <numeric>
#include <utility>

// The grid's own view of the data set: editing state, field changes, the writing
// of the open editor before a post and the focus requests of fields.
class TExDBGrid::Link : public TDataLink
{
public:
    explicit Link(TExDBGrid &grid) : m_grid(grid) { }

protected:
    void FocusControl(TField *field) override { m_grid.FocusField(field); }
    void RecordChanged(TField *field) override { m_grid.FieldChanged(field); }
    void EditingChanged() override { m_grid.EditingChanged(); }
    void UpdateData() override { m_grid.WriteEditor(); }

private:
    TExDBGrid &m_grid;
};

namespace {

// The row numbers of the indicator column up to five digits: the column keeps one
// width as rows come, so the data columns never move under the scroll bar.
int IndicatorWidth(const QHeaderView *header)
{
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = Qt::Vertical;
    option.text = QStringLiteral("99999");
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

} // namespace

TExDBGrid::TExDBGrid(QWidget *parent)
    : QTableView(parent), m_link(std::make_unique<Link>(*this)), m_model(new TExDBGridModel(this)),
      m_delegate(new TExDBGridDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setMinimumWidth(IndicatorWidth(verticalHeader()));
    connect(m_model, &QAbstractItemModel::modelReset, this, &TExDBGrid::ModelReset);
    connect(m_model, &TExDataSetModel::currentRowChanged, this, &TExDBGrid::SyncToDataSet);
    // Columns as wide as their values follow them.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &TExDBGrid::UpdateValueWidthsLater);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TExDBGrid::UpdateValueWidthsLater);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (m_applyingWidths || column >= m_columns.Count() || isColumnHidden(column))
            return;
        // Columns narrowed to bring all into view keep the widths they show once the
        // user lays them out.
        if (m_fitted) {
            for (int i = 0; i < m_columns.Count() && i < m_shownWidths.size(); ++i)
                m_columns[i].Width = m_shownWidths[i];
            m_fitted = false;
        }
        m_columns[column].Width = width;
        if (OnColumnResized)
            OnColumnResized(column);
    });
    for (int i = 0; i < kExDBGridCommandCount; ++i) {
        const auto command = static_cast<TExDBGridCommand>(i);
        auto *action = new QAction(ExDBGridCommandCaption(command), this);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setVisible(false);
        connect(action, &QAction::triggered, this,
            [this, command] { ExGuard(this, [&] { ExecuteGridCommand(command); }); });
        addAction(action);
        m_actions.append(action);
    }
    ExContextMenuOnShiftF10(this);
    m_options.Exclude(dgConfirmDelete); // the grid never asks before deleting
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_colors = ExDBGridLowColorColors(m_colors, screen->depth());
    ApplyOptions();
}

TExDBGrid::~TExDBGrid()
{
    // The model's link goes before the grid's state it reports to. The view lets the
    // model go as it would any deleted model (no new model and selection to make).
    disconnect(m_model, &QAbstractItemModel::modelReset, this, &TExDBGrid::ModelReset);
    disconnect(m_model, &TExDataSetModel::currentRowChanged, this, &TExDBGrid::SyncToDataSet);
    // An editor still open goes with the view after this: its rules find no model.
    delete std::exchange(m_model, nullptr);
}

TDataSource *TExDBGrid::DataSource() const
{
    return m_link->DataSource();
}

void TExDBGrid::SetDataSource(TDataSource *source)
{
    m_link->SetDataSource(source);
    m_model->SetDataSource(source);
}

TDataSet *TExDBGrid::DataSet() const
{
    return m_link->Active() ? m_link->DataSet() : nullptr;
}

// --- Columns ---

void TExDBGrid::ModelReset()
{
    QList<TField *> fields;
    for (int i = 0; i < m_model->columnCount(); ++i)
        fields << m_model->ColumnField(i);
    if (m_columns.Build(fields, fontMetrics())) {
        UpdateBooleanColumns();
        m_valueWidths.clear();  // measured again for the new columns
    }
    m_applyingWidths = true;
    for (int i = 0; i < m_columns.Count(); ++i)
        setColumnHidden(i, !m_columns[i].Visible);
    m_applyingWidths = false;
    ApplyWidths();
    SyncToDataSet(m_model->CurrentRow());
    if (m_exOptions.Has(dgAutoColWidths))
        StretchColumns();
}

void TExDBGrid::ApplyWidths()
{
    m_shownWidths = ShownWidths();
    m_fitted = false;
    m_applyingWidths = true;
    for (int i = 0; i < m_columns.Count(); ++i) {
        m_fitted = m_fitted || m_shownWidths[i] != m_columns[i].Width;
        QTableView::setColumnWidth(i, m_shownWidths[i]);
    }
    m_applyingWidths = false;
}

QList<int> TExDBGrid::ShownWidths() const
{
    QList<int> widths;
    for (int i = 0; i < m_columns.Count(); ++i)
        widths << m_columns[i].Width;
    // A grid that stretches its columns fits them itself.
    if (m_exOptions.Has(dgAutoColWidths))
        return widths;
    QList<int> visible, own;
    for (int i = 0; i < m_columns.Count(); ++i) {
        const TExDBGridColumn &c = m_columns[i];
        if (!c.Visible || isColumnHidden(i))
            continue;
        // A layout that someone chose (a column resized, widths read back or
        // stretched) shows as it is.
        if (c.Width != c.DefaultWidth)
            return widths;
        visible << i;
        own << c.Width;
    }
    // The client width as it is once rows fill the grid and its scroll bar shows, so
    // that no column goes under the bar as rows come.
    int available = viewport()->width();
    if (!verticalScrollBar()->isVisibleTo(this))
        available -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Codes and numbers too wide for what they hold spare that room first.
    if (std::accumulate(own.cbegin(), own.cend(), 0LL) > available)
        for (qsizetype k = 0; k < visible.size(); ++k)
            if (const int needed = m_valueWidths.value(visible[k]); needed > 0)
                own[k] = qMin(own[k], needed);
    QList<int> fitted = FittedWidths(visible, own, available, false);
    if (fitted == own && std::accumulate(own.cbegin(), own.cend(), 0LL) > available)
        fitted = FittedWidths(visible, own, available, true);
    for (qsizetype k = 0; k < visible.size(); ++k)
        widths[visible[k]] = fitted[k];
    return widths;
}

QList<int> TExDBGrid::FittedWidths(const QList<int> &columns, const QList<int> &own, int available,
                                   bool giveWayLast) const
{
    QList<int> floors, lastFloors;
    for (qsizetype k = 0; k < columns.size(); ++k) {
        const TExDBGridColumn &c = m_columns[columns[k]];
        // Values of text give way, to half their width and their title first, further
        // when they must; codes, numbers, dates and check boxes show whole.
        const bool kept = m_keepWidthFields.contains(c.FieldName, Qt::CaseInsensitive) &&
                          !(giveWayLast && m_giveWayLastFields.contains(c.FieldName, Qt::CaseInsensitive));
        const bool text = c.Field && c.Field->IsText() && !IsBooleanColumn(columns[k]) && !kept;
        floors << (text ? ExDBGridNarrowestWidth(own[k], c.Title, fontMetrics()) : own[k]);
        lastFloors << (text ? ExDBGridLeastWidth(own[k], fontMetrics()) : own[k]);
    }
    return ExDBGridFitWidths(own, floors, lastFloors, available);
}

void TExDBGrid::UpdateValueWidthsLater()
{
    if (m_valueWidthFields.isEmpty() || m_valueWidthsPending)
        return;
    m_valueWidthsPending = true;
    QMetaObject::invokeMethod(this, [this] { UpdateValueWidths(); }, Qt::QueuedConnection);
}

void TExDBGrid::UpdateValueWidths()
{
    m_valueWidthsPending = false;
    QList<int> widths(m_columns.Count(), 0);
    for (int c = 0; c < m_columns.Count(); ++c) {
        if (!m_valueWidthFields.contains(m_columns[c].FieldName, Qt::CaseInsensitive))
            continue;
        QStringList texts;
        for (int r = 0; r < m_model->rowCount(); ++r)
            texts << m_model->index(r, c).data().toString();
        widths[c] = ExDBGridValueWidth(texts, m_columns[c].Title, fontMetrics());
    }
    if (widths == m_valueWidths)
        return;
    m_valueWidths = widths;
    ApplyWidths();
}

void TExDBGrid::SetColumnWidth(int column, int width)
{
    m_columns[column].Width = width;
    ApplyWidths();
}

void TExDBGrid::SetColumnVisible(int column, bool visible)
{
    m_columns[column].Visible = visible;
    m_applyingWidths = true;
    setColumnHidden(column, !visible);
    m_applyingWidths = false;
    ApplyWidths();
}

void TExDBGrid::SetColumnTitle(int column, const QString &title)
{
    m_columns[column].Title = title;
    if (TField *field = m_columns[column].Field)
        field->SetDisplayLabel(title);
    horizontalHeader()->viewport()->update();
}

int TExDBGrid::CurrentColumn() const
{
    const int column = currentIndex().column();
    return column >= 0 && column < m_columns.Count() ? column : -1;
}

TField *TExDBGrid::SelectedField() const
{
    const int column = CurrentColumn();
    return column < 0 ? nullptr : m_columns[column].Field;
}

void TExDBGrid::SetAutoColWidths(const QStringList &names)
{
    m_autoColWidths = names;
    if (m_exOptions.Has(dgAutoColWidths))
        StretchColumns();
}

void TExDBGrid::SetBooleanFields(const QStringList &lines)
{
    m_booleanFields = lines;
    UpdateBooleanColumns();
    viewport()->update();
}

void TExDBGrid::SetKeepWidthFields(const QStringList &names)
{
    m_keepWidthFields = names;
    ApplyWidths();
}

void TExDBGrid::SetGiveWayLastFields(const QStringList &names)
{
    m_giveWayLastFields = names;
    ApplyWidths();
}

void TExDBGrid::SetValueWidthFields(const QStringList &names)
{
    m_valueWidthFields = names;
    UpdateValueWidths();
}

void TExDBGrid::UpdateBooleanColumns()
{
    for (int i = 0; i < m_columns.Count(); ++i) {
        QString t, f;
        if (ExDBGridBooleanTexts(m_booleanFields, m_columns[i].FieldName, t, f))
            m_columns[i].ButtonStyle = cbsCheckBox;
        else if (m_columns[i].ButtonStyle == cbsCheckBox)
            m_columns[i].ButtonStyle = cbsAuto;
    }
}

bool TExDBGrid::IsBooleanColumn(int column, QString *trueText, QString *falseText) const
{
    if (column < 0 || column >= m_columns.Count() || m_columns[column].ButtonStyle != cbsCheckBox)
        return false;
    QString t, f;
    ExDBGridBooleanTexts(m_booleanFields, m_columns[column].FieldName, t, f);
    if (trueText)
        *trueText = t;
    if (falseText)
        *falseText = f;
    return true;
}

QRect TExDBGrid::CheckBoxRect(const QRect &cell) const
{
    const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    return QRect(cell.left() + (cell.width() - w) / 2, cell.top() + (cell.height() - h) / 2, w, h);
}

int TExDBGrid::SetColumnButtonStyle(const QString &fieldName, TColumnButtonStyle style)
{
    const int column = m_columns.IndexOf(fieldName);
    if (column >= 0)
        m_columns[column].ButtonStyle = style;
    return column;
}

void TExDBGrid::SetColumnPickList(const QString &fieldName, const QStringList &items, int charCase)
{
    const int column = m_columns.IndexOf(fieldName);
    if (column < 0)
        return;
    QStringList list;
    for (const QString &item : items)
        list << StrChangeCase(item, charCase);
    m_columns[column].PickList = list;
}

// --- Options ---

void TExDBGrid::SetColors(const TExDBGridColors &colors)
{
    m_colors = colors;
    viewport()->update();
}

void TExDBGrid::SetExOptions(TExDBGridOptions options)
{
    m_exOptions = options;
    viewport()->update();
    if (m_exOptions.Has(dgAutoColWidths))
        StretchColumns();
}

void TExDBGrid::SetOptions(TDBGridOptions options)
{
    m_options = options;
    ApplyOptions();
}

void TExDBGrid::ChangeOption(TDBGridOption option, bool enabled)
{
    m_options.Set(option, enabled);
    ApplyOptions();
}

void TExDBGrid::ChangeOptions(TDBGridOptions options, bool enabled)
{
    for (int i = 0; i <= dgAlwaysShowEditor; ++i)
        if (options.Has(static_cast<TDBGridOption>(i)))
            m_options.Set(static_cast<TDBGridOption>(i), enabled);
    ApplyOptions();
}

void TExDBGrid::SetReadOnly(bool value)
{
    m_readOnly = value;
    ApplyOptions();
}

void TExDBGrid::ApplyOptions()
{
    horizontalHeader()->setVisible(m_options.Has(dgTitles));
    verticalHeader()->setVisible(m_options.Has(dgIndicator));
    horizontalHeader()->setSectionResizeMode(
        m_options.Has(dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    setShowGrid(m_options.Has(dgColLines) || m_options.Has(dgRowLines));
    setSelectionBehavior(m_options.Has(dgRowSelect) ? SelectRows : SelectItems);
    setTabKeyNavigation(m_options.Has(dgTabs));
    setEditTriggers(m_options.Has(dgEditing) && !m_readOnly
            ? EditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed)
            : EditTriggers(NoEditTriggers));
}

// --- Widths ---

int TExDBGrid::GetRequiredWidth() const
{
    int width = GetChromeWidth();
    for (int i = 0; i < m_columns.Count(); ++i)
        if (m_columns[i].Visible)
            width += m_columns[i].Width;
    return width;
}

int TExDBGrid::GetChromeWidth() const
{
    int width = 0;
    if (m_options.Has(dgIndicator))
        width += qMax(verticalHeader()->sizeHint().width(), verticalHeader()->minimumWidth());
    width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (frameShape() != QFrame::NoFrame)
        width += 4;
    return width;
}

int TExDBGrid::GetFreeWidth() const
{
    int free = viewport()->width();
    for (int i = 0; i < m_columns.Count(); ++i)
        if (m_columns[i].Visible)
            free -= m_columns[i].Width;
    return free;
}

void TExDBGrid::StretchColumns()
{
    if (m_stretching)
        return;
    m_stretching = true;
    // The viewport is the client area without the indicator column.
    const int free = GetFreeWidth();
    QList<int> stretch, widths;
    for (int i = 0; i < m_columns.Count(); ++i) {
        if (!m_columns[i].Visible)
            continue;
        if (m_autoColWidths.isEmpty() || m_autoColWidths.contains(m_columns[i].FieldName)) {
            stretch << i;
            widths << m_columns[i].Width;
        }
    }
    const QList<int> deltas = ExDBGridStretchDeltas(widths, free);
    for (int i = 0; i < stretch.size(); ++i)
        if (deltas[i] != 0)
            SetColumnWidth(stretch[i], m_columns[stretch[i]].Width + deltas[i]);
    m_stretching = false;
}

void TExDBGrid::SaveColumnWidths(TExIniFile &ini, const QString &section) const
{
    for (int i = 0; i < m_columns.Count(); ++i) {
        const TExDBGridColumn &c = m_columns[i];
        if (c.Width <= 0)
            continue;
        // A column back at its default keeps no key, so no older width returns.
        if (c.Width != c.DefaultWidth)
            ini.WriteInteger(section, c.FieldName, c.Width);
        else if (ini.ValueExists(section, c.FieldName))
            ini.DeleteKey(section, c.FieldName);
    }
}

void TExDBGrid::LoadColumnWidths(const TExIniFile &ini, const QString &section)
{
    for (int i = 0; i < m_columns.Count(); ++i)
        SetColumnWidth(i, ini.ReadInteger(section, m_columns[i].FieldName, m_columns[i].DefaultWidth));
}

void TExDBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    if (m_exOptions.Has(dgAutoColWidths))
        StretchColumns();
    else
        ApplyWidths();
}

// --- Current row ---

void TExDBGrid::SyncToDataSet(int row)
{
    const QModelIndex current = currentIndex();
    if (row < 0 || (current.isValid() && current.row() == row)) {
        viewport()->update();
        return;
    }
    const int column = current.isValid() ? current.column() : qMax(0, m_columns.Count() > 0 ? 0 : -1);
    m_syncing = true;
    setCurrentIndex(m_model->index(row, qMax(column, 0)));
    m_syncing = false;
    viewport()->update();
}

void TExDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Once the data set is on the new cell's row and the view has finished the move
    // (a Tab out of an editor opens the next one itself; Qt's own trigger would open
    // the editor before the data set moved).
    const auto showEditor = qScopeGuard([this] {
        if (m_options.Has(dgAlwaysShowEditor))
            QMetaObject::invokeMethod(this, &TExDBGrid::ShowCurrentEditor, Qt::QueuedConnection);
    });
    // The cell being edited is left only once the field took its text: a refused
    // text keeps the cursor, the editor and what was typed.
    if (!m_syncing && previous.isValid() && current != previous && previous == m_editorIndex && Editor()
        && !LeaveEditor()) {
        m_syncing = true;
        setCurrentIndex(previous);
        m_syncing = false;
        return;
    }
    QTableView::currentChanged(current, previous);
    viewport()->update(); // the current-row colour and the stripes follow
    if (m_syncing || !current.isValid() || current.row() == previous.row())
        return;
    TDataSet *ds = DataSet();
    if (!ds || current.row() == ds->CurrentRow())
        return;
    bool moved = false;
    ExGuard(this, [&] {
        // Leaving an edited row posts it; a refused post keeps the row and what was
        // typed.
        ds->CheckBrowseMode();
        m_model->SetCurrentRow(current.row());
        moved = true;
    });
    // Leaving a new row nobody typed into drops it and the rows are read again: the
    // cell the cursor lands on is both the current and the highlighted one.
    const QModelIndex landed = m_model->index(ds->CurrentRow(), current.column());
    if (!moved || currentIndex() != landed || !selectionModel()->isSelected(landed)) {
        m_syncing = true;
        setCurrentIndex(landed);
        m_syncing = false;
    }
}

void TExDBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dy != 0)
        viewport()->update(); // the stripes count screen rows
}

TExDBGridCellColor TExDBGrid::CellColor(const QModelIndex &index, bool selected) const
{
    TExDBGridCellState cell;
    const TField *field = m_model->ColumnField(index.column());
    cell.Selected = selected;
    cell.EditorInCell = selected && state() == EditingState && index == currentIndex();
    cell.CurrentRecordRow = index.row() == m_model->CurrentRow();
    cell.FieldCalculated = field && field->FieldKind() != fkData;
    cell.FieldReadOnly = field && field->ReadOnly();
    cell.HasDataSet = m_model->DataSet() != nullptr;
    cell.ScreenRow = index.row() - qMax(0, rowAt(0));
    return ExDBGridCellColor(
        cell, m_exOptions, m_colors, palette().color(QPalette::Highlight), palette().color(QPalette::Base));
}

// --- Editing ---

bool TExDBGrid::StartEditing()
{
    return m_link->Edit();
}

bool TExDBGrid::EditCheck()
{
    TDataSet *ds = DataSet();
    TField *field = SelectedField();
    const int column = CurrentColumn();
    if (m_readOnly || !ds || m_link->ReadOnly() || column < 0 || m_columns[column].ReadOnly || !field
        || field->ReadOnly() || !ds->CanModify())
        return false;
    if (field->IsBlob() && !field->OnSetText)
        return false;
    m_link->Edit();
    bool canEdit = m_link->Editing();
    if (canEdit && OnEdit)
        OnEdit(this, canEdit);
    return canEdit;
}

bool TExDBGrid::AppendsOnDown() const
{
    TDataSet *ds = DataSet();
    if (m_readOnly || !m_options.Has(dgEditing) || !ds || m_link->ReadOnly() || !ds->CanModify())
        return false;
    if (ds->State() == dsInsert && !ds->Modified())
        return false;
    return ds->CurrentRow() >= ds->DisplayRowCount() - 1;
}

bool TExDBGrid::ToggleBooleanField()
{
    QString trueText, falseText;
    if (!IsBooleanColumn(CurrentColumn(), &trueText, &falseText) || !EditCheck())
        return false;
    TField *field = SelectedField();
    // Compared without case as the drawing does, so a stored "s" toggles to the
    // false text.
    field->SetText(field->Text().compare(trueText, Qt::CaseInsensitive) == 0 ? falseText : trueText);
    return true;
}

void TExDBGrid::EditButtonClick()
{
    if (OnEditButtonClick)
        OnEditButtonClick(this);
}

void TExDBGrid::EditorCreated(QWidget *editor, const QModelIndex &index)
{
    m_editor = editor;
    m_editorIndex = index;
    if (OnLayoutChanged)
        OnLayoutChanged(this);
}

void TExDBGrid::ShowCurrentEditor()
{
    const QModelIndex current = currentIndex();
    TDataSet *ds = DataSet();
    if (!m_options.Has(dgAlwaysShowEditor) || !current.isValid() || Editor() || state() == EditingState ||
        !isVisible() || !ds || (ds->State() != dsEdit && ds->State() != dsInsert) ||
        current.row() != ds->CurrentRow())
        return;
    const TExDBGridColumn &col = m_columns[current.column()];
    if (m_readOnly || col.ReadOnly || !col.Field || col.Field->ReadOnly() || IsBooleanColumn(current.column()))
        return;  // a cell without an editor
    edit(current);
}

QWidget *TExDBGrid::Editor() const
{
    // A closed editor is no longer the view's, though it may still exist.
    if (!m_editor || !m_editorIndex.isValid() || indexWidget(m_editorIndex) != m_editor)
        return nullptr;
    return m_editor;
}

void TExDBGrid::WriteEditor()
{
    if (QWidget *editor = Editor())
        m_delegate->WriteText(editor, m_editorIndex);
}

void TExDBGrid::EditorWritten()
{
    if (m_afterWrite.isEmpty())
        return;
    QMetaObject::invokeMethod(
        this,
        [this, calls = std::exchange(m_afterWrite, {})] {
            for (const auto &call : calls)
                call();
        },
        Qt::QueuedConnection);
}

bool TExDBGrid::LeaveEditor()
{
    QWidget *editor = Editor();
    if (!editor)
        return true;
    bool written = false;
    ExGuard(this, [&] {
        WriteEditor();
        written = true;
    });
    if (!written)
        editor->setFocus();
    return written;
}

void TExDBGrid::FieldChanged(TField *field)
{
    // A field changed while its cell is edited (a lookup, a handler): the editor
    // shows the new value, so that writing the editor never brings the old one back.
    QWidget *editor = Editor();
    if (!editor || !field || m_columns.IndexOfField(field) != m_editorIndex.column())
        return;
    const QString text = field->Text();
    if (TExDBGridDelegate::EditorText(editor) != text)
        TExDBGridDelegate::SetEditorText(editor, text);
}

void TExDBGrid::EditingChanged()
{
    // A post (which wrote the editor first) or a cancel from anywhere ends the
    // cell's edit: an editor left open would take text for a record no longer in
    // edit.
    if (!m_link->Editing())
        if (QWidget *editor = Editor())
            QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

bool TExDBGrid::FillDateTime(QWidget *editor)
{
    const TField *field = SelectedField();
    if (!field)
        return false;
    const QDateTime now = ExNow();
    QString text;
    switch (field->DataType()) {
    case TExFieldType::ftDate: text = FormatDateTime(QStringLiteral("ddddd"), now); break;
    case TExFieldType::ftTime: text = FormatDateTime(QStringLiteral("hh:nn:ss"), now); break;
    case TExFieldType::ftDateTime: text = FormatDateTime(QStringLiteral("ddddd hh:nn:ss"), now); break;
    default: return false;
    }
    TExDBGridDelegate::SetEditorText(editor, text);
    if (auto *line = editor->findChild<QLineEdit *>(); line || qobject_cast<QLineEdit *>(editor)) {
        QLineEdit *l = line ? line : qobject_cast<QLineEdit *>(editor);
        l->deselect();
        l->setCursorPosition(static_cast<int>(l->text().size()));
    }
    return true;
}

bool TExDBGrid::EditorKeyPress(QWidget *editor, QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        bool filled = false;
        ExGuard(this,
            [&] { filled = SelectedField() && SelectedField()->IsDateTime() && EditCheck() && FillDateTime(editor); });
        return filled;
    }
    if (!m_buttonShortCut.isEmpty() && QKeySequence(event->keyCombination()) == m_buttonShortCut) {
        const int column = CurrentColumn();
        if (column >= 0 && m_columns[column].ButtonStyle == cbsEllipsis) {
            ExGuard(this, [&] { EditButtonClick(); });
            return true;
        }
    }
    return false;
}

// Qt's delegate commits and closes an editor on Enter through a queued call; by then
// the grid may have written and closed that editor itself (the Enter posted the row
// or a refusal moved the cursor to its field). An editor that is no longer the
// view's is neither written nor closed again.
//
// A box that the field's handler shows while the text is written (a product's
// warning) runs an event loop of its own, where that queued commit and close
// arrive in the middle of the write: they wait until the write has ended, as they
// would without the box, so the text is not written twice.
void TExDBGrid::commitData(QWidget *editor)
{
    if (editor != Editor())
        return;
    if (m_delegate->Writing()) {
        m_afterWrite << [this, e = QPointer<QWidget>(editor)] {
            if (e)
                commitData(e);
        };
        return;
    }
    QTableView::commitData(editor);
}

void TExDBGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor != Editor())
        return;
    if (m_delegate->Writing()) {
        m_afterWrite << [this, e = QPointer<QWidget>(editor), hint] {
            if (e)
                closeEditor(e, hint);
        };
        return;
    }
    // A text the field refused stays in the editor, to be corrected.
    if (hint != QAbstractItemDelegate::RevertModelCache && m_delegate->CommitFailed()) {
        editor->setFocus();
        return;
    }
    QTableView::closeEditor(editor, hint);
    // Esc in a cell of an appended row that holds nothing typed drops the row, as a
    // cancel does; a row with typed values takes a second Esc.
    if (hint == QAbstractItemDelegate::RevertModelCache)
        ExGuard(this, [this] {
            TDataSet *ds = DataSet();
            if (ds && ds->State() == dsInsert && !ds->Modified())
                ds->Cancel();
        });
}

QModelIndex TExDBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if ((action != MoveNext && action != MovePrevious) || !m_options.Has(dgTabs))
        return QTableView::moveCursor(action, modifiers);
    // Tab skips hidden and read-only columns and wraps to the next (previous)
    // row.
    const QModelIndex current = currentIndex();
    const int rows = m_model->rowCount(), columns = m_model->columnCount();
    if (!current.isValid() || columns == 0)
        return QTableView::moveCursor(action, modifiers);
    const int step = action == MoveNext ? 1 : -1;
    int row = current.row(), column = current.column();
    for (int n = 0; n < rows * columns; ++n) {
        column += step;
        if (column >= columns) {
            column = 0;
            ++row;
        } else if (column < 0) {
            column = columns - 1;
            --row;
        }
        if (row < 0 || row >= rows)
            return current;
        if (!isColumnHidden(column) && !m_columns[column].ReadOnly
            && !(m_columns[column].Field && m_columns[column].Field->ReadOnly()))
            return m_model->index(row, column);
    }
    return current;
}

void TExDBGrid::FocusField(TField *field)
{
    const int column = m_columns.IndexOfField(field);
    if (column < 0)
        return;
    setCurrentIndex(m_model->index(qMax(0, m_model->CurrentRow()), column));
    setFocus();
}

// --- Keys and mouse ---

namespace {

// Posts the grid's edited row, or drops an untouched new one, before a click on
// another row; false when the post was refused (the user saw why).
bool LeaveEditedRow(TExDBGrid *grid, const QModelIndex &index)
{
    TDataSet *ds = grid->DataSet();
    if (!index.isValid() || !ds || (ds->State() != dsEdit && ds->State() != dsInsert) ||
        index.row() == ds->CurrentRow())
        return true;
    bool left = false;
    ExGuard(grid, [&] {
        ds->CheckBrowseMode();
        left = true;
    });
    return left;
}

bool IsMoveKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return true;
    default: return false;
    }
}

} // namespace

bool TExDBGrid::IsCommandShortCut(const QKeyEvent *event) const
{
    const QKeySequence key(event->keyCombination());
    for (QAction *action : m_actions)
        if (action->isVisible() && !action->shortcut().isEmpty() && action->shortcut() == key)
            return true;
    return false;
}

bool TExDBGrid::event(QEvent *event)
{
    // Shortcuts are matched after this notice: the commands follow the state
    // first.
    if (event->type() == QEvent::ShortcutOverride)
        BuildCommandMenu(ShownMenu());
    return QTableView::event(event);
}

void TExDBGrid::keyPressEvent(QKeyEvent *event)
{
    // A key that comes while a cell's text is still being written (a box of its field's
    // handler lets events run) acts once the write has ended, in its turn.
    if (m_delegate->Writing()) {
        ExTypeAhead::HoldKey(this, *event);
        event->accept();
        return;
    }
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    bool consumed = false;
    ExGuard(this, [&] {
        // A key the grid acted on stays the grid's when the action fails: the user saw
        // the refusal once, and the window must not act on the key again (Enter
        // would press its default button and post the same row).
        const auto refused = qScopeGuard([&, pending = std::uncaught_exceptions()] {
            if (std::uncaught_exceptions() > pending)
                consumed = true;
        });
        int column = CurrentColumn();
        const bool typed = key >= 48 && key <= 90 && !(mods & (Qt::AltModifier | Qt::ControlModifier));
        const bool button = !m_buttonShortCut.isEmpty() && QKeySequence(event->keyCombination()) == m_buttonShortCut;
        // An empty grid has no cell yet: a typed key or the button's key starts the
        // first row (the data set's edit appends one on an empty set, as the platform
        // grid's editor check does) and goes to its cell, so that no key is lost.
        if ((typed || button) && column < 0 && !m_readOnly && m_options.Has(dgEditing) && DataSet() && DataSet()->Active()
            && DataSet()->IsEmpty() && DataSet()->CanModify()) {
            m_link->Edit();
            column = CurrentColumn();
        }
        if (typed) {
            const bool editable = !m_readOnly && m_options.Has(dgEditing) && column >= 0 && !IsBooleanColumn(column)
                && !m_columns[column].ReadOnly && m_columns[column].Field && !m_columns[column].Field->ReadOnly()
                && DataSet() && DataSet()->CanModify();
            if (!editable) {
                consumed = true;
                return;
            }
        }
        if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown) && mods == Qt::ControlModifier) {
            consumed = true;
            return;
        }
        if (IsCommandShortCut(event)) {
            consumed = true;
            return;
        }
        // A key that moves the cursor out of the edited cell writes it first.
        if (IsMoveKey(key) && Editor() && !LeaveEditor()) {
            consumed = true;
            return;
        }
        // Esc cancels the row being edited, as the platform grid does.
        if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
            TDataSet *ds = DataSet();
            if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) {
                ds->Cancel();
                consumed = true;
            }
            return;
        }
        // Down on the last row of an editable grid appends a row, as the platform's data
        // grid does, unless that row is a new one nobody typed into: the next code typed
        // never replaces the last item.
        if (key == Qt::Key_Down && mods == Qt::NoModifier && AppendsOnDown()) {
            DataSet()->Append();
            consumed = true;
            return;
        }
        if (m_exOptions.Has(dgAppendOnKeyReturn) && (key == Qt::Key_Return || key == Qt::Key_Enter)
            && mods == Qt::NoModifier) {
            if (TDataSet *ds = DataSet())
                ds->Append();
            consumed = true;
            return;
        }
        if (column >= 0) {
            if (button && m_columns[column].ButtonStyle == cbsEllipsis) {
                EditButtonClick();
                consumed = true;
                return;
            }
            if (key == Qt::Key_Space && mods == Qt::NoModifier) {
                if (IsBooleanColumn(column)) {
                    consumed = ToggleBooleanField();
                    return;
                }
                const TField *field = m_columns[column].Field;
                if (field && field->IsDateTime() && EditCheck() && edit(currentIndex(), EditKeyPressed, event)) {
                    if (QWidget *editor = indexWidget(currentIndex()))
                        FillDateTime(editor);
                    consumed = true;
                }
            }
        }
    });
    if (consumed)
        event->accept();
    else
        QTableView::keyPressEvent(event);
}

void TExDBGrid::mousePressEvent(QMouseEvent *event)
{
    QModelIndex index = indexAt(event->position().toPoint());
    // A click beside the edited cell writes it first; a refused text keeps the
    // cell, the editor and the focus there.
    if (index != m_editorIndex && Editor() && !LeaveEditor()) {
        event->accept();
        return;
    }
    // A click on another row leaves the edited one first (posted, or dropped when it
    // is a new row nobody typed into), so that the view takes the click on the rows
    // as they are then, and the cell clicked is both current and highlighted.
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    if (!LeaveEditedRow(this, index)) {
        event->accept();
        return;
    }
    // The rows read again put the cursor back on the data set's row: the view
    // returns to where the user clicked.
    horizontalScrollBar()->setValue(scrolled.x());
    verticalScrollBar()->setValue(scrolled.y());
    index = indexAt(event->position().toPoint());
    // The context menu works on the cell clicked.
    if (event->button() == Qt::RightButton && index.isValid())
        setCurrentIndex(index);
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid() && index == currentIndex()
        && IsBooleanColumn(index.column()) && CheckBoxRect(visualRect(index)).contains(event->position().toPoint()))
        ExGuard(this, [&] { ToggleBooleanField(); });
}

// --- Command menu ---

QMenu *TExDBGrid::ShownMenu()
{
    if (m_popupMenu)
        return m_popupMenu;
    if (!m_ownMenu) {
        m_ownMenu = new QMenu(this);
        connect(m_ownMenu, &QMenu::aboutToShow, this, [this] { BuildCommandMenu(m_ownMenu); });
    }
    return m_ownMenu;
}

void TExDBGrid::SetPopupMenu(QMenu *menu)
{
    if (m_popupMenu == menu)
        return;
    if (m_popupMenu)
        for (QAction *a : m_actions + m_menuSeparators)
            m_popupMenu->removeAction(a);
    qDeleteAll(m_menuSeparators);
    m_menuSeparators.clear();
    m_popupMenu = menu;
    if (menu && m_ownMenu) {
        delete m_ownMenu;
        m_ownMenu = nullptr;
    }
    if (menu)
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { BuildCommandMenu(menu); });
    m_menuBuilt = false;
}

TExDBGridMenuState TExDBGrid::MenuState() const
{
    TExDBGridMenuState s;
    TDataSet *ds = DataSet();
    const TField *field = SelectedField();
    s.LinkActive = ds != nullptr;
    s.HasRecords = ds && !ds->IsEmpty();
    s.CellCopyable = s.HasRecords && !m_options.Has(dgRowSelect) && field && !field->DisplayText().isEmpty();
    s.ColumnCopyable = s.HasRecords && !m_options.Has(dgRowSelect);
    s.CanModify = !m_readOnly && !m_link->ReadOnly() && ds && ds->CanModify();
    s.Editing = m_link->Editing();
    s.Commands = m_commands;
    return s;
}

void TExDBGrid::BuildCommandMenu(QMenu *menu)
{
    const TExDBGridMenuState state = MenuState();
    if (m_menuBuilt && state == m_menuState)
        return;
    m_menuBuilt = true;
    m_menuState = state;
    ++m_menuBuilds;
    for (QAction *a : m_actions)
        menu->removeAction(a);
    for (QAction *a : m_menuSeparators)
        menu->removeAction(a);
    qDeleteAll(m_menuSeparators);
    m_menuSeparators.clear();
    for (QAction *a : m_actions)
        a->setVisible(false);
    const QList<QAction *> own = menu->actions();
    for (const TExDBGridMenuItem &item :
        ExDBGridMenuItems(state, !own.isEmpty(), !own.isEmpty() && own.last()->isSeparator())) {
        if (item.Separator) {
            m_menuSeparators << menu->addSeparator();
            continue;
        }
        QAction *a = m_actions[item.Command];
        a->setShortcut(item.ShortCut);
        a->setEnabled(item.Enabled);
        a->setVisible(true);
        menu->addAction(a);
    }
}

QAction *TExDBGrid::CommandAction(TExDBGridCommand command) const
{
    return m_actions[command];
}

void TExDBGrid::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = ShownMenu();
    BuildCommandMenu(menu);
    if (!menu->isEmpty())
        menu->popup(event->globalPos());
    event->accept();
}

QList<TExDBGridCopyColumn> TExDBGrid::CopyColumns() const
{
    QList<TExDBGridCopyColumn> columns;
    for (int i = 0; i < m_columns.Count(); ++i)
        if (m_columns[i].Visible)
            columns << TExDBGridCopyColumn{m_columns[i].Title, m_columns[i].Field};
    return columns;
}

void TExDBGrid::ExecuteGridCommand(TExDBGridCommand command)
{
    if (OnCommand)
        OnCommand(this, command);
    TDataSet *ds = DataSet();
    const bool editing = m_link->Editing();
    switch (command) {
    case dgCmdInsert:
        if (ds) {
            ds->Append();
            for (int i = 0; i < m_columns.Count(); ++i)
                if (m_columns[i].Visible && m_columns[i].Field && !m_columns[i].Field->ReadOnly()
                    && !m_columns[i].ReadOnly && m_columns[i].Field->IsData()) {
                    FocusField(m_columns[i].Field);
                    break;
                }
        }
        break;
    case dgCmdDelete:
        if (ds)
            ds->Delete();
        break;
    case dgCmdEdit:
        if (ds)
            m_link->Edit();
        break;
    case dgCmdPost:
        if (editing)
            ds->Post(); // writes the open editor first: a refused text stops the post
        break;
    case dgCmdCancel:
        if (editing)
            ds->Cancel();
        break;
    case dgCmdRefresh:
        if (ds)
            ds->Refresh();
        break;
    case dgCmdCopyCell:
        if (CurrentColumn() >= 0) {
            QWidget *editor = state() == EditingState ? indexWidget(currentIndex()) : nullptr;
            const TField *field = SelectedField();
            QGuiApplication::clipboard()->setText(editor ? TExDBGridDelegate::EditorText(editor)
                    : field                              ? field->DisplayText()
                                                         : QString());
        }
        break;
    case dgCmdCopyRecord:
        if (ds)
            QGuiApplication::clipboard()->setText(ExDBGridRecordText(CopyColumns()));
        break;
    case dgCmdCopyColumn:
        if (ds && SelectedField())
            QGuiApplication::clipboard()->setText(ExDBGridColumnText(ds, SelectedField()));
        break;
    case dgCmdCopyAll:
        if (ds)
            QGuiApplication::clipboard()->setText(ExDBGridAllText(ds, CopyColumns()));
        break;
    case dgCmdRecordCount:
        if (ds) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            int count = 0;
            try {
                count = ExDBGridRecordCount(ds);
            } catch (...) {
                QGuiApplication::restoreOverrideCursor();
                throw;
            }
            QGuiApplication::restoreOverrideCursor();
            ShowInfoFmt(QStringLiteral("%1 registro(s)"), count);
        }
        break;
    }
}
