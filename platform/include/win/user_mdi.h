/* user_mdi declarations of the Win32 layer. */
#ifndef WIN_USER_MDI_H
#define WIN_USER_MDI_H
#include "types.h"

#endif
