/*
 * Shows a modal pick list that is rebuilt on each Execute. The panel, grid and status label are
 * created once and re-parented into every new QDialog. BuildForm wires them, KeyFilter routes
 * window keys to FormKey and runs ShowForm on the first show, and the panel's Apply calls Search,
 * which opens the derived class's data set with BuildSQL. The data set's AfterOpen runs
 * ResultOpened, which labels the columns and enables OK. FormClosed copies the chosen row into the
 * fields on OK and saves the search, size and column widths to an INI section.
 */
#include "ExCustomFindDlg.h"

#include "DbDataSet.h"
#include "DbField.h"
#include "ExDB.h"
#include "ExDBGridModel.h"
#include "ExException.h"
#include "ExFilterComboBox.h"
#include "ExFilterPanel.h"
#include "ExFindSelect.h"
#include "ExGuard.h"
#include "ExIniFile.h"
#include "ExLayoutFilter.h"
#include "ExLogFile.h"
#include "ExMessageBox.h"
#include "ExSeams.h"
#include "ExSysUtil.h"
#include "ExVCLUtil.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <utility>

namespace {

// Floor for the window size, used by SetWidth and SetHeight through FindDialogSize and as the
// dialog's minimum size.
constexpr int kMinWidth = 500;
constexpr int kMinHeight = 300;
// Height taken from the bottom of the window by the status label while Status is not empty.
constexpr int kStatusHeight = 20;

} // namespace

// Sees the keys of the window's controls before they do (the window's key
// preview), the grid's focus changes and the window's first show.
class TExCustomFindDlg::KeyFilter : public QObject
{
public:
    KeyFilter(TExCustomFindDlg &dlg, QObject *parent) : QObject(parent), m_dlg(dlg) { }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // On the window itself only the first Show matters; each BuildForm creates a new filter,
        // so ShowForm runs once per window. Returning false lets the window handle the event as
        // usual.
        if (watched == m_dlg.m_form.get()) {
            // The panel has refreshed its boxes on its own show by now.
            if (event->type() == QEvent::Show && !std::exchange(m_shown, true))
                ExGuard(watched, [this] { m_dlg.ShowForm(); });
            return false;
        }
        // A key of any watched control goes to FormKey first; true consumes it before the control
        // sees it.
        if (event->type() == QEvent::KeyPress)
            return m_dlg.FormKey(watched, static_cast<QKeyEvent *>(event));
        // While the grid has the focus, OK is the default button; leaving the grid drops that.
        if (watched == m_dlg.m_grid && m_dlg.m_btnOk
            && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            m_dlg.m_btnOk->setDefault(event->type() == QEvent::FocusIn);
        return false;
    }

private:
    TExCustomFindDlg &m_dlg;
    bool m_shown = false;
};

// The parts start without a parent, so this object owns them until a window takes them; the status
// label stays hidden until a window exists.
TExCustomFindDlg::TExCustomFindDlg(QObject *owner)
    : QObject(owner), m_panel(new TExFilterPanel), m_grid(new TExDBGrid), m_statusPanel(new QLabel)
{
    m_panel->setObjectName(QStringLiteral("Panel"));
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_statusPanel->setObjectName(QStringLiteral("StatusPanel"));
    m_statusPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_statusPanel->setContentsMargins(5, 0, 5, 0);
    m_statusPanel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_statusPanel->hide();
}

TExCustomFindDlg::~TExCustomFindDlg()
{
    // Deleting the window also deletes the parts it holds as children and nulls their QPointers,
    // so the deletes below reach only parts still without a window; deleting null does nothing.
    FreeForm();
    // Parts not placed on a window yet.
    delete m_panel.data();
    delete m_grid.data();
    delete m_statusPanel.data();
}

void TExCustomFindDlg::FreeForm()
{
    m_form.reset();
    // The buttons died with the window; clearing them lets ResultOpened see that there is no
    // window.
    m_btnOk = m_btnCancel = m_btnCadastrar = nullptr;
}

void TExCustomFindDlg::SetWidth(int v)
{
    m_width = FindDialogSize(v, kMinWidth);
}

