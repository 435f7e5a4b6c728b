/*
 * Writes the script as a one-record update file for the version after the stored one, keyed with
 * the installation's default internal key, and runs it on db through the update runner; any result
 * other than 1 throws.
 */
#include "UpdateScript.h"

#include "BinBufWriter.h"
#include "ExDBUpdateKey.h"
#include "ExIBUpdate.h"
#include "ExInstalacao.h"
#include "MessageBoxRecorder.h"
#include "SchemaDatabase.h"
#include "SeamOverrides.h"

#include <QTemporaryDir>

void ApplyUpdateScript(TExDatabaseLaz &db, const QString &script)
{
    const int version = StoredVersion(db) + 1;
    const QString description = QStringLiteral("Versão %1").arg(version);
    TBinBufWriter writer(DBUpdateFields());
    writer.AddRecord({version, description, script,
                      DBUpdateKey(version, description, script, DBUpdateAppKey(TExInstalacao::ChaveInternaPadrao()))});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Zelpar.dbu"));
    writer.SaveToFile(file);
    // The runner's message boxes are answered Ok and its confirmation Yes.
    MessageBoxRecorder boxes(mrOk);
    const ModalAnswer confirm(mrYes);
    TExIBUpdate update;
    ConnectRunner(update, db);
    update.Items().LoadFromFile(file);
    if (update.Execute() != 1)
        throw std::runtime_error("the update script was not applied");
}
