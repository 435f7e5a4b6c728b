#include "MessageBoxRecorder.h"

#include "WindowSystemKeys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

namespace {

QMessageBox *ShownBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && box->windowHandle())
            return box;
    return nullptr;
}

// The keys that reach the window of a box, as the window system hands them to it.
class BoxKeys : public QObject
{
public:
    explicit BoxKeys(QList<int> &keys) : m_keys(keys) { qApp->installEventFilter(this); }
    ~BoxKeys() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWindowType())
            if (const QMessageBox *box = ShownBox(); box && box->windowHandle() == watched)
                m_keys << static_cast<QKeyEvent *>(event)->key();
        return false;
    }

private:
    QList<int> &m_keys;
};

} // namespace

MessageBoxRecorder::MessageBoxRecorder(int answer) : m_default(answer)
{
    m_previous = ExSetMessageBoxSeam([this](TExMessageBoxRequest &request) {
        m_requests << request;
        if (m_key != Qt::Key_unknown)
            return ShowAndAnswer(request);
        if (m_runPosted)
            QCoreApplication::processEvents();
        return m_answers.isEmpty() ? m_default : m_answers.takeFirst();
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    ExSetMessageBoxSeam(m_previous);
}

int MessageBoxRecorder::ShowAndAnswer(TExMessageBoxRequest &request)
{
    m_keysTaken.append(QList<int>());
    const BoxKeys keys(m_keysTaken.last());
    QTimer person;
    bool pressed = false;
    QElapsedTimer shown;
    QObject::connect(&person, &QTimer::timeout, [this, &pressed, &shown] {
        QMessageBox *box = ShownBox();
        if (pressed || !box || !box->windowHandle()->isExposed())
            return;
        if (!shown.isValid()) {
            shown.start();
            if (!m_scan.isEmpty())
                TypeFromWindowSystem(box->windowHandle(), m_scan);
        }
        if (shown.elapsed() < std::max(m_reading, m_scan.isEmpty() ? 0 : 500))
            return;  // a person answers what they have read
        pressed = true;
        const QString text = m_key == Qt::Key_Return ? QStringLiteral("\r") : QString();
        PressKeyFromWindowSystem(box->windowHandle(), m_key, Qt::NoModifier, text);
    });
    person.start(10);
    return ExRealMessageBox(request);
}
