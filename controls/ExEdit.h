#pragma once

#include "ExCustomEdit.h"
#include "ExLabelled.h"

// The edit the windows place: a TExCustomEdit with its caption label.
class TExEdit : public TExCustomEdit, public TExLabelled
{
    Q_OBJECT
public:
    explicit TExEdit(QWidget *parent = nullptr);

    // The label's caption while the label is shown.
    QString GetFieldCaption() const override { return LabelFieldCaption(); }
};
