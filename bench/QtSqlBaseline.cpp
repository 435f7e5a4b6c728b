/*
 * Opens the Firebird file through Qt's QIBASE driver on a connection named "bench". It times
 * running the query with every row fetched into a QSqlQueryModel, then times reading each cell as
 * text while summing their lengths into Chars. It returns false with the error text when opening
 * or the query fails.
 */
#include "QtSqlBaseline.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQueryModel>

namespace QtSqlBaseline {

bool Available()
{
    return QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE"));
}

bool Run(const QString &path, const char *select, Times &times, QString &message)
{
    const QString name = QStringLiteral("bench");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open()) {
            message = db.lastError().text();
        } else {
            QSqlQueryModel model;
            QElapsedTimer timer;
            timer.start();
            model.setQuery(QString::fromLatin1(select), db);
            // setQuery fetches only a first batch, so this loop pulls the rest: Open then covers
            // every row and rowCount is the full count.
            while (model.canFetchMore())
                model.fetchMore();
            times.Open = timer.nsecsElapsed();
            times.Rows = model.rowCount();
            const int columns = model.columnCount();
            timer.restart();
            qint64 chars = 0;
            for (int r = 0; r < times.Rows; ++r)
                for (int c = 0; c < columns; ++c)
                    chars += model.data(model.index(r, c)).toString().size();
            times.Read = timer.nsecsElapsed();
            times.Chars = chars;
            ok = model.lastError().type() == QSqlError::NoError;
            if (!ok)
                message = model.lastError().text();
        }
        db.close();
    }
    // The inner block has already destroyed db and the model, so no handle on the connection is
    // alive when it is removed.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace QtSqlBaseline
