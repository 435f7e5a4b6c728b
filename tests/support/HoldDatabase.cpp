// Another program open on a database: holds an embedded attachment to the file named
// on the command line, says "aberto" once it holds it and lets go when its standard
// input closes.
#include "ExDatabaseLaz.h"
#include "ExFirebirdApi.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    int code = 0;
    {
        TExDatabaseLaz db;
        db.SetDatabaseName(QString::fromLocal8Bit(argv[1]));
        db.SetUserName(QStringLiteral("SYSDBA"));
        db.SetCharSet(QStringLiteral("UTF8"));
        try {
            db.Open();
            std::puts("aberto");
            std::fflush(stdout);
            while (std::getchar() != EOF) {
            }
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            code = 1;
        }
    }
    ExFb::Shutdown();
    return code;
}
