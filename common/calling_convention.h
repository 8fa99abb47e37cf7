#pragma once
// The calling convention of a function the system calls back, as Windows's window
// procedures are on 32-bit Windows (__stdcall); elsewhere the ordinary one.

#if defined(_WIN32) && !defined(_WIN64)
#define BEZIER_WINAPI __stdcall
#else
#define BEZIER_WINAPI
#endif
