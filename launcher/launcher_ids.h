// Resource and command ids of the launcher.
#ifndef LAUNCHER_IDS_H
#define LAUNCHER_IDS_H

#define IDI_LAUNCHER_BIG   107
#define IDI_LAUNCHER_SMALL 108
#define IDM_LAUNCHER_MENU  109

#define IDM_ABOUT 104
#define IDM_EXIT  105
#define IDM_HELP  32772

#endif
