// A dxva2.dll without any Monitor Configuration function, as on a system whose dxva2 lacks them:
// Dimora_API.dll must then answer every export as a failed platform call, and dimora list say why.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
