/*
 * Builds the captioned edit with its label placed left of it and vertically centred.
 */
#include "ExEdit.h"

TExEdit::TExEdit(QWidget *parent) : TExCustomEdit(parent), TExLabelled(this, poLeftCenter)
{
}