void TExCustomFindDlg::SetHeight(int v)
{
    m_height = FindDialogSize(v, kMinHeight);
}

void TExCustomFindDlg::SetStatus(const QString &v)
{
    m_status = v;
    m_statusPanel->setText(v);
    // The label shows only while a window exists; BuildForm shows it itself from m_status.
    m_statusPanel->setVisible(!v.isEmpty() && m_form != nullptr);
    if (m_form)
        Arrange();
}

TExDBGridCommands TExCustomFindDlg::Commands() const
{
    return m_grid->Commands();
}

void TExCustomFindDlg::SetCommands(TExDBGridCommands v)
{
    m_grid->SetCommands(v);
}

TExDBGridOptions TExCustomFindDlg::ExOptions() const
{
    return m_grid->ExOptions();
}

void TExCustomFindDlg::SetExOptions(TExDBGridOptions v)
{
    m_grid->SetExOptions(v);
}

TExFindField *TExCustomFindDlg::AddField(const QString &fieldName, TExFieldType dataType, const QString &origin,
                                         int displayWidth, const QString &displayFormat,
                                         const QString &displayLabel)
{
    TExFindField *field = m_fields.Add();
    try {
        field->SetFieldName(fieldName);
        field->SetDataType(dataType);
        field->SetOrigin(origin);
        // A width of 0 takes the name's length in code points; for example "CODIGO" gives 6.
        field->SetDisplayWidth(displayWidth == 0 ? static_cast<int>(fieldName.toUcs4().size()) : displayWidth);
        field->SetDisplayFormat(displayFormat);
        field->SetDisplayLabel(displayLabel);
    } catch (...) {
        // A failing setter removes the half-built field, so the collection is left as it was.
        m_fields.Remove(field);
        throw;
    }
    return field;
}

TExFindField *TExCustomFindDlg::FieldByName(const QString &fieldName) const
{
    // Linear scan; when names differ only in case, the first match wins.
    for (int i = 0; i < m_fields.Count(); ++i)
        if (m_fields.Items(i)->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return m_fields.Items(i);
    throw Exception(QStringLiteral("Campo não encontrado: %1").arg(fieldName.toUpper()));
}

QString TExCustomFindDlg::LayoutUserName() const
{
    return OSUserName();
}

QString TExCustomFindDlg::LayoutFileName() const
{
    if (!m_iniFile.isEmpty())
        return m_iniFile;
    // For example, a program named vendas.exe gives "vendas.find", which is passed to AppFile.
    return AppFile(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".find"));
}

QString TExCustomFindDlg::LayoutSection() const
{
    // An empty section turns off both reading and saving of the layout.
    return FindLayoutSection(LayoutUserName(), m_iniSection, m_tableName);
}

QString TExCustomFindDlg::BuildSQL() const
{
    TExFindQuery query;
    query.TableName = m_tableName;
    query.Joins = m_joins;
    query.Condition = m_panel->SQL();
    query.ConstFilter = m_constFilter;
    query.OrderBy = m_panel->OrderBy();
    query.SubOrder = m_subOrder;
    query.Rows = m_rows;
    query.Required = m_required;
    return BuildFindSelect(m_fields, query);
}

void TExCustomFindDlg::CheckProperties() const
{
    // Throws with this object's path plus the property, e.g. ".Fields[2].FieldName"; checks run in
    // order, so the first gap found is reported.
    const auto raise = [this](const QString &property) {
        throw Exception(
            QStringLiteral("Propriedade não configurada: %1%2").arg(TExLogFile::SenderPath(this), property));
    };
    if (m_tableName.isEmpty())
        raise(QStringLiteral(".TableName"));
    if (m_fields.Count() == 0)
        raise(QStringLiteral(".Fields"));
    for (int i = 0; i < m_fields.Count(); ++i)
        if (m_fields.Items(i)->FieldName().isEmpty())
            raise(QStringLiteral(".Fields[%1].FieldName").arg(i));
}

