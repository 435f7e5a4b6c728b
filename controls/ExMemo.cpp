/*
 * Builds a memo whose label sits above it on the left, with the Window background color.
 */
#include "ExMemo.h"

TExMemo::TExMemo(QWidget *parent)
    : QPlainTextEdit(parent), TExLabelled(this, poLeftTop), TExColored(this, TExColored::Window())
{
}
