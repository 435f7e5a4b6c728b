#pragma once

#include "MessageBoxRecorder.h"

#include <QString>

// A person who deletes a row with Ctrl+Del and answers "Deseja excluir o registro atual?"
// with a key 0.3 s after it shows, too soon to have read it, then with the same key at
// 1.5 s: the first key is no answer, and nothing but the box may take it.
struct TRespostaApressada
{
    const char *Caso;
    const char *Texto;  // the key as typed ('\n' Enter, '\x1b' Esc)
    Qt::Key Tecla;
    bool Exclui;        // what the person chose
};

inline constexpr TRespostaApressada kRespostasApressadas[] = {
    {"Enter", "\n", Qt::Key_Return, true},
    {"s", "s", Qt::Key_S, true},
    {"n", "n", Qt::Key_N, false},
    {"Esc", "\x1b", Qt::Key_Escape, false},
};

// The boxes shown while Caixas lives are answered so.
inline void ResponderApressado(MessageBoxRecorder &caixas, const TRespostaApressada &resposta)
{
    caixas.TypeOnShownBoxes(QString::fromLatin1(resposta.Texto), 300);
    caixas.ReadShownBoxesFor(1200);
    caixas.AnswerShownBoxesWithKey(resposta.Tecla);
}
