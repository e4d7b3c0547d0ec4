/* htmlhelp.h of the Win32 layer. */
#ifndef WIN_HTMLHELP_H_LAYER
#define WIN_HTMLHELP_H_LAYER
#include "win/types.h"

#endif
