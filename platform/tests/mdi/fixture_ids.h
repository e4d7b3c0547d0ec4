/* Ids of the MDI tests' fixture frame. */
#ifndef MDI_FIXTURE_IDS_H
#define MDI_FIXTURE_IDS_H
#define IDI_FRAME  117
#define CMD_ABOUT  114
#define CMD_EXIT   133
#define CMD_HELP   134
#define CMD_SAVE   141
#define CMD_TILE   4011
#define CMD_CLOSEALL 4013
#define IDC_RECORD 373
#endif
