#pragma once

#include "ExDialogTypes.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The pieces of the real message box that the message layer shares.

// The caption a button kind shows ("&Sim", "&Não", ...).
QString MsgDlgButtonCaption(TMsgDlgBtn kind);
// The caption of a box whose caller gave none ("Aviso", "Erro", ...).
QString MsgDlgTypeCaption(TMsgDlgType type);
// The modal result of a button kind.
TModalResult MsgDlgButtonResult(TMsgDlgBtn kind);

// Top-left corner of a box of Size on the work area: per axis 1 = near edge +
// margin, 3 = far edge - size - margin, anything else centred.
QPoint MsgDlgPlacement(const QRect &workArea, const QSize &size, int horzPos, int vertPos, int margin);
