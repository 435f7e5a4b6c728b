#include "ExMessageBox.h"

#include "ExApplication.h"
#include "ExSeams.h"
#include "ExTypeAhead.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

struct ButtonInfo
{
    TMsgDlgBtn Kind;
    const char *Caption;  // UTF-8
    QMessageBox::ButtonRole Role;
    TModalResult Result;
};

// In the order the boxes show them.
constexpr ButtonInfo kButtons[] = {
    {mbYes, "&Sim", QMessageBox::YesRole, mrYes},
    {mbNo, "&Não", QMessageBox::NoRole, mrNo},
    {mbOK, "&OK", QMessageBox::AcceptRole, mrOk},
    {mbCancel, "&Cancelar", QMessageBox::RejectRole, mrCancel},
    {mbAbort, "Abortar", QMessageBox::RejectRole, mrAbort},
    {mbRetry, "&Tentar novamente", QMessageBox::AcceptRole, mrRetry},
    {mbIgnore, "&Ignorar", QMessageBox::AcceptRole, mrIgnore},
    {mbAll, "&Todos", QMessageBox::YesRole, mrAll},
    {mbNoToAll, "Não para todos", QMessageBox::NoRole, mrNoToAll},
    {mbYesToAll, "Sim para &todos", QMessageBox::YesRole, mrYesToAll},
    {mbHelp, "&Ajuda", QMessageBox::HelpRole, mrNone},
    {mbClose, "&Fechar", QMessageBox::RejectRole, mrClose},
};

const ButtonInfo *InfoOf(TMsgDlgBtn kind)
{
    for (const auto &info : kButtons) {
        if (info.Kind == kind)
            return &info;
    }
    return nullptr;
}

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

// A letter that names a button (the "S" of "&Sim") answers at once, as Enter and Esc
// do, rather than after the button's pressed look: a key typed right after the answer
// goes to the window under the box, never to a box still up.
class TLetterAnswersAtOnce : public QObject
{
public:
    explicit TLetterAnswersAtOnce(QMessageBox &box) : QObject(&box), m_box(box) { box.installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_box || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
            return false;
        for (QAbstractButton *button : m_box.buttons()) {
            const QKeySequence shortcut = button->shortcut();
            if (!shortcut.isEmpty() && shortcut[0].key() == key->key() && button->isEnabled()) {
                button->click();
                return true;
            }
        }
        return false;
    }

private:
    QMessageBox &m_box;
};

int Place(int nearEdge, int extent, int size, int mode, int margin)
{
    switch (mode) {
    case 1: return nearEdge + margin;
    case 3: return nearEdge + extent - size - margin;
    default: return nearEdge + (extent - size) / 2;
    }
}

} // namespace

QString MsgDlgButtonCaption(TMsgDlgBtn kind)
{
    const ButtonInfo *info = InfoOf(kind);
    return info ? QString::fromUtf8(info->Caption) : QString();
}

QString MsgDlgTypeCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QStringLiteral("Aviso");
    case mtError: return QStringLiteral("Erro");
    case mtInformation: return QStringLiteral("Informação");
    case mtConfirmation: return QStringLiteral("Confirmação");
    default: return ExApplicationTitle();
    }
}

TModalResult MsgDlgButtonResult(TMsgDlgBtn kind)
{
    const ButtonInfo *info = InfoOf(kind);
    return info ? info->Result : mrNone;
}

QPoint MsgDlgPlacement(const QRect &workArea, const QSize &size, int horzPos, int vertPos, int margin)
{
    return QPoint(Place(workArea.left(), workArea.width(), size.width(), horzPos, margin),
                  Place(workArea.top(), workArea.height(), size.height(), vertPos, margin));
}

int ExRealMessageBox(TExMessageBoxRequest &request)
{
    QMessageBox box(IconOf(request.DlgType),
                    request.Caption.isEmpty() ? MsgDlgTypeCaption(request.DlgType) : request.Caption,
                    request.Text, QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);

    QList<QPair<QPushButton *, const ButtonInfo *>> buttons;
    QList<QPushButton *> okButtons;
    for (const auto &info : kButtons) {
        if (!(request.Buttons & info.Kind))
            continue;
        QPushButton *button = box.addButton(QString::fromUtf8(info.Caption), info.Role);
        buttons.append({button, &info});
        if (info.Result == mrOk)
            okButtons << button;
        if (info.Kind == request.DefaultButton)
            box.setDefaultButton(button);
    }

    QCheckBox *check = nullptr;
    if (request.ShowCheckBox) {
        check = new QCheckBox(request.CheckCaption);
        check->setChecked(request.Checked);
        box.setCheckBox(check);
        if (request.CheckRequire) {
            const auto enableOk = [check, okButtons] {
                for (QPushButton *button : okButtons)
                    button->setEnabled(check->isChecked());
            };
            enableOk();
            QObject::connect(check, &QCheckBox::toggled, &box, enableOk);
        }
    }

    // The desktop cuts a title wider than the box, whose own measure leaves too little
    // room for the title bar's buttons: the box is at least as wide as its title.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const QMargins margins = grid->contentsMargins();
        const int width = ExTitleBarWidth(ExFullWindowTitle(box.windowTitle())) - margins.left() - margins.right();
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }

    if (request.HorzPos != 0 || request.VertPos != 0) {
        // The box knows its final size only once shown.
        QTimer::singleShot(0, &box, [&box, &request] {
            box.move(MsgDlgPlacement(ExWorkArea(), box.frameGeometry().size(), request.HorzPos,
                                     request.VertPos, request.Margin));
        });
    }

    new TLetterAnswersAtOnce(box);
    TExTypeAheadBox::Shown(&box);  // it takes the keys given to it
    box.exec();
    if (check)
        request.Checked = check->isChecked();
    const QAbstractButton *clicked = box.clickedButton();
    for (const auto &[button, info] : buttons) {
        if (button != clicked)
            continue;
        // Closing the box through its window takes the only button as the answer
        // without a click: an unticked required box must not answer OK that way.
        if (info->Result == mrOk && check && request.CheckRequire && !check->isChecked())
            return mrCancel;
        return info->Result;
    }
    return mrCancel;
}
