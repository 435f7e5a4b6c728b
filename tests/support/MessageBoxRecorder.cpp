#include "MessageBoxRecorder.h"

#include "WindowSystemKeys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace {

QList<QMessageBox *> ShownBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && box->windowHandle())
            boxes << box;
    return boxes;
}

// The keys that reach the window of one box, as the window system hands them to it; the
// list of each box may move as a box over it adds its own.
class BoxKeys : public QObject
{
public:
    BoxKeys(QList<QList<int>> &keys, qsizetype index, const QPointer<QMessageBox> &box)
        : m_keys(keys), m_index(index), m_box(box)
    {
        qApp->installEventFilter(this);
    }
    ~BoxKeys() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWindowType() && m_box && m_box->windowHandle() == watched)
            m_keys[m_index] << static_cast<QKeyEvent *>(event)->key();
        return false;
    }

private:
    QList<QList<int>> &m_keys;
    const qsizetype m_index;
    const QPointer<QMessageBox> &m_box;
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
    // This call's box is the first one to show that was not up before it (one that comes
    // over it comes later, from its event loop).
    const QList<QMessageBox *> before = ShownBoxes();
    QPointer<QMessageBox> box;
    m_keysTaken.append(QList<int>());
    const BoxKeys keys(m_keysTaken, m_keysTaken.size() - 1, box);
    QTimer person;
    bool pressed = false;
    bool typed = m_typed.isEmpty();
    QElapsedTimer shown, reading;
    QObject::connect(&person, &QTimer::timeout, [&] {
        for (QMessageBox *b : ShownBoxes())
            if (!box && !before.contains(b))
                box = b;
        if (pressed || !box || !box->isVisible() || !box->windowHandle()->isExposed())
            return;
        if (!shown.isValid()) {
            shown.start();
            ++m_shownCount;
            if (m_shown)
                m_shown();
        }
        if (!typed) {
            if (shown.elapsed() < m_typedAfter)
                return;
            typed = true;
            TypeFromWindowSystem(box->windowHandle(), m_typed);
        }
        if (m_ready && !m_ready())
            return;
        // A person answers what they have read, once nothing else comes on the box.
        if (!reading.isValid())
            reading.start();
        if (reading.elapsed() < m_reading)
            return;
        pressed = true;
        // A letter comes with its text, as a keyboard types it.
        const QString text = m_key == Qt::Key_Return                  ? QStringLiteral("\r")
                             : m_key >= Qt::Key_A && m_key <= Qt::Key_Z ? QString(QChar(m_key).toLower())
                                                                        : QString();
        PressKeyFromWindowSystem(box->windowHandle(), m_key, Qt::NoModifier, text);
    });
    person.start(10);
    const QPointer<QWidget> active = QApplication::activeWindow();
    const int answer = ExRealMessageBox(request);
    // As a window manager does, a while after the box has gone, the window under it has
    // the focus again, unless a modal window came over it meanwhile.
    QTimer::singleShot(50, [active] {
        const QWidget *modal = QApplication::activeModalWidget();
        if (active && active->isVisible() && (!modal || modal == active)) {
            active->activateWindow();
            QApplication::setActiveWindow(active);
        }
    });
    return answer;
}
