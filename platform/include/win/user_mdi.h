/* MDI, menus, resources (icons, cursors, accelerators), dialog boxes and
 * message boxes, declared as documented. */
#ifndef WIN_USER_MDI_H
#define WIN_USER_MDI_H
#include "types.h"
#include "user.h"

/* Declares the tag at file scope. In C, a struct first named inside a parameter list is local to
   that prototype, and callers' message pointers would then not match. */
struct tagMSG;

/* ------------------------------------------------------------------ messages
 * Messages of this part that the window manager's header may also define. */
#ifndef WM_CHILDACTIVATE
#define WM_CHILDACTIVATE 0x0022
#endif
#ifndef WM_NEXTDLGCTL
#define WM_NEXTDLGCTL 0x0028
#endif
#ifndef WM_GETDLGCODE
#define WM_GETDLGCODE 0x0087
#endif
#ifndef WM_INITDIALOG
/* lParam carries the dwInitParam given to DialogBoxParamA. Returning TRUE lets the dialog set the
   default focus; a handler that has set the focus itself returns FALSE. */
#define WM_INITDIALOG 0x0110
#endif
#ifndef WM_SYSCOMMAND
#define WM_SYSCOMMAND 0x0112
#endif
#ifndef WM_INITMENU
#define WM_INITMENU 0x0116
#endif
#ifndef WM_INITMENUPOPUP
/* Arrives before the popup is shown, which makes it the place to refresh grey and check states. */
#define WM_INITMENUPOPUP 0x0117
#endif
#ifndef WM_MENUSELECT
/* The low word of wParam is a command id for plain items but a position for items that open a
   submenu. Flags of 0xFFFF with a null menu handle mean the menu has closed. */
#define WM_MENUSELECT 0x011F
#endif
#ifndef WM_MENUCHAR
#define WM_MENUCHAR 0x0120
#endif
#ifndef WM_ENTERIDLE
#define WM_ENTERIDLE 0x0121
#endif
#ifndef WM_UNINITMENUPOPUP
#define WM_UNINITMENUPOPUP 0x0125
#endif
#ifndef WM_ENTERMENULOOP
#define WM_ENTERMENULOOP 0x0211
#endif
#ifndef WM_EXITMENULOOP
#define WM_EXITMENULOOP 0x0212
#endif

/* The WM_MDI messages go to the client window, not to the frame. This one takes a pointer to an
   MDICREATESTRUCT in lParam and answers with the new child's handle. */
#define WM_MDICREATE      0x0220
/* Close a child through this message rather than DestroyWindow, so that the client can activate
   another child and update the frame's title and menu. */
#define WM_MDIDESTROY     0x0221
#define WM_MDIACTIVATE    0x0222
#define WM_MDIRESTORE     0x0223
#define WM_MDINEXT        0x0224
#define WM_MDIMAXIMIZE    0x0225
#define WM_MDITILE        0x0226
#define WM_MDICASCADE     0x0227
#define WM_MDIICONARRANGE 0x0228
#define WM_MDIGETACTIVE   0x0229
/* Changes the frame's menu without redrawing the bar; follow it with DrawMenuBar. */
#define WM_MDISETMENU     0x0230
#define WM_MDIREFRESHMENU 0x0234

#define MDITILE_VERTICAL     0x0000
/* A real bit, whereas MDITILE_VERTICAL is 0 and can't be tested for: vertical tiling is the
   absence of this flag. */
#define MDITILE_HORIZONTAL   0x0001
#define MDITILE_SKIPDISABLED 0x0002
#define MDITILE_ZORDER       0x0004
#define MDIS_ALLCHILDSTYLES  0x0001

/* System commands (WM_SYSCOMMAND wParam). */
#ifndef SC_SIZE
#define SC_SIZE         0xF000
/* The system uses the low four bits of wParam itself, so mask with 0xFFF0 before comparing: 0xF012
   & 0xFFF0 gives 0xF010, SC_MOVE. The guard above tests SC_SIZE alone, so a header that defines
   that name first must supply this whole group. */
