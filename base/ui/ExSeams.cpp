#include "ExSeams.h"

#include <QDialog>

#include "ExException.h"
#include "ExTypeAhead.h"
#include "ExWaitDlg.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

template <typename F> F &Seam()
{
    static F seam;
    return seam;
}

} // namespace

int ExShowMessageBox(TExMessageBoxRequest &request)
{
    // The box takes only the keys given to it once shown: those typed ahead of it wait
    // for the window they were typed in, and it shows once the typing has paused.
    TExTypeAheadBox typeAhead;
    typeAhead.WaitForTypingPause();
    if (request.DlgType == mtError)
        typeAhead.Refuse();  // what was typed before it is read is not its correction
    const TExWaitDlgsHidden waitsHidden;  // no wait window stays behind a message
    const auto &seam = Seam<TExMessageBoxFunc>();
    return seam ? seam(request) : ExRealMessageBox(request);
}

int ExShowMessageBox(const TExMessageBoxRequest &request)
{
    TExMessageBoxRequest copy = request;
    return ExShowMessageBox(copy);
}

TExMessageBoxFunc ExSetMessageBoxSeam(TExMessageBoxFunc func)
{
    return std::exchange(Seam<TExMessageBoxFunc>(), std::move(func));
}

namespace {
TExBeepFunc &BeepSeam()  // its own: another seam may have the same type
{
    static TExBeepFunc seam;
    return seam;
}
} // namespace

void ExBeep()
{
    const auto &seam = BeepSeam();
    if (seam)
        seam();
    else
        QApplication::beep();
}

TExBeepFunc ExSetBeepSeam(TExBeepFunc func)
{
    return std::exchange(BeepSeam(), std::move(func));
}

QRect ExWorkArea()
{
    const auto &seam = Seam<TExWorkAreaFunc>();
    return seam ? seam() : ExRealWorkArea();
}

TExWorkAreaFunc ExSetWorkAreaSeam(TExWorkAreaFunc func)
{
    return std::exchange(Seam<TExWorkAreaFunc>(), std::move(func));
}

QRect ExRealWorkArea()
{
    QScreen *screen = nullptr;
    if (const QWidget *active = QApplication::activeWindow())
        screen = active->screen();
    if (!screen) {
        for (const QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->inherits("QMainWindow")) {
                screen = w->screen();
                break;
            }
        }
    }
    if (!screen)
        screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        throw Exception(QStringLiteral("Não foi possível obter a área de trabalho da tela."));
    return screen->availableGeometry();
}

namespace {
TExModalFunc &ModalSeam()
{
    static TExModalFunc seam;
    return seam;
}
} // namespace

int ExExecModal(QDialog &dialog)
{
    const auto &seam = ModalSeam();
    return seam ? seam(dialog) : dialog.exec();
}

TExModalFunc ExSetModalSeam(TExModalFunc func)
{
    return std::exchange(ModalSeam(), std::move(func));
}
