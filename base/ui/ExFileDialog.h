#pragma once

#include <QFileDialog>

// Qt's own file dialog, never the desktop's, so that it speaks the program's
// Portuguese and shows sizes and dates in the Brazilian format whatever the process
// locale is (Qt's file list formats them by the process locale).
class TExFileDialog : public QFileDialog
{
    Q_OBJECT
public:
    explicit TExFileDialog(QWidget *parent = nullptr);
};
