#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

// Were a box never answered, it goes after a while, so that the test fails instead of
// waiting for it for ever: every box still up then is cancelled, the one over another
// first. On the GUI thread, as the boxes' own event loops run its timer.
class BoxRescue
{
public:
    explicit BoxRescue(int ms)
    {
        m_timer.setInterval(ms);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_timer.setInterval(500);
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box == QApplication::activeModalWidget())
                    box->done(QMessageBox::Cancel);
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};