#define SC_MOVE         0xF010
#define SC_MINIMIZE     0xF020
#define SC_MAXIMIZE     0xF030
#define SC_NEXTWINDOW   0xF040
#define SC_PREVWINDOW   0xF050
#define SC_CLOSE        0xF060
#define SC_VSCROLL      0xF070
#define SC_HSCROLL      0xF080
#define SC_MOUSEMENU    0xF090
#define SC_KEYMENU      0xF100
#define SC_ARRANGE      0xF110
#define SC_RESTORE      0xF120
#define SC_TASKLIST     0xF130
#define SC_SCREENSAVE   0xF140
#define SC_HOTKEY       0xF150
#define SC_DEFAULT      0xF160
#define SC_MONITORPOWER 0xF170
#define SC_CONTEXTHELP  0xF180
#define SC_ICON         SC_MINIMIZE
#define SC_ZOOM         SC_MAXIMIZE
#endif

/* Passed as the creation parameter of the MDI client window. */
typedef struct tagCLIENTCREATESTRUCT {
  /* The popup to which the client appends its list of open children. */
  HANDLE hWindowMenu;
  /* Children get consecutive ids from here: with 5000 the third child is 5002. Keep the frame's
     own command ids out of this range, or a command would be taken for a window choice. */
  UINT idFirstChild;
} CLIENTCREATESTRUCT, *LPCLIENTCREATESTRUCT;

/* Describes a child to WM_MDICREATE. The child finds a pointer to it in the creation parameter of
   its own WM_CREATE, and reaches the caller's value through lParam. */
typedef struct tagMDICREATESTRUCTA {
  LPCSTR szClass;
  LPCSTR szTitle;
  HANDLE hOwner;
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  LPARAM lParam;
} MDICREATESTRUCTA, *LPMDICREATESTRUCTA;
typedef MDICREATESTRUCTA MDICREATESTRUCT;
typedef LPMDICREATESTRUCTA LPMDICREATESTRUCT;

/* Replaces DefWindowProc for the frame and needs the client handle as well. The frame must pass on
   WM_COMMAND ids it doesn't handle, plus WM_SIZE, WM_SETFOCUS and WM_MENUCHAR, or choosing a child
   from the menu and resizing the client stop working. */
LRESULT WINAPI DefFrameProcA(HWND hWnd, HWND hWndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam);
/* Replaces DefWindowProc for a child. Messages such as WM_SIZE, WM_MOVE, WM_SETFOCUS and
   WM_SYSCOMMAND must still reach it after the child's own handling, because it keeps activation
   and the maximised state in step. */
LRESULT WINAPI DefMDIChildProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
/* Call it in the message loop; a nonzero result means the key was consumed and must not be
   translated or dispatched again. */
BOOL WINAPI TranslateMDISysAccel(HWND hWndClient, struct tagMSG* lpMsg);
#define DefFrameProc DefFrameProcA
#define DefMDIChildProc DefMDIChildProcA

/* ------------------------------------------------------------------ menus */
#define MF_INSERT          0x00000000L
/* Several values here are reused, and the call decides the meaning: 0x80 is MF_CHANGE, MF_HILITE
   and MF_END, 0x100 is MF_APPEND and MF_OWNERDRAW, 0x200 is MF_DELETE and MF_USECHECKBITMAPS. */
#define MF_CHANGE          0x00000080L
#define MF_APPEND          0x00000100L
#define MF_DELETE          0x00000200L
#define MF_REMOVE          0x00001000L
#define MF_BYCOMMAND       0x00000000L
/* Makes the item argument a zero-based index. MF_BYCOMMAND is 0, so leaving this flag out means
   lookup by command id. */
#define MF_BYPOSITION      0x00000400L
#define MF_SEPARATOR       0x00000800L
#define MF_ENABLED         0x00000000L
#define MF_GRAYED          0x00000001L
#define MF_DISABLED        0x00000002L
#define MF_UNCHECKED       0x00000000L
#define MF_CHECKED         0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING          0x00000000L
#define MF_BITMAP          0x00000004L
#define MF_OWNERDRAW       0x00000100L
/* With this flag uIDNewItem holds the submenu's handle instead of an id, which is why that
   parameter is pointer-sized. */
