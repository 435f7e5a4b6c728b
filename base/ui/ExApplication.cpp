#include "ExApplication.h"

#include "ExDialogs.h"
#include "ExException.h"
#include "ExSeams.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QGuiApplication>
#include <QThread>

namespace {

bool g_terminated = false;

QString &Title()
{
    static QString title;
    return title;
}

// A shown dialog as wide as its title needs, grown around its centre; what it
// placed by hand moves along. A message box makes room for its title itself.
void FitTitle(QDialog *dialog)
{
    if (!dialog->isVisible() || !dialog->windowHandle())
        return;
    int extra = ExTitleBarWidth(dialog->windowHandle()->title()) - dialog->width();
    if (extra <= 0)
        return;
    extra += extra % 2;  // grows evenly on both sides of its centre
    const int width = dialog->width() + extra;
    dialog->setMaximumWidth(qMax(dialog->maximumWidth(), width));
    dialog->setMinimumWidth(qMax(dialog->minimumWidth(), width));
    dialog->resize(width, dialog->height());
    dialog->move(dialog->x() - extra / 2, dialog->y());
    if (dialog->layout())
        return;
    // Captions first: a caption that follows its edit takes its place again when
    // the edit moves after it.
    const QList<QWidget *> children = dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (const bool captions : {true, false})
        for (QWidget *child : children)
            if (!child->isWindow() && (qobject_cast<QLabel *>(child) != nullptr) == captions)
                child->move(child->x() + extra / 2, child->y());
}

// Qt's own display name would be appended to every title, even to those that already
// name the program; this filter gives each window its full title instead.
class TTitleFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange) {
            auto *widget = qobject_cast<QWidget *>(watched);
            QWindow *window = widget && widget->isWindow() ? widget->windowHandle() : nullptr;
            if (window) {
                const QString full = ExFullWindowTitle(window->title());
                if (full != window->title())
                    window->setTitle(full);
            }
            if (auto *dialog = qobject_cast<QDialog *>(watched);
                dialog && dialog->isWindow() && !qobject_cast<QMessageBox *>(dialog))
                QMetaObject::invokeMethod(
                    dialog, [d = QPointer<QDialog>(dialog)] { if (d) FitTitle(d); }, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

void ExSetApplicationTitle(const QString &title)
{
    Title() = title;
    static QObject *filter = nullptr;
    if (!filter && QCoreApplication::instance()) {
        filter = new TTitleFilter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
        QObject::connect(filter, &QObject::destroyed, [] { filter = nullptr; });
    }
}

QString ExApplicationTitle()
{
    // Until a title is given, the application's name, as Qt's display name has it.
    return Title().isEmpty() ? QCoreApplication::applicationName() : Title();
}

QString ExFullWindowTitle(const QString &title)
{
    const QString &program = Title();
    if (program.isEmpty() || title.contains(program))
        return title.isEmpty() ? QCoreApplication::applicationName() : title;
    return title.isEmpty() ? program : title + QStringLiteral(" \u2014 ") + program;
}

int ExTitleBarWidth(const QString &fullTitle)
{
    // Title bars draw in a bold face of about the application's size; their icon and
    // three buttons take about a square of the bar's height each.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int bar = qMax(metrics.height() + 8, 24);
    return metrics.horizontalAdvance(fullTitle) + 4 * bar + 16;
}

void ExApplicationTerminate()
{
    g_terminated = true;
    // Only running loops are told to end: asked while none runs, Qt would keep the
    // request, and every later loop of the process (any modal window) would end at
    // once. The start-up checks the flag before its main loop instead.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

bool ExApplicationTerminated()
{
    return g_terminated;
}

void ExResetApplicationTerminated()
{
    g_terminated = false;
}

QString ExExceptionMessage(const std::exception &e)
{
    if (const auto *ex = dynamic_cast<const Exception *>(&e))
        return ex->Message();
    return QString::fromUtf8(e.what());
}

void ExShowApplicationException(const std::exception &e)
{
    QString text = ExExceptionMessage(e);
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    TExMessageBoxRequest request;
    request.Caption = ExApplicationTitle();
    request.Text = MsgDlgText(text);
    request.DlgType = mtError;
    request.Buttons = mbOK;
    ExShowMessageBox(request);
}
