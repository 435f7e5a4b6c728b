#include "ExAcao.h"

#include <QEvent>

namespace {

// Per thread: only the GUI thread's deliveries are the user's, and other threads
// deliver events of their own.
thread_local int t_profundidade = 0;
thread_local qint64 t_acao = 0;

bool DoUsuario(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::Close:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

qint64 ExAcaoAtual()
{
    return t_profundidade > 0 ? t_acao : 0;
}

TExEntregaEvento::TExEntregaEvento(const QEvent *event)
{
    if (++t_profundidade == 1 || (event && DoUsuario(event)))
        ++t_acao;
}

TExEntregaEvento::~TExEntregaEvento()
{
    --t_profundidade;
}
