#pragma once

#include <QList>
#include <QObject>
#include <exception>

class Exception;

// The program's handler of exceptions that nothing else caught: puts known database
// engine texts in Portuguese, rewrites the foreign-key violation users meet, ends the
// text with a full stop and shows it in an error box. While it lives it is the
// application's exception handler.
class TErro
{
public:
    TErro();
    ~TErro();
    TErro(const TErro &) = delete;
    TErro &operator=(const TErro &) = delete;

    void Handler(QObject *sender, std::exception &e);

    // Replaces the message of a known engine error (known by one of its engine codes
    // or by its text); true when it did.
    static bool Traduzir(Exception &e);

    // The engine's network failures: the server not reached, the connection lost, a
    // request with no answer in time.
    static bool FalhaDeRede(const std::exception &e);
    // A network failure of a commit: the work may be stored or not.
    static bool GravacaoIncerta(const std::exception &e);
    // A key or unique value another row already holds.
    static bool ChaveDuplicada(const std::exception &e);
    static bool ChaveDuplicada(const QList<qint64> &codigos);
    // Another connection holds the row a change needs.
    static bool RegistroEmUso(const std::exception &e);
    // The same, by the engine codes of a failed request.
    static bool RegistroEmUso(const QList<qint64> &codigos);
};
