/* share.h of the Win32 layer. */
#ifndef WIN_SHARE_H_LAYER
#define WIN_SHARE_H_LAYER
#include "win/types.h"

#endif
