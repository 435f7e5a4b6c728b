#pragma once

#include "ExDBGrid.h"
#include "ExFilterSQL.h"
#include "ExFindField.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class TDataSet;
class TExFilterPanel;
class TExIniFile;

using TExFindKeyEvent = std::function<void(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift)>;

// The searchable pick list: the search panel on top, the results in a read-only
// grid below, OK and Cancel. The caller describes the table and its columns; OK
// leaves the chosen row in the fields' values. The last search, the window's size
// and the column widths are kept per OS user and table in an INI file.
class TExCustomFindDlg : public QObject
{
    Q_OBJECT
public:
    explicit TExCustomFindDlg(QObject *owner = nullptr);
    ~TExCustomFindDlg() override;

    TExFilterDriver Driver() const { return m_driver; }
    void SetDriver(TExFilterDriver v) { m_driver = v; }
    QString TableName() const { return m_tableName; }
    void SetTableName(const QString &v) { m_tableName = v; }
    QStringList &Joins() { return m_joins; }
    void SetJoins(const QStringList &v) { m_joins = v; }
    // An AND chain (never a top-level OR), added to every search.
    QString ConstFilter() const { return m_constFilter; }
    void SetConstFilter(const QString &v) { m_constFilter = v; }
    QString SubOrder() const { return m_subOrder; }
    void SetSubOrder(const QString &v) { m_subOrder = v; }
    QString Rows() const { return m_rows; }
    void SetRows(const QString &v) { m_rows = v; }
    bool ForceIndex() const { return m_forceIndex; }
    void SetForceIndex(bool v) { m_forceIndex = v; }
    bool Required() const { return m_required; }
    void SetRequired(bool v) { m_required = v; }
    TExFindFields &Fields() { return m_fields; }
    QString DefField() const { return m_defField; }
    void SetDefField(const QString &v) { m_defField = v; }
    TExFilterMatch DefMatch() const { return m_defMatch; }
    void SetDefMatch(TExFilterMatch v) { m_defMatch = v; }
    // A value to search for at once, with DefField and DefMatch, over the remembered
    // search (a code that matched more than one record opens the search on it).
    QString DefValue() const { return m_defValue; }
    void SetDefValue(const QString &v) { m_defValue = v; }
    // Empty: the program file's name with ".find" beside it.
    QString IniFile() const { return m_iniFile; }
    void SetIniFile(const QString &v) { m_iniFile = v; }
    QString IniSection() const { return m_iniSection; }
    void SetIniSection(const QString &v) { m_iniSection = v; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &v) { m_title = v; }
    // The window is never smaller than 500 x 300.
    int Width() const { return m_width; }
    void SetWidth(int v);
    int Height() const { return m_height; }
    void SetHeight(int v);
    // The window opens at least as wide as its columns need to show whole, within
    // the work area, whatever width was given or remembered.
    bool AutoWidth() const { return m_autoWidth; }
    void SetAutoWidth(bool v) { m_autoWidth = v; }
    // A status bar at the bottom shows while the text is not empty.
    QString Status() const { return m_status; }
    void SetStatus(const QString &v);
    TExDBGridCommands Commands() const;
    void SetCommands(TExDBGridCommands v);
    TExDBGridOptions ExOptions() const;
    void SetExOptions(TExDBGridOptions v);
    QMenu *PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu *menu) { m_popupMenu = menu; }

    // Called first for every key of the window; a Key set to 0 consumes it.
    TExFindKeyEvent OnKeyDown;
    TExDBGridGetColorEvent OnGetColor;
    // Either one shows the "&Cadastrar" button; a click calls both, in this order.
    std::function<void()> OnCadastrar;
    std::function<void()> CadastrarProc;

    // A DisplayWidth of 0 takes the length of FieldName.
    TExFindField *AddField(const QString &fieldName, TExFieldType dataType, const QString &origin,
                           int displayWidth = 0, const QString &displayFormat = QString(),
                           const QString &displayLabel = QString());
    // Compared without regard to case; raises "Campo não encontrado: NAME" when absent.
    TExFindField *FieldByName(const QString &fieldName) const;
    // True when the window closed with OK; every field's Value then holds the row.
    bool Execute();

    // The parts of the window while it lives.
    QDialog *Form() const { return m_form.get(); }
    TExFilterPanel *Panel() const { return m_panel; }
    TExDBGrid *Grid() const { return m_grid; }
    QLabel *StatusPanel() const { return m_statusPanel; }
    QPushButton *OkButton() const { return m_btnOk; }
    QPushButton *CancelButton() const { return m_btnCancel; }
    QPushButton *CadastrarButton() const { return m_btnCadastrar; }

    // The layout file and its section ("user:table").
    QString LayoutFileName() const;
    QString LayoutSection() const;
    // The SELECT of the panel's current search.
    QString BuildSQL() const;

protected:
    virtual TDataSet *GetDataSet() const = 0;
    virtual void OpenSQL(const QString &sql) = 0;
    // The operating-system user the layout is kept for.
    virtual QString LayoutUserName() const;
    // Frees the window with its parts; a derived class calls it before its data
    // set goes.
    void FreeForm();

private:
    class KeyFilter;

    void CheckProperties() const;
    void BuildForm();
    // The window's show: its size, caption, the remembered search, placement.
    void ShowForm();
    void Arrange();
    // The window width at which every visible column shows at its default width.
    int ColumnsWidth() const;
    void ReadLayout();
    void WriteLayout();
    void Search();
    void ResultOpened();
    void FormClosed(int result);
    bool FormKey(QObject *watched, QKeyEvent *event);

    TExFilterDriver m_driver = fdAnsiSQL;
    QString m_tableName, m_constFilter, m_subOrder, m_rows, m_defField, m_iniFile, m_iniSection, m_title, m_status;
    QStringList m_joins;
    bool m_forceIndex = false;
    bool m_required = false;
    TExFindFields m_fields;
    QString m_defValue;
    TExFilterMatch m_defMatch = fmMatchEqual;
    int m_width = 500, m_height = 300;
    bool m_autoWidth = false;
    QPointer<QMenu> m_popupMenu;

    // Owned from the constructor on; each window takes them in turn.
    QPointer<TExFilterPanel> m_panel;
    QPointer<TExDBGrid> m_grid;
    QPointer<QLabel> m_statusPanel;
    std::unique_ptr<QDialog> m_form;
    QPushButton *m_btnOk = nullptr, *m_btnCancel = nullptr, *m_btnCadastrar = nullptr;
};
