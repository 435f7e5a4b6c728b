#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TExCheckedDialog;

// Asks the user to choose one of a few options: an optional message, a group of
// radio buttons (keys 1 to 9 choose by number), OK and Cancel.
class TExRadioDlg : public QObject
{
    Q_OBJECT
public:
    TExRadioDlg();
    ~TExRadioDlg() override;

    QStringList Items() const { return m_items; }
    void SetItems(const QStringList &items);
    int ItemIndex() const;
    void SetItemIndex(int index);
    QString SelectedItem() const;
    void SetSelectedItem(const QString &item);
    QString Title() const;
    void SetTitle(const QString &title);
    QString Msg() const { return m_msg; }
    void SetMsg(const QString &msg) { m_msg = msg; }
    int Width() const { return m_width; }
    void SetWidth(int width) { m_width = width; }
    // The radio button of an option (to disable one, or for tests).
    QRadioButton *Option(int index) const;
    TExCheckedDialog *Form() const { return m_form.get(); }

    // Raises "Propriedade não configurada: Items" without options.
    bool Execute();
    static bool ExecuteIndex(const QString &title, const QStringList &items, int &index);
    static bool ExecuteItem(const QString &title, const QStringList &items, QString &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Layout();

    std::unique_ptr<TExCheckedDialog> m_form;
    QLabel *m_label;
    QGroupBox *m_group;
    QButtonGroup *m_buttons;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QStringList m_items;
    QString m_msg;
    int m_width = 0;
};
