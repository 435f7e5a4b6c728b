#include "ExException.h"
#include "ExGuard.h"
#include "MessageBoxRecorder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// An object whose event handler throws what it is given.
class Thrower : public QObject
{
public:
    std::function<void()> Throw;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User) {
            Throw();
            return true;
        }
        return QObject::event(e);
    }
};

// Records what reaches the application's handler while it lives.
struct HandlerRecorder
{
    HandlerRecorder()
    {
        m_previous = ExSetApplicationExceptionHandler([this](QObject *sender, std::exception &e) {
            Senders.append(sender);
            Messages.append(QString::fromUtf8(e.what()));
        });
    }
    ~HandlerRecorder() { ExSetApplicationExceptionHandler(m_previous); }

    QList<QObject *> Senders;
    QStringList Messages;

private:
    TExExceptionEvent m_previous;
};

} // namespace

TEST(ExGuard, EventHandlerExceptionsReachTheApplicationHandler)
{
    HandlerRecorder handler;
    Thrower thrower;
    thrower.Throw = [] { throw Exception("falhou no evento"); };
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &event);  // does not escape
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&thrower);
    ASSERT_EQ(handler.Messages, QStringList({"falhou no evento", "falhou no evento"}));
    EXPECT_EQ(handler.Senders.first(), &thrower);
}

TEST(ExGuard, SlotsRunInsideTheGuard)
{
    HandlerRecorder handler;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &timer,
                     [&] { ExGuard(&timer, [] { throw std::runtime_error("erro de biblioteca"); }); });
    timer.start(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(handler.Messages, QStringList({"erro de biblioteca"}));
    EXPECT_EQ(handler.Senders.first(), &timer);
}

TEST(ExGuard, SilentAbortIsNeverShown)
{
    HandlerRecorder handler;
    ExGuard([] { Abort(); });
    EXPECT_TRUE(handler.Messages.isEmpty());

    // Without an installed handler the application's own display shows the error.
    ExSetApplicationExceptionHandler(nullptr);
    MessageBoxRecorder boxes;
    ExGuard([] { Abort(); });
    EXPECT_TRUE(boxes.Requests().isEmpty());
    ExGuard([] { throw Exception("Sem tradutor"); });
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests().first().Text, "Sem tradutor.");
}
