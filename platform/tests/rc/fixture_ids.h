/* Ids of the resource compiler's fixture script. */
#ifndef FIXTURE_IDS_H
#define FIXTURE_IDS_H
#define IDI_BIG        117
#define IDM_EXIT       133
#define IDM_TILE       4011
#define IDM_ABOUT      114
#define IDC_RECORD     373
#define FIXTURE_LEVEL  2
#define TWICE(x)       ((x) * 2)
#endif
