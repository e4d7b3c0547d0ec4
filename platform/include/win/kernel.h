/* kernel declarations of the Win32 layer. */
#ifndef WIN_KERNEL_H
#define WIN_KERNEL_H
#include "types.h"

#endif
