#pragma once

#include <QObject>

class TExDatabaseLaz;

// The data module: owns the one database connection for the whole run.
class TDM : public QObject
{
    Q_OBJECT
public:
    // Creates the module and runs DataModuleCreate.
    explicit TDM(QObject *owner = nullptr);
    ~TDM() override;

    TExDatabaseLaz *Database() const { return m_database; }

    // Opens the database; a failure is shown with the application's own exception
    // display and ends the application.
    void DataModuleCreate(QObject *sender);

private:
    TExDatabaseLaz *m_database;
};

// The one data module of the program.
extern TDM *DM;
