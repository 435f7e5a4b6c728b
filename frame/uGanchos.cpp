/*
 * Returns one function-local TGanchos, created on first call and shared.
 */
#include "uGanchos.h"

TGanchos &Ganchos()
{
    static TGanchos ganchos;
    return ganchos;
}
