#pragma once

#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QListWidgetItem;
class QMenu;
class QTimer;
class TExListView;
class TExPanel;

// The hub of the program: a low window across the top of the work area with the
// products, customers and orders icons, the main menu and a status bar. Closing it
// offers the backup and ends the program.
class TFormPrincipal : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormPrincipal(QWidget *parent = nullptr);
    ~TFormPrincipal() override;

    // Caption with the version and the trade name; the salesperson in the status bar.
    void AtualizarControles();
    // The received-files check, at creation and on every tick of its timer.
    void VerificarNovosArquivos();
    // Switches the received-files timer on or off (the local settings window).
    void LigarTimerNovosArquivos(bool ligado);

    TExListView *ListView() const { return m_listView; }
    TExPanel *pnlStatusVendedor() const { return m_pnlStatusVendedor; }
    TExPanel *pnlStatusExtra() const { return m_pnlStatusExtra; }
    // The notice inside pnlStatusExtra that the received-files check writes.
    QLabel *lblStatusExtra() const { return m_lblStatusExtra; }
    QTimer *TimerNovosArquivos() const { return m_timerNovosArquivos; }
    // A menu item by its name ("mniPessoa").
    QAction *Item(const QString &nome) const;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void CriarMenu();
    void CriarPrincipal();
    void CriarStatus(QWidget *parent);
    void Geometria();
    QAction *NovoItem(QMenu *menu, const char *nome, const QString &caption, const std::function<void()> &acao);
    void TimerNovosArquivosTimer();
    void ListViewExecutar(QListWidgetItem *item);
    void pnlStatusExtraClick();
    bool FormCloseQuery();
    void FormClose();

    TExListView *m_listView;
    TExPanel *m_pnlStatusVendedor;
    TExPanel *m_pnlStatusExtra;
    QLabel *m_lblStatusExtra;
    QTimer *m_timerNovosArquivos;
};
