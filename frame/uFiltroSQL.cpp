/*
 * Scans the condition once, left to right, and returns the first problem found as a Portuguese
 * phrase, or empty when there is none. Literals and quoted identifiers are skipped whole through
 * FimCitacao and FimLiteralQ. Words are upper-cased and checked against the forbidden names. Other
 * characters track the parenthesis depth and break word sequences. VerificarFiltroSQL raises that
 * phrase as an error.
 */
#include "uFiltroSQL.h"

#include "ExDialogs.h"

#include <QStringList>

namespace {

// '$' counts as part of a word, so RDB$SET_CONTEXT reads as one word.
bool CaractereIdentificador(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The end of a literal or quoted identifier that opens at Inicio with Aspa, where a
// doubled Aspa stands for itself; -1 when it never closes.
qsizetype FimCitacao(const QString &s, qsizetype inicio, QChar aspa)
{
    // For 'it''s' starting at 0, the apostrophes at 3 and 4 are a doubled pair and are skipped, so
    // the result is 6.
    for (qsizetype i = inicio + 1; i < s.size(); ++i) {
        if (s[i] != aspa)
            continue;
        if (i + 1 < s.size() && s[i + 1] == aspa) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

// The end of Firebird's q'<d>…<d>' literal whose q is at Inicio; -1 when it never
// closes. The closing delimiter pairs an opening bracket, else it is the same one.
qsizetype FimLiteralQ(const QString &s, qsizetype inicio)
{
    // Needs at least the q, the apostrophe and the delimiter; "q'" alone at the end never closes.
    if (inicio + 2 >= s.size())
        return -1;
    const QChar abre = s[inicio + 2];
    QChar fecha = abre;
    for (const auto &[a, f] : {std::pair{'(', ')'}, {'[', ']'}, {'{', '}'}, {'<', '>'}})
        if (abre == QLatin1Char(a))
            fecha = QLatin1Char(f);
    // For q'{a}' at 0: the delimiter is '{', so the closer is '}'; s[4] is '}' and s[5] is an
    // apostrophe, so the result is 5.
    for (qsizetype i = inicio + 3; i + 1 < s.size(); ++i)
        if (s[i] == fecha && s[i + 1] == QLatin1Char('\''))
            return i + 1;
    return -1;
}

QString Proibido(const QString &oque)
{
    return QStringLiteral("%1 não é permitido").arg(oque);
}

} // namespace

QString ProblemaFiltroSQL(const QString &s)
{
    int nivel = 0;
    QStringList palavras;  // the last words read, for NEXT VALUE FOR
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        // A null QChar at the end makes every two-character check fail on the last character.
        const QChar proximo = i + 1 < s.size() ? s[i + 1] : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype fim = FimCitacao(s, i, c);
            if (fim < 0)
                return c == QLatin1Char('\'') ? QStringLiteral("texto sem o apóstrofo que o fecha")
                                              : QStringLiteral("nome sem as aspas que o fecham");
            // A literal between words breaks the NEXT VALUE FOR sequence.
            palavras.clear();
            i = fim + 1;
        } else if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && proximo == QLatin1Char('\'')) {
            const qsizetype fim = FimLiteralQ(s, i);
            if (fim < 0)
                return QStringLiteral("texto sem o apóstrofo que o fecha");
            palavras.clear();
            i = fim + 1;
        } else if (CaractereIdentificador(c)) {
            qsizetype fim = i;
            while (fim < s.size() && CaractereIdentificador(s[fim]))
                ++fim;
            const QString palavra = s.mid(i, fim - i).toUpper();
            i = fim;
            if (palavra == QLatin1String("GEN_ID") || palavra == QLatin1String("RDB$SET_CONTEXT") ||
                palavra == QLatin1String("RDB$GET_CONTEXT"))
                return Proibido(palavra);
            // Only at depth 0, where these words would end the condition; inside parentheses, such
            // as a subquery, they pass.
            if (nivel == 0 && (palavra == QLatin1String("ORDER") || palavra == QLatin1String("ROWS") ||
                               palavra == QLatin1String("FETCH") || palavra == QLatin1String("UNION") ||
                               palavra == QLatin1String("PLAN")))
                return Proibido(palavra);
            palavras << palavra;
            // Keeps only the last three words, the length of NEXT VALUE FOR.
            if (palavras.size() > 3)
                palavras.removeFirst();
            if (palavras == QStringList{QStringLiteral("NEXT"), QStringLiteral("VALUE"), QStringLiteral("FOR")})
                return Proibido(QStringLiteral("NEXT VALUE FOR"));
        } else {
            if (c == QLatin1Char(';'))
                return Proibido(QStringLiteral(";"));
            if (c == QLatin1Char('-') && proximo == QLatin1Char('-'))
                return Proibido(QStringLiteral("comentário (--)"));
            if (c == QLatin1Char('/') && proximo == QLatin1Char('*'))
                return Proibido(QStringLiteral("comentário (/*)"));
            if (c == QLatin1Char('(')) {
                ++nivel;
            } else if (c == QLatin1Char(')') && --nivel < 0) {
                return QStringLiteral("parêntese fechado sem ter sido aberto");
            }
            // Blanks keep the word sequence; any other character, such as a comma, breaks it.
            if (!c.isSpace())
                palavras.clear();
            ++i;
        }
    }
    if (nivel > 0)
        return QStringLiteral("parêntese aberto sem ter sido fechado");
    return {};
}

void VerificarFiltroSQL(const QString &condicao)
{
    const QString problema = ProblemaFiltroSQL(condicao);
    if (!problema.isEmpty())
        RaiseErrorFmt(QStringLiteral("Filtro SQL inválido: %1."), problema);
}
