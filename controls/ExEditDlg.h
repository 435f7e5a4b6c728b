#pragma once

#include "ExCharCase.h"

#include <QObject>
#include <QString>

class QPushButton;
class TExCheckedDialog;
class TExEdit;
class TExLabel;

// Asks for one value in a small window built at each Execute: the kit's edit with its
// caption label, OK and Cancel. The descendants say what the edit holds and check it.
class TExCustomEditDlg : public QObject
{
    Q_OBJECT
public:
    explicit TExCustomEditDlg(QObject *owner = nullptr);

    QString Title() const { return m_title; }
    void SetTitle(const QString &v) { m_title = v; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &v) { m_caption = v; }
    int EditWidth() const { return m_editWidth; }
    void SetEditWidth(int v) { m_editWidth = v; }
    bool CheckMin() const { return m_checkMin; }
    void SetCheckMin(bool v) { m_checkMin = v; }
    bool CheckMax() const { return m_checkMax; }
    void SetCheckMax(bool v) { m_checkMax = v; }

    // True when the window closed with OK.
    bool Execute();

    // The parts, while Execute runs.
    TExCheckedDialog *Form() const { return m_form; }
    TExEdit *Edit() const { return m_edit; }
    TExLabel *Label() const;

protected:
    virtual void FillEdit() { }
    virtual void EditExit() { }
    // Raises to keep the window open; Ok tells whether it closes with OK.
    virtual void CloseQuery(bool ok);
    // The regular-expression check of every dialog.
    void CheckRegex();
    // Raises Message with the edit focused and its text selected.
    [[noreturn]] void Refuse(const QString &message);

    QString m_regex;

private:
    void Layout();

    QString m_title;
    QString m_caption;
    int m_editWidth = 100;
    bool m_checkMin = false;
    bool m_checkMax = false;
    TExCheckedDialog *m_form = nullptr;
    TExEdit *m_edit = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

// Asks for a text: trimmed, required, with case, length, password character and
// an optional regular expression.
class TExEditDlg : public TExCustomEditDlg
{
    Q_OBJECT
public:
    explicit TExEditDlg(QObject *owner = nullptr);

    QString Value() const { return m_value; }
    void SetValue(const QString &v) { m_value = v; }
    TExCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TExCharCase v) { m_charCase = v; }
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int v) { m_maxLength = v; }
    bool Required() const { return m_required; }
    void SetRequired(bool v) { m_required = v; }
    bool TrimText() const { return m_trimText; }
    void SetTrimText(bool v) { m_trimText = v; }
    bool PasswordChar() const { return m_password; }
    void SetPasswordChar(bool v) { m_password = v; }
    QString Regex() const { return m_regex; }
    void SetRegex(const QString &v) { m_regex = v; }

    static bool ExecuteText(const QString &title, const QString &caption, QString &value);

protected:
    void FillEdit() override;
    void CloseQuery(bool ok) override;

private:
    QString m_value;
    TExCharCase m_charCase = ecNormal;
    int m_maxLength = 0;
    bool m_required = true;
    bool m_trimText = true;
    bool m_password = false;
};

// Asks for an integer with optional limits.
class TExIntDlg : public TExCustomEditDlg
{
    Q_OBJECT
public:
    explicit TExIntDlg(QObject *owner = nullptr);

    int Value() const { return m_value; }
    void SetValue(int v) { m_value = v; }
    int MinValue() const { return m_minValue; }
    void SetMinValue(int v) { m_minValue = v; }
    int MaxValue() const { return m_maxValue; }
    void SetMaxValue(int v) { m_maxValue = v; }

protected:
    void FillEdit() override;
    void EditExit() override;
    void CloseQuery(bool ok) override;

private:
    int m_value = 0, m_minValue = 0, m_maxValue = 0;
};

// Asks for a real number rounded to Decimals, with optional limits.
class TExFloatDlg : public TExCustomEditDlg
{
    Q_OBJECT
public:
    explicit TExFloatDlg(QObject *owner = nullptr);

    int Decimals() const { return m_decimals; }
    void SetDecimals(int v) { m_decimals = v; }
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString &v) { m_displayFormat = v; }
    long double Value() const { return m_value; }
    void SetValue(long double v) { m_value = v; }
    long double MinValue() const { return m_minValue; }
    void SetMinValue(long double v) { m_minValue = v; }
    long double MaxValue() const { return m_maxValue; }
    void SetMaxValue(long double v) { m_maxValue = v; }

protected:
    void FillEdit() override;
    void EditExit() override;
    void CloseQuery(bool ok) override;

private:
    int m_decimals = 4;
    QString m_displayFormat;
    long double m_value = 0, m_minValue = 0, m_maxValue = 0;
};
