#include "MessageBoxRecorder.h"

MessageBoxRecorder::MessageBoxRecorder(int answer) : m_default(answer)
{
    m_previous = ExSetMessageBoxSeam([this](const TExMessageBoxRequest &request) {
        m_requests << request;
        return m_answers.isEmpty() ? m_default : m_answers.takeFirst();
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    ExSetMessageBoxSeam(m_previous);
}
