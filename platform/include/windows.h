/* The Win32 API subset the suite's programs use, declared as documented. */
#ifndef WINDOWS_H_LAYER
#define WINDOWS_H_LAYER
#include "win/types.h"
#include "win/kernel.h"
#include "win/gdi.h"
#include "win/user.h"
#include "win/user_controls.h"
#include "win/user_mdi.h"
#include "mmsystem.h"
#include "commdlg.h"
#endif
