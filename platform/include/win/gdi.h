/* gdi declarations of the Win32 layer. */
#ifndef WIN_GDI_H
#define WIN_GDI_H
#include "types.h"

#endif