bool TExCustomFindDlg::Execute()
{
    CheckProperties();
    // A fresh window on every call; the fields are copied into the panel now, so changes made
    // between calls take effect.
    BuildForm();
    m_panel->Fields().Assign(m_fields);
    m_panel->UpdateControls();
    m_grid->SetPopupMenu(m_popupMenu);
    // FormClosed runs for both OK and Cancel, so the layout is saved either way.
    const int result = ExExecModal(*m_form);
    FormClosed(result);
    return result == mrOk;
}

void TExCustomFindDlg::BuildForm()
{
    auto form = std::make_unique<QDialog>(
        nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    form->setObjectName(QStringLiteral("FindForm"));
    form->setSizeGripEnabled(true);
    form->setMinimumSize(kMinWidth, kMinHeight);
    const QRect work = ExWorkArea();
    // Capped at the work area, but never below the minimum.
    form->setMaximumSize(qMax(kMinWidth, work.width()), qMax(kMinHeight, work.height()));
    form->resize(kMinWidth, kMinHeight);

    auto *source = new TExDataSource(form.get());
    source->SetDataSet(GetDataSet());
    m_panel->setParent(form.get());
    m_panel->setFrameShape(QFrame::NoFrame);
    m_panel->SetDriver(m_driver);
    m_panel->SetForceIndex(m_forceIndex);
    m_panel->OnApply = [this](QObject *) { Search(); };
    m_grid->setParent(form.get());
    m_grid->SetReadOnly(true);
    TDBGridOptions options = m_grid->Options();
    // A browse-only grid: no editing, no indicator column, and Tab leaves the grid instead of
    // moving between cells.
    for (TDBGridOption o : {dgEditing, dgIndicator, dgTabs})
        options.Exclude(o);
    m_grid->SetOptions(options);
    m_grid->SetCommands({dgCmdCopyCell, dgCmdCopyRecord, dgCmdCopyColumn, dgCmdCopyAll, dgCmdRecordCount});
    m_grid->SetExOptions({dgCurrentRowColor, dgZebraColor});
    m_grid->OnGetColor = OnGetColor;
    m_grid->SetDataSource(source);
    m_statusPanel->setParent(form.get());
    m_statusPanel->setVisible(!m_status.isEmpty());

    auto button = [&form](const QString &caption, const QString &name) {
        auto *b = new QPushButton(caption, form.get());
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->resize(75, 25);
        return b;
    };
    m_btnCadastrar = button(QStringLiteral("&Cadastrar"), QStringLiteral("btnCadastrar"));
    // Hidden unless a handler is set.
    m_btnCadastrar->setVisible(OnCadastrar || CadastrarProc);
    m_btnOk = button(MsgDlgButtonCaption(mbOK), QStringLiteral("btnOk"));
    m_btnCancel = button(MsgDlgButtonCaption(mbCancel), QStringLiteral("btnCancel"));
    QDialog *f = form.get();
    connect(m_btnOk, &QPushButton::clicked, f, [f] { f->done(mrOk); });
    connect(m_btnCancel, &QPushButton::clicked, f, [f] { f->done(mrCancel); });
    connect(m_btnCadastrar, &QPushButton::clicked, f, [this, f] {
        ExGuard(f, [this] {
            if (OnCadastrar)
                OnCadastrar();
            if (CadastrarProc)
                CadastrarProc();
        });
    });
    // A double click acts as OK only while OK is enabled, that is, after a non-empty result.
    connect(m_grid, &QAbstractItemView::doubleClicked, f, [this] {
        if (m_btnOk->isEnabled())
            m_btnOk->click();
    });

    // Owned by the window; installed on each focusable part so keys are seen before those parts
    // act on them.
    auto *keys = new KeyFilter(*this, f);
    for (QWidget *w : std::initializer_list<QWidget *>{m_panel->FieldBox(), m_panel->MatchBox(), m_panel->TextBox(),
                                                       m_panel->ApplyButton(), m_grid, m_btnCadastrar, m_btnOk,
                                                       m_btnCancel})
        w->installEventFilter(keys);
    f->installEventFilter(new TExLayoutFilter(f, [this] { Arrange(); }));
    f->installEventFilter(keys);
    // OK stays disabled until a search opens a non-empty result.
    m_btnOk->setEnabled(false);

    TDataSet *dataSet = GetDataSet();
    // Every opening of the data set passes through ResultOpened.
    dataSet->AfterOpen = [this](TDataSet *) { ResultOpened(); };
    // The previous window goes only after the parts have left it.
    m_form = std::move(form);
}

void TExCustomFindDlg::ShowForm()
{
    // The given size comes first, a remembered size overrides it, then AutoWidth may widen the
    // window.
    m_form->resize(m_width, m_height);
    m_form->setWindowTitle(m_title);
    m_btnOk->setEnabled(false);
    ReadLayout();
    if (m_autoWidth)
        m_form->resize(qMin(qMax(m_form->width(), ColumnsWidth()), m_form->maximumWidth()), m_form->height());
    // A default value replaces the search that ReadLayout restored.
    if (!m_defValue.isEmpty()) {
        m_panel->SetFieldName(m_defField);
        m_panel->SetMatch(m_defMatch);
        m_panel->SetText(m_defValue);
    }
    Arrange();
    QWidget::setTabOrder(m_panel, m_grid);
    QWidget::setTabOrder(m_grid, m_btnCadastrar);
    QWidget::setTabOrder(m_btnCadastrar, m_btnOk);
    QWidget::setTabOrder(m_btnOk, m_btnCancel);
    CenterForm(m_form.get());
    m_panel->FocusText();
    // With a default value, the search runs at once.
    if (!m_defValue.isEmpty())
        ExGuard(m_form.get(), [this] { Search(); });
}

void TExCustomFindDlg::Arrange()
{
    const int width = m_form->width(), height = m_form->height();
    // Leaves 35 pixels for the button row. With a height of 300 and a status text, bottom is 245,
    // the status label sits at 280 and the grid ends at 235.
    int bottom = height - 35;
    if (!m_status.isEmpty()) {
        bottom -= kStatusHeight;
        m_statusPanel->setGeometry(0, height - kStatusHeight, width, kStatusHeight);
    }
    m_panel->setGeometry(0, 0, width, m_panel->height());
    m_btnCadastrar->move(10, bottom);
    // Buttons are 75 wide: OK spans width-165 to width-90, and Cancel starts 5 later and ends 10
    // from the right edge.
    m_btnOk->move(width - 165, bottom);
    m_btnCancel->move(m_btnOk->x() + m_btnOk->width() + 5, bottom);
    const int top = m_panel->y() + m_panel->height();
    m_grid->setGeometry(10, top, width - 20, bottom - top - 10);
}

int TExCustomFindDlg::ColumnsWidth() const
{
    // The 20 matches the 10-pixel left and right margins that Arrange gives the grid.
    int width = m_grid->GetChromeWidth() + 20;  // the grid's margins in the window
    for (int i = 0; i < m_fields.Count(); ++i) {
        const TExFindField *field = m_fields.Items(i);
        if (!field->Flags().testFlag(ffHide))
            width += ExDBGridColumnWidth(field->DisplayWidth(), field->DisplayName(), m_grid->fontMetrics());
    }
    return width;
}

void TExCustomFindDlg::ReadLayout()
{
    // Starts from DefField and DefMatch with no value; remembered entries override these.
    QString field = m_defField, value;
    int match = m_defMatch;
    const QString section = LayoutSection();
    if (!section.isEmpty()) {
        const TExIniFile ini(LayoutFileName());
        field = ini.ReadString(section, QStringLiteral("Field"), field);
        match = ini.ReadInteger(section, QStringLiteral("Match"), match);
        value = ini.ReadString(section, QStringLiteral("Value"), value);
        m_form->resize(ini.ReadInteger(section, QStringLiteral("Width"), m_form->width()),
                       ini.ReadInteger(section, QStringLiteral("Height"), m_form->height()));
    }
    m_panel->SetFieldName(field);
    // An out-of-range match from the file is ignored, keeping the panel's current match.
    if (match >= 0 && match < kFilterMatchCount)
        m_panel->SetMatch(TExFilterMatch(match));
    m_panel->SetText(value);
}

void TExCustomFindDlg::WriteLayout()
{
    const QString section = LayoutSection();
    if (section.isEmpty())
        return;
    TExIniFile ini(LayoutFileName());
    ini.WriteString(section, QStringLiteral("Field"), m_panel->FieldName());
    ini.WriteInteger(section, QStringLiteral("Match"), m_panel->Match());
    ini.WriteString(section, QStringLiteral("Value"), m_panel->Text());
    ini.WriteInteger(section, QStringLiteral("Width"), m_form->width());
    ini.WriteInteger(section, QStringLiteral("Height"), m_form->height());
    m_grid->SaveColumnWidths(ini, section);
}

void TExCustomFindDlg::Search()
{
    // The scope guard restores the cursor even when OpenSQL throws; processEvents lets the wait
    // cursor appear before the query runs.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    QCoreApplication::processEvents();
    OpenSQL(BuildSQL());
    const QString section = LayoutSection();
    if (!section.isEmpty())
        m_grid->LoadColumnWidths(TExIniFile(LayoutFileName()), section);
    TDataSet *dataSet = GetDataSet();
    // A closed or empty result leaves the focus in the panel and OK as ResultOpened set it.
    if (!dataSet->Active() || dataSet->IsEmpty())
        return;
    const int column = m_grid->Columns().IndexOf(m_panel->FieldName());
    // Moves to the column of the searched field and keeps the current row; with no current row
    // (-1), row 0.
    if (column >= 0 && !m_panel->FieldName().isEmpty())
        m_grid->setCurrentIndex(m_grid->model()->index(qMax(0, m_grid->currentIndex().row()), column));
    m_grid->setFocus();
}

void TExCustomFindDlg::ResultOpened()
{
    TDataSet *dataSet = GetDataSet();
    // The data set can open while no window exists, when the buttons are null.
    if (m_btnOk)
        m_btnOk->setEnabled(!dataSet->IsEmpty());
    // Fields are paired by position, not by name, up to the smaller of the two counts.
    const int count = qMin(dataSet->FieldCount(), m_fields.Count());
    for (int i = 0; i < count; ++i) {
        TField *field = dataSet->Fields(i);
        const TExFindField *find = m_fields.Items(i);
        field->SetDisplayLabel(find->DisplayName());
        field->SetAlignment(ExAlignmentOf(find->Alignment(), field->Alignment()));
        // A display format is applied only to numeric fields.
        if (field->IsNumeric() && !find->DisplayFormat().isEmpty())
            field->SetDisplayFormat(find->DisplayFormat());
        if (find->DisplayWidth() != 0)
            field->SetDisplayWidth(find->DisplayWidth());
        field->SetVisible(!find->Flags().testFlag(ffHide));
        field->OnGetText = find->OnGetText;
    }
}

void TExCustomFindDlg::FormClosed(int result)
{
    if (result == mrOk) {
        TDataSet *dataSet = GetDataSet();
        const int count = qMin(dataSet->FieldCount(), m_fields.Count());
        // On OK the current row's values are copied into the find fields by position.
        for (int i = 0; i < count; ++i)
            m_fields.Items(i)->SetValue(dataSet->Fields(i)->Value());
    }
    WriteLayout();
}

bool TExCustomFindDlg::FormKey(QObject *watched, QKeyEvent *event)
{
    int key = event->key();
    // OnKeyDown may change the key; setting it to 0 consumes it.
    if (OnKeyDown) {
        OnKeyDown(watched, key, event->modifiers());
        if (key == 0)
            return true;
    }
    // The keypad modifier is ignored, so keypad Enter counts as Enter.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Esc with no modifier cancels from any watched control.
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        m_btnCancel->click();
        return true;
    }
    // Enter in the grid picks the row when OK is enabled and is consumed either way.
    if (watched == m_grid && (key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        if (m_btnOk->isEnabled())
            m_btnOk->click();
        return true;
    }
    return false;
}
