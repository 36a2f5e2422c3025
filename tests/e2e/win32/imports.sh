#!/usr/bin/env bash
# The program file's import table, read by objdump: it may name only DLLs that
# every Windows from 7 SP1 on ships, and none of the functions those DLLs
# gained later (the program looks such functions up at run time). Wine ships
# DLLs and functions that Windows lacks, so no test run under Wine sees this.
#   imports.sh OBJDUMP EXE
set -euo pipefail
objdump=$1 exe=$2

# Part of Windows 7 SP1 itself, in lower case.
system_dlls=(
  advapi32.dll comctl32.dll comdlg32.dll crypt32.dll dwmapi.dll gdi32.dll gdiplus.dll
  imm32.dll kernel32.dll msimg32.dll msvcrt.dll ole32.dll oleaut32.dll psapi.dll
  rpcrt4.dll secur32.dll setupapi.dll shell32.dll shlwapi.dll user32.dll userenv.dll
  uxtheme.dll version.dll windowscodecs.dll winmm.dll winspool.drv ws2_32.dll
)

# Exported by those DLLs only from Windows 8 or 10 on (or, on 7 SP1, only
# with an optional update).
newer_functions=(
  # user32: per-monitor DPI (Windows 10 1607 and later), pointer input
  AdjustWindowRectExForDpi AreDpiAwarenessContextsEqual EnableNonClientDpiScaling
  GetAwarenessFromDpiAwarenessContext GetDpiForSystem GetDpiForWindow
  GetDpiFromDpiAwarenessContext GetSystemDpiForProcess GetSystemMetricsForDpi
  GetThreadDpiAwarenessContext GetThreadDpiHostingBehavior GetWindowDpiAwarenessContext
  GetWindowDpiHostingBehavior InheritWindowMonitor IsValidDpiAwarenessContext
  LogicalToPhysicalPointForPerMonitorDPI PhysicalToLogicalPointForPerMonitorDPI
  SetProcessDpiAwarenessContext SetThreadDpiAwarenessContext SetThreadDpiHostingBehavior
  SystemParametersInfoForDpi EnableMouseInPointer GetPointerInfo GetPointerType
  GetCurrentInputMessageSource
  # kernel32
  SetProcessInformation GetProcessInformation SetThreadInformation GetThreadInformation
  SetThreadDescription GetThreadDescription GetSystemTimePreciseAsFileTime CreateFile2
  CopyFile2 SetDefaultDllDirectories AddDllDirectory RemoveDllDirectory
  GetCurrentThreadStackLimits PrefetchVirtualMemory GetOverlappedResultEx
  CreateFileMappingFromApp MapViewOfFileFromApp VirtualAllocFromApp VirtualAlloc2
  MapViewOfFile3 SetProcessMitigationPolicy GetProcessMitigationPolicy GetFirmwareType
  InitializeSynchronizationBarrier EnterSynchronizationBarrier DeleteSynchronizationBarrier
  GetCurrentPackageFullName GetCurrentPackageId GetPackageFamilyName
  QueryUnbiasedInterruptTimePrecise GetTempPath2A GetTempPath2W
  # uxtheme
  OpenThemeDataForDpi
)

if ! table=$("$objdump" -p "$exe"); then
  echo "FAIL: objdump could not read $exe"
  exit 1
fi
# "DLL function" for every import by name.
imports=$(awk '/^\tDLL Name: / { dll = $3; next }
               dll != "" && /^\t[0-9a-f]+\t +[0-9]+ +[^ ]+$/ { print dll, $3 }' <<<"$table")
dlls=$(awk '/^\tDLL Name: / { print $3 }' <<<"$table")
if [ -z "$dlls" ]; then
  echo "FAIL: no import table in $exe"
  exit 1
fi

fail=0
for dll in $dlls; do
  lower=${dll,,}
  if [[ " ${system_dlls[*]} " == *" $lower "* ]]; then
    echo "ok: $dll is part of Windows"
  else
    echo "FAIL: imports $dll, which Windows 7 SP1 does not ship"
    fail=1
  fi
done
while read -r dll function; do
  if [[ " ${newer_functions[*]} " == *" $function "* ]]; then
    echo "FAIL: imports $function from $dll, which Windows 7 SP1 lacks"
    fail=1
  fi
done <<<"$imports"
echo "$(wc -l <<<"$imports") functions imported by name"
exit "$fail"
