/* mmsystem.h of the Win32 layer. */
#ifndef WIN_MMSYSTEM_H_LAYER
#define WIN_MMSYSTEM_H_LAYER
#include "win/types.h"

#endif
