/* user_controls declarations of the Win32 layer. */
#ifndef WIN_USER_CONTROLS_H
#define WIN_USER_CONTROLS_H
#include "types.h"

#endif
