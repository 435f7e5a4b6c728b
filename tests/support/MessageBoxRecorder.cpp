#include "MessageBoxRecorder.h"

#include <QCoreApplication>

MessageBoxRecorder::MessageBoxRecorder(int answer) : m_default(answer)
{
    m_previous = ExSetMessageBoxSeam([this](const TExMessageBoxRequest &request) {
        m_requests << request;
        if (m_runPosted)
            QCoreApplication::processEvents();
        return m_answers.isEmpty() ? m_default : m_answers.takeFirst();
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    ExSetMessageBoxSeam(m_previous);
}