#define MF_POPUP           0x00000010L
#define MF_MENUBARBREAK    0x00000020L
#define MF_MENUBREAK       0x00000040L
#define MF_UNHILITE        0x00000000L
#define MF_HILITE          0x00000080L
#define MF_DEFAULT         0x00001000L
#define MF_SYSMENU         0x00002000L
#define MF_HELP            0x00004000L
#define MF_RIGHTJUSTIFY    0x00004000L
#define MF_MOUSESELECT     0x00008000L
#define MF_END             0x00000080L

#define MFT_STRING         MF_STRING
#define MFT_BITMAP         MF_BITMAP
#define MFT_MENUBARBREAK   MF_MENUBARBREAK
#define MFT_MENUBREAK      MF_MENUBREAK
#define MFT_OWNERDRAW      MF_OWNERDRAW
#define MFT_RADIOCHECK     0x00000200L
#define MFT_SEPARATOR      MF_SEPARATOR
#define MFT_RIGHTORDER     0x00002000L
#define MFT_RIGHTJUSTIFY   MF_RIGHTJUSTIFY

/* Equals MF_GRAYED | MF_DISABLED (1 | 2), so compare the two bits together. MFS_DISABLED is the
   same value: this set has no state that is disabled but not grey. */
#define MFS_GRAYED         0x00000003L
#define MFS_DISABLED       MFS_GRAYED
#define MFS_CHECKED        MF_CHECKED
#define MFS_HILITE         MF_HILITE
#define MFS_ENABLED        MF_ENABLED
#define MFS_UNCHECKED      MF_UNCHECKED
#define MFS_UNHILITE       MF_UNHILITE
#define MFS_DEFAULT        MF_DEFAULT

#define MIIM_STATE      0x00000001
#define MIIM_ID         0x00000002
#define MIIM_SUBMENU    0x00000004
#define MIIM_CHECKMARKS 0x00000008
/* Covers type and content in one and is not to be combined with MIIM_STRING, MIIM_BITMAP or
   MIIM_FTYPE, which split the same job into parts. */
#define MIIM_TYPE       0x00000010
#define MIIM_DATA       0x00000020
#define MIIM_STRING     0x00000040
#define MIIM_BITMAP     0x00000080
#define MIIM_FTYPE      0x00000100

/* Used for item queries; fMask selects which members are exchanged. Set cbSize to the structure's
   size first. */
typedef struct tagMENUITEMINFOA {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPSTR dwTypeData;
  /* When reading text this goes in as the buffer size and comes back as the length without the
     terminator. Query once with a null dwTypeData, then add 1 to cch and call again with a buffer
     that large. */
  UINT cch;
  HBITMAP hbmpItem;
} MENUITEMINFOA, *LPMENUITEMINFOA;
typedef const MENUITEMINFOA* LPCMENUITEMINFOA;
typedef MENUITEMINFOA MENUITEMINFO;

#define TPM_LEFTBUTTON   0x0000L
#define TPM_RIGHTBUTTON  0x0002L
#define TPM_LEFTALIGN    0x0000L
#define TPM_CENTERALIGN  0x0004L
#define TPM_RIGHTALIGN   0x0008L
#define TPM_TOPALIGN     0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN  0x0020L
#define TPM_NONOTIFY     0x0080L
/* Turns TrackPopupMenu's result into the chosen command id, or 0 when nothing was picked, despite
   the BOOL return type. */
#define TPM_RETURNCMD    0x0100L

/* The MNC_ codes go in the high word of the answer to WM_MENUCHAR; for MNC_EXECUTE and MNC_SELECT
   the low word is the item's index. */
#define MNC_IGNORE  0
#define MNC_CLOSE   1
#define MNC_EXECUTE 2
#define MNC_SELECT  3

