/* user declarations of the Win32 layer. */
#ifndef WIN_USER_H
#define WIN_USER_H
#include "types.h"

#endif
