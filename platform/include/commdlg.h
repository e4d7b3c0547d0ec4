/* commdlg.h of the Win32 layer. */
#ifndef WIN_COMMDLG_H_LAYER
#define WIN_COMMDLG_H_LAYER
#include "win/types.h"

#endif
