#pragma once

#include "ExEnumSet.h"

#include <QObject>
#include <functional>

class TExEdit;

enum TExDirOption { doValidate, doCreate, doCreatePrompt };
using TExDirOptions = TExEnumSet<TExDirOption>;

// Picks a folder in the platform's folder browser starting from Dir; false when
// the user cancelled. Tests install their own.
using TExSelectDirectoryFunc = std::function<bool(QString &dir)>;
TExSelectDirectoryFunc ExSetSelectDirectorySeam(TExSelectDirectoryFunc func);

// Asks for a folder, typed or browsed, and can create one that does not exist.
class TExDirDlg : public QObject
{
    Q_OBJECT
public:
    explicit TExDirDlg(QObject *owner = nullptr);

    // The folder with a trailing "/"; an empty folder reads as empty.
    QString Dir() const;
    void SetDir(const QString &dir) { m_dir = dir; }
    TExDirOptions Options() const { return m_options; }
    void SetOptions(TExDirOptions options) { m_options = options; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &v) { m_title = v; }
    QString Prompt() const { return m_prompt; }
    void SetPrompt(const QString &v) { m_prompt = v; }
    // The folder edit with the prompt as its caption, while Execute runs.
    TExEdit *Edit() const { return m_edit; }

    bool Execute();

protected:
    virtual void BrowseClick();
    virtual void CloseQuery(bool ok);

private:
    QString m_dir;
    TExDirOptions m_options{doValidate, doCreate, doCreatePrompt};
    QString m_title = QStringLiteral("Pasta");
    QString m_prompt = QStringLiteral("Digite o endereço da pasta ou clique em Procurar");
    TExEdit *m_edit = nullptr;
};