HMENU WINAPI LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName);
HMENU WINAPI CreateMenu(void);
HMENU WINAPI CreatePopupMenu(void);
/* Destroys submenus along with the menu. A menu attached to a window goes with that window, so
   this call is for detached ones. */
BOOL WINAPI DestroyMenu(HMENU hMenu);
BOOL WINAPI IsMenu(HMENU hMenu);
HMENU WINAPI GetMenu(HWND hWnd);
/* The previous menu is detached, not destroyed; the caller still has to dispose of it. A null
   hMenu removes the bar. */
BOOL WINAPI SetMenu(HWND hWnd, HMENU hMenu);
BOOL WINAPI DrawMenuBar(HWND hWnd);
HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos);
/* With bRevert FALSE this returns a copy the window can modify; TRUE throws the copy away,
   restores the default menu and returns null. */
HMENU WINAPI GetSystemMenu(HWND hWnd, BOOL bRevert);
int WINAPI GetMenuItemCount(HMENU hMenu);
/* An item that opens a submenu has no command id and gives (UINT)-1. */
UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos);
/* A missing item gives (UINT)-1, in which each flag looks set, so test for it first. For a submenu
   item the low byte holds flags and the high byte the number of entries. */
UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
int WINAPI GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
BOOL WINAPI GetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOA lpmii);
DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
/* The result is the previous state, or -1 if the item doesn't exist; 0 means it was enabled, not
   that the call failed. */
BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL WINAPI InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL WINAPI ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
/* Detaches a submenu and leaves its handle valid, where DeleteMenu destroys it. Fetch the handle
   with GetSubMenu beforehand, or it is lost. */
BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
BOOL WINAPI GetMenuItemRect(HWND hWnd, HMENU hMenu, UINT uItem, LPRECT lprcItem);
BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);
#define LoadMenu LoadMenuA
#define GetMenuString GetMenuStringA
#define GetMenuItemInfo GetMenuItemInfoA
#define AppendMenu AppendMenuA
#define InsertMenu InsertMenuA
#define ModifyMenu ModifyMenuA

/* ------------------------------------------------------------------ resources */
#define RT_CURSOR       MAKEINTRESOURCEA(1)
#define RT_BITMAP       MAKEINTRESOURCEA(2)
#define RT_ICON         MAKEINTRESOURCEA(3)
#define RT_MENU         MAKEINTRESOURCEA(4)
#define RT_DIALOG       MAKEINTRESOURCEA(5)
#define RT_STRING       MAKEINTRESOURCEA(6)
#define RT_ACCELERATOR  MAKEINTRESOURCEA(9)
/* A group type is the single-image type plus 11: cursor 1 gives 12, icon 3 gives 14. The group is
   the directory from which one image is picked. */
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON   MAKEINTRESOURCEA(14)

#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND        MAKEINTRESOURCEA(32513)
#define IDI_QUESTION    MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK    MAKEINTRESOURCEA(32516)
#define IDI_WINLOGO     MAKEINTRESOURCEA(32517)
#define IDI_SHIELD      MAKEINTRESOURCEA(32518)
#define IDI_WARNING     IDI_EXCLAMATION
#define IDI_ERROR       IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

/* Cursor and icon ids overlap: 32512 is both IDC_ARROW and IDI_APPLICATION, and the load function
   tells them apart. The predefined ones are loaded with a null hInstance. */
#define IDC_ARROW       MAKEINTRESOURCEA(32512)
#define IDC_IBEAM       MAKEINTRESOURCEA(32513)
#define IDC_WAIT        MAKEINTRESOURCEA(32514)
#define IDC_CROSS       MAKEINTRESOURCEA(32515)
#define IDC_UPARROW     MAKEINTRESOURCEA(32516)
#define IDC_SIZE        MAKEINTRESOURCEA(32640)
#define IDC_ICON        MAKEINTRESOURCEA(32641)
#define IDC_SIZENWSE    MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW    MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE      MAKEINTRESOURCEA(32644)
#define IDC_SIZENS      MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL     MAKEINTRESOURCEA(32646)
#define IDC_NO          MAKEINTRESOURCEA(32648)
#define IDC_HAND        MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
#define IDC_HELP        MAKEINTRESOURCEA(32651)

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
/* Meant for icons the program created; those from LoadIconA are shared and must not be destroyed. */
BOOL WINAPI DestroyIcon(HICON hIcon);
BOOL WINAPI DestroyCursor(HCURSOR hCursor);
BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon);
#define LoadIcon LoadIconA
#define LoadCursor LoadCursorA

