/* Message-cracking helpers of the Win32 layer: the coordinates packed into a
 * mouse message's lParam, sign-extended (a point left of or above the window
 * is negative). */
#ifndef WINDOWSX_H_LAYER
#define WINDOWSX_H_LAYER
#include "win/types.h"

#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

#endif
