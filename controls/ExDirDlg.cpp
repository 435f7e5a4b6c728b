/*
 * Runs a dialog that asks for a folder, either typed into an edit or picked through a browser, and
 * can create that folder. Execute builds a fresh checked dialog each time, and the browse button
 * fills the edit. On OK, the close query checks the trimmed text according to the options. The
 * browser is reached through a replaceable function so that tests can answer in its place.
 */
#include "ExDirDlg.h"

#include "ExCheckedDialog.h"
#include "ExDialogRules.h"
#include "ExDialogs.h"
#include "ExEdit.h"
#include "ExException.h"
#include "ExFileDialog.h"
#include "ExVCLUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <memory>

namespace {

TExSelectDirectoryFunc &SelectDirectorySeam()
{
    // Empty until a caller installs one; while it is set, SelectDirectory never opens the file
    // dialog.
    static TExSelectDirectoryFunc seam;
    return seam;
}

bool SelectDirectory(QString &dir)
{
    if (SelectDirectorySeam())
        return SelectDirectorySeam()(dir);
    TExFileDialog dialog;
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setDirectory(dir);
    // A cancelled dialog or an empty selection leaves dir untouched and reports false.
    if (ExExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    dir = dialog.selectedFiles().first();
    return true;
}

} // namespace

TExSelectDirectoryFunc ExSetSelectDirectorySeam(TExSelectDirectoryFunc func)
{
    // Returns the previous function so a test can restore it when done.
    return std::exchange(SelectDirectorySeam(), std::move(func));
}

TExDirDlg::TExDirDlg(QObject *owner) : QObject(owner)
{ }

QString TExDirDlg::Dir() const
{
    // Execute stores the text as typed; the trailing "/" is added only here, on each read.
    return ExDirWithDelimiter(m_dir);
}

bool TExDirDlg::Execute()
{
    auto form = std::make_unique<TExCheckedDialog>();
    form->setWindowTitle(m_title);
    // The prompt stands above the edit at (15, 15), 3 pixels apart; the text stays as
    // typed on leaving (the close check trims it).
    m_edit = new TExEdit(form.get());
    m_edit->SetLabelPos(poTopLeft);
    m_edit->SetLabelSpace(3);
    m_edit->SetLabelCaption(m_prompt);
    m_edit->SetTrimText(false);
    m_edit->setText(m_dir);
    m_edit->setGeometry(15, 15 + m_edit->Label()->height() + 3, 350, m_edit->sizeHint().height());
    QPushButton *ok = form->AddButton(mbOK);
    QPushButton *cancel = form->AddButton(mbCancel);
    auto *browse = new QPushButton(QStringLiteral("Procurar"), form.get());
    browse->setObjectName(QStringLiteral("btnProcurar"));
    const int top = m_edit->y() + m_edit->height() + 15, height = ok->sizeHint().height();
    // Three 80-wide buttons 5 apart span 250, so they end flush with the edit's right edge and the
    // form comes out 380 wide.
    ok->setGeometry(m_edit->x() + m_edit->width() - 250, top, 80, height);
    cancel->setGeometry(ok->x() + ok->width() + 5, top, 80, height);
    browse->setGeometry(cancel->x() + cancel->width() + 5, top, 80, height);
    connect(browse, &QPushButton::clicked, this, [this] { BrowseClick(); });
    form->setFixedSize(browse->x() + browse->width() + 15, top + height + 15);
    form->OnCloseQuery = [this](int result) { CloseQuery(result == mrOk); };
    CenterForm(form.get());
    const bool accepted = form->Run() == mrOk;
    // With doValidate set, the close query has already trimmed this text.
    if (accepted)
        m_dir = m_edit->text();
    m_edit = nullptr;
    return accepted;
}

void TExDirDlg::BrowseClick()
{
    // The browser starts at whatever the edit holds, and a cancel leaves the edit as it was.
    QString dir = m_edit->text();
    if (SelectDirectory(dir))
        m_edit->setText(dir);
}

void TExDirDlg::CloseQuery(bool ok)
{
    // Cancel, or a dialog without doValidate, closes with no check at all.
    if (!ok || !m_options.Has(doValidate))
        return;
    m_edit->setText(m_edit->text().trimmed());
    const QString dir = m_edit->text();
    if (dir.isEmpty())
        RaiseControlError(m_edit, QStringLiteral("Pasta inválida."));
    // An existing folder is accepted at once, whatever the create options.
    if (QFileInfo(dir).isDir())
        return;
    if (!m_options.Has(doCreate))
        RaiseControlErrorFmt(m_edit, QStringLiteral("Pasta não encontrada:\r%1"), dir);
    if (m_options.Has(doCreatePrompt)
        && MsgDlg(
               FormatUTF8(QStringLiteral("A pasta não existe. Criar agora?\r\r%1"), dir), mtConfirmation, mbYes | mbNo)
            != mrYes)
        Abort(); // No keeps the window open without a message
    // mkpath also creates any missing parents; success is judged by the isDir check that follows.
    QDir().mkpath(dir);
    if (!QFileInfo(dir).isDir())
        RaiseControlErrorFmt(m_edit, QStringLiteral("Erro ao criar a pasta.\r\r%1"), dir);
}
