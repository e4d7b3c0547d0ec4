cmake_minimum_required(VERSION 3.25)
# Checks one executable of the Windows build (cmake -DEXE=<file>
# -DOBJDUMP=<objdump> -P check_win32_exe.cmake): a 32-bit GUI program for
# Intel 80386 that imports system DLLs only. The runtimes are linked in, and
# the help control is loaded at run time, so neither may appear among them.
set(system_dlls user32.dll gdi32.dll kernel32.dll winmm.dll comdlg32.dll msvcrt.dll)

execute_process(COMMAND file -b ${EXE} OUTPUT_VARIABLE kind RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT kind MATCHES "^PE32 executable \\(GUI\\) Intel 80386")
  message(FATAL_ERROR "${EXE}: not a 32-bit Windows GUI program for Intel 80386: ${kind}")
endif()

execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE}: ${OBJDUMP} -p failed")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
if(NOT imports)
  message(FATAL_ERROR "${EXE}: no import table found")
endif()
set(foreign)
foreach(line ${imports})
  string(REGEX REPLACE "^DLL Name: *" "" dll "${line}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" dll)
  if(NOT dll IN_LIST system_dlls)
    list(APPEND foreign ${dll})
  endif()
endforeach()
if(foreign)
  message(FATAL_ERROR "${EXE} imports DLLs that are not part of the system: ${foreign}")
endif()
