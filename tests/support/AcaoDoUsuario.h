#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <functional>

// Runs Acao as the delivery of Evento, through the application as its event loop
// delivers what the user does (a key, a click): what runs then belongs to a user action.
inline void Entregar(QEvent &evento, const std::function<void()> &acao)
{
    struct Receptor : QObject
    {
        std::function<void()> Acao;
        bool event(QEvent *) override
        {
            Acao();
            return true;
        }
    } receptor;
    receptor.Acao = acao;
    QCoreApplication::sendEvent(&receptor, &evento);
}

// Runs Acao as one user action: an event the event loop hands over from outside any other.
inline void NumaAcao(const std::function<void()> &acao)
{
    QEvent evento(QEvent::User);
    Entregar(evento, acao);
}
