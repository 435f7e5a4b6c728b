#pragma once

#include <QString>

// The check for a newer version of the program: an information file of name=value
// lines from the maker's site, the question, then the page in the browser or the
// installer downloaded, checked against its published SHA-256 and started.
class TAtualizacao
{
public:
    bool Silencioso = false;  // the timer's check: no window unless there is news
    QString Versao;
    QString Download;
    QString Pagina;
    QString Mensagem;
    QString SHA256;  // of the installer, 64 hexadecimal digits

    // The whole check. After the installer started it ends with the silent abort.
    void Verificar();
    // Fetches the information file and reads its values; false when that failed.
    bool BaixarInformacao();

private:
    void Instalar();
    void AbrirNoNavegador(const QString &motivo);
};

// Runs one check. With Silencioso every error is swallowed; otherwise it reaches
// the caller.
void VerificarAtualizacao(bool silencioso);
