// Builds the schema update file from the numbered scripts: each file "NNNN.sql"
// brings the database to version NNNN; its first line "-- <description>" names it,
// the rest is the script, statements ended by "^".
#include "BinBufWriter.h"
#include "ExDBUpdateKey.h"
#include "ExInstalacao.h"
#include "ExException.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <cstdio>

namespace {

struct Item
{
    QString Description;
    QString Script;
};

constexpr int kMaxDescription = 100;

Item ReadScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler %1: %2").arg(path, file.errorString()));
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype eol = text.indexOf(QLatin1Char('\n'));
    const QString first = text.left(eol < 0 ? text.size() : eol).trimmed();
    if (!first.startsWith(QLatin1String("-- ")))
        throw Exception(QStringLiteral("%1: a primeira linha deve ser \"-- <descrição>\".").arg(path));
    Item item{first.mid(3).trimmed(), eol < 0 ? QString() : text.mid(eol + 1)};
    if (item.Description.isEmpty())
        throw Exception(QStringLiteral("%1: a descrição está vazia.").arg(path));
    // The field holds bytes, not characters: an accented letter takes two.
    const qsizetype bytes = item.Description.toUtf8().size();
    if (bytes > kMaxDescription)
        throw Exception(QStringLiteral("%1: a descrição tem %2 bytes (UTF-8); o máximo é %3.")
                            .arg(path)
                            .arg(bytes)
                            .arg(kMaxDescription));
    return item;
}

int VersionOf(const QString &path)
{
    bool ok = false;
    const int version = QFileInfo(path).completeBaseName().toInt(&ok);
    if (!ok || version <= 0)
        throw Exception(QStringLiteral("%1: o nome deve ser o número da versão.").arg(path));
    return version;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "uso: zelpar-gerar-dbu <Zelpar.dbu> <NNNN.sql>...\n");
        return 2;
    }
    try {
        // Signed with the key built into the program.
        const QString appKey = DBUpdateAppKey(TExInstalacao::ChaveInternaPadrao());
        QMap<int, Item> items;
        for (const QString &path : args.mid(2)) {
            const int version = VersionOf(path);
            if (items.contains(version))
                throw Exception(QStringLiteral("Versão repetida: %1").arg(version));
            items.insert(version, ReadScript(path));
        }
        TBinBufWriter writer(DBUpdateFields());
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            writer.AddRecord({it.key(), it->Description, it->Script,
                              DBUpdateKey(it.key(), it->Description, it->Script, appKey)});
        writer.SaveToFile(args[1]);  // mode 0644: others may not change the scripts
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
