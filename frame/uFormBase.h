#pragma once

#include "ExVCLUtil.h"
#include "ExSeams.h"

#include <QApplication>
#include <QDialog>
#include <memory>

class QPushButton;
class TDataSet;
class TExMetaDataSet;

// What a bar button does on its own: OK confirms, Cancel and Close end the window.
enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkClose };

// Marks a button with its kind (Esc clicks the first visible Cancel or Close button).
void SetBitBtnKind(QPushButton *button, TBitBtnKind kind);
TBitBtnKind BitBtnKind(const QPushButton *button);

// The base of every window but the main one. A window shown non-modally frees itself
// when it closes; a modal one is left to its opener. Every close passes the close
// check first: an error there (or the user's Cancel to the save question) keeps the
// window open. An Esc that the focused control does not use clicks the window's
// Cancel or Close button, except while a grid edits a row (the grid cancels its
// edit).
class TFormBase : public QDialog
{
    Q_OBJECT
public:
    explicit TFormBase(QWidget *parent = nullptr);
    ~TFormBase() override;

    // Brings the window's controls (enabled states, captions) up to date.
    virtual void AtualizarControles() {}
    // Builds the window's data sets; run by PrepararDados.
    virtual void ConfigurarDados() {}
    // The program ends without asking anything (a termination signal): every edit in
    // progress is dropped, what was posted stays. A window adds what its own close
    // would not leave behind.
    virtual void EncerrarSemPerguntar();

    void Centralizar();
    void GravarDados();
    // Asks once when a data set holds unsaved changes: Yes posts, No cancels, Cancel
    // keeps the window open (silent abort).
    void ConfirmarGravacao();
    void PrepararDados();

    // Reopens the data set with the condition (and the order, when one is given) under
    // the hourglass, its controls quiet meanwhile; unless silent, an empty result says
    // "Nenhum registro encontrado.".
    void FiltrarOrdenar(TExMetaDataSet *dataSet, const QString &condicao, bool silencioso, const QString &ordem);
    void Filtrar(TExMetaDataSet *dataSet, const QString &condicao);
    void FiltrarSilencioso(TExMetaDataSet *dataSet, const QString &condicao, bool silencioso);
    // Reopens the data set in the given order.
    void Ordenar(TExMetaDataSet *dataSet, const QString &ordem);
    // Sorts the rows in memory by a visible field (another name removes the sort) and
    // goes to the first row.
    void OrdenarPorCampo(TDataSet *dataSet, const QString &campo);

    // Shows the window modally (without its minimise button) and returns its result.
    int ExecutarModal();
    // The result the window is closing with (mrOk, mrCancel, mrClose...).
    int ResultadoFechamento() const { return m_resultadoFechamento; }

    void done(int result) override;

protected:
    // Called by each window at the end of its constructor: data sets made without a
    // connection take the program's one.
    void FormCreate();
    // Runs on every close before the window goes; raise to keep it open.
    virtual void FormCloseQuery();
    virtual void FormShow();
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // True while Esc belongs to the focused control (a grid editing its row).
    virtual bool EscDoControle(QWidget *control) const;

private:
    bool PodeFechar(int result);
    bool TratarEsc();

    int m_resultadoFechamento = 0;
    bool m_modal = false;
};

// Ends a window of the program without questions, as a template window does it
// (any other window drops its edits in progress); nothing it refuses stops the end.
void EncerrarJanelaSemPerguntar(QWidget *form);

// Opens a window of class T: the single non-modal instance (brought forward when it
// exists), or, while a modal window is active, a new modal instance freed when it
// closes. Returns the non-modal instance, nullptr after a modal one.
template <typename T> T *MostrarForm()
{
    if (!QApplication::activeModalWidget())
        return FindOrCreateForm<T>(nullptr);
    auto form = std::make_unique<T>(nullptr);
    form->ExecutarModal();
    return nullptr;
}
