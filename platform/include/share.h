/* Shared-open modes of the C runtime's _fsopen. */
#ifndef WIN_SHARE_H_LAYER
#define WIN_SHARE_H_LAYER
#include <stdio.h>

#define _SH_DENYRW 0x10
#define _SH_DENYWR 0x20
#define _SH_DENYRD 0x30
#define _SH_DENYNO 0x40
#define _SH_SECURE 0x80
#define SH_DENYRW _SH_DENYRW
#define SH_DENYWR _SH_DENYWR
#define SH_DENYRD _SH_DENYRD
#define SH_DENYNO _SH_DENYNO

/* Opens like fopen; "t" or no "b" in the mode is the text mode of the
 * programs' platform: '\n' is written as "\r\n" and "\r\n" reads as '\n'. */
FILE *_fsopen(const char *filename, const char *mode, int shflag);

#endif