/* Accelerators: no program has a table; loading one gives NULL. */
#define FVIRTKEY  0x01
#define FNOINVERT 0x02
#define FSHIFT    0x04
#define FCONTROL  0x08
#define FALT      0x10

/* key is a virtual-key code when fVirt has FVIRTKEY and a character code otherwise. With natural
   alignment a pad byte follows fVirt, which puts key at offset 2 and cmd at 4. */
typedef struct tagACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
} ACCEL, *LPACCEL;

HACCEL WINAPI LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName);
int WINAPI TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, struct tagMSG* lpMsg);
BOOL WINAPI DestroyAcceleratorTable(HACCEL hAccel);
#define LoadAccelerators LoadAcceleratorsA
#define TranslateAccelerator TranslateAcceleratorA

/* ------------------------------------------------------------------ dialog boxes */
#define DS_ABSALIGN      0x01L
#define DS_SYSMODAL      0x02L
#define DS_3DLOOK        0x04L
#define DS_FIXEDSYS      0x08L
#define DS_NOFAILCREATE  0x10L
#define DS_LOCALEDIT     0x20L
#define DS_SETFONT       0x40L
#define DS_MODALFRAME    0x80L
#define DS_NOIDLEMSG     0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL       0x400L
#define DS_CENTER        0x800L
#define DS_CENTERMOUSE   0x1000L
#define DS_CONTEXTHELP   0x2000L
#define DS_SHELLFONT     (DS_SETFONT | DS_FIXEDSYS)

#ifndef DLGC_WANTARROWS
#define DLGC_WANTARROWS      0x0001
#define DLGC_WANTTAB         0x0002
#define DLGC_WANTALLKEYS     0x0004
/* Same value as DLGC_WANTALLKEYS, so the two requests can't be told apart in an answer. */
#define DLGC_WANTMESSAGE     0x0004
#define DLGC_HASSETSEL       0x0008
#define DLGC_DEFPUSHBUTTON   0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON     0x0040
#define DLGC_WANTCHARS       0x0080
#define DLGC_STATIC          0x0100
#define DLGC_BUTTON          0x2000
#endif

#define DM_GETDEFID   (0x0400 + 0)
#define DM_SETDEFID   (0x0400 + 1)
#define DM_REPOSITION (0x0400 + 2)
/* Goes in the high word of DM_GETDEFID's answer to show that the low word is a real id: default
   button 1 gives 0x534B0001. An answer of 0 means there is none. */
#define DC_HASDEFID   0x534B

#define DWLP_MSGRESULT 0
/* Each offset follows from the size of the slot before it. With 8-byte results and pointers the
   slots are at 0, 8 and 16 and end at 24, inside DLGWINDOWEXTRA; with 4-byte ones they are at 0, 4
   and 8. */
#define DWLP_DLGPROC   (DWLP_MSGRESULT + sizeof(LRESULT))
#define DWLP_USER      (DWLP_DLGPROC + sizeof(DLGPROC))
#define DLGWINDOWEXTRA 30

/* Doesn't return until the dialog has ended, and then gives the nResult passed to EndDialog.
   Failure to create gives -1, so keep that value out of the dialog's own results. */
INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam);
#define DialogBoxA(hInstance, lpTemplate, hWndParent, lpDialogFunc) \
  DialogBoxParamA(hInstance, lpTemplate, hWndParent, lpDialogFunc, 0L)
/* Marks the dialog as finished; the window goes away after the dialog procedure returns, so code
   following this call still runs. */
BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult);
HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem);
LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
/* cchMax counts the terminator but the result does not: "settings" read into 8 characters is
   stored as "setting" and returns 7. */
UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
/* This and the next prototype are also declared in user_controls.h. A source may include both
   headers, so the signatures must stay identical. */
BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton);
/* Converts dialog units to pixels in place, with a quarter of the font's average width and an
   eighth of its height as units. For a 6 by 13 font, 40 by 16 becomes 60 by 26. */
BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect);
LONG WINAPI GetDialogBaseUnits(void);
/* For private dialog classes. A dialog procedure must not call it, since it calls that procedure
   and would recurse; returning FALSE asks for default handling. */
LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);
/* A nonzero result means the message has been processed, and the loop must skip translating and
   dispatching it. */
BOOL WINAPI IsDialogMessageA(HWND hDlg, struct tagMSG* lpMsg);
HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
#define DialogBoxParam DialogBoxParamA
#define DialogBox DialogBoxA
#define SendDlgItemMessage SendDlgItemMessageA
#define SetDlgItemText SetDlgItemTextA
#define GetDlgItemText GetDlgItemTextA
#define DefDlgProc DefDlgProcA
#define IsDialogMessage IsDialogMessageA

/* ------------------------------------------------------------------ message boxes */
#define MB_OK                0x00000000L
#define MB_OKCANCEL          0x00000001L
#define MB_ABORTRETRYIGNORE  0x00000002L
#define MB_YESNOCANCEL       0x00000003L
#define MB_YESNO             0x00000004L
#define MB_RETRYCANCEL       0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L
#define MB_ICONHAND          0x00000010L
#define MB_ICONQUESTION      0x00000020L
#define MB_ICONEXCLAMATION   0x00000030L
#define MB_ICONASTERISK      0x00000040L
#define MB_USERICON          0x00000080L
#define MB_ICONWARNING       MB_ICONEXCLAMATION
#define MB_ICONERROR         MB_ICONHAND
#define MB_ICONINFORMATION   MB_ICONASTERISK
#define MB_ICONSTOP          MB_ICONHAND
#define MB_DEFBUTTON1        0x00000000L
#define MB_DEFBUTTON2        0x00000100L
#define MB_DEFBUTTON3        0x00000200L
#define MB_DEFBUTTON4        0x00000300L
#define MB_APPLMODAL         0x00000000L
#define MB_SYSTEMMODAL       0x00001000L
#define MB_TASKMODAL         0x00002000L
#define MB_HELP              0x00004000L
#define MB_NOFOCUS           0x00008000L
#define MB_SETFOREGROUND     0x00010000L
#define MB_DEFAULT_DESKTOP_ONLY 0x00020000L
#define MB_TOPMOST           0x00040000L
#define MB_RIGHT             0x00080000L
#define MB_RTLREADING        0x00100000L
/* uType packs one number per hex digit, so mask before comparing. MB_YESNO | MB_ICONQUESTION |
   MB_DEFBUTTON2 is 0x124, which splits into 4, 0x20 and 0x100. MB_ICONEXCLAMATION (0x30) contains
   the bits of both MB_ICONHAND and MB_ICONQUESTION. */
#define MB_TYPEMASK          0x0000000FL
#define MB_ICONMASK          0x000000F0L
#define MB_DEFMASK           0x00000F00L
#define MB_MODEMASK          0x00003000L
#define MB_MISCMASK          0x0000C000L

#define IDOK       1
/* Also what Esc or the close box yields when the message box has a Cancel button. */
#define IDCANCEL   2
#define IDABORT    3
#define IDRETRY    4
#define IDIGNORE   5
#define IDYES      6
#define IDNO       7
#define IDCLOSE    8
#define IDHELP     9
#define IDTRYAGAIN 10
#define IDCONTINUE 11

/* Returns the id of the pressed button, or 0 if the box could not be shown, so a test for "not
   IDNO" would take failure for consent. */
int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
#define MessageBox MessageBoxA

#endif
