#pragma once
// The calls of the caller-id box library "MCLINEDLL" as a C interface. The library calls the two
// callbacks, possibly from a thread of its own, with NUL-terminated 8-bit texts; the program
// copies each text before it returns.
extern "C" {
typedef void (*McLineTextCallback)(const char* text);

// A handle, greater than 0 when the library started.
typedef int (*McLineInitFn)(McLineTextCallback dataCallback, McLineTextCallback logCallback);
typedef void (*McLineFreeFn)(int handle);
// 1 caller-id box, 2 box with recording and dialling, 3 dual-line box, anything else none.
typedef int (*McLineGetTypeFn)(void);
// 0 when the box took the command, else an error code.
typedef int (*McLineSendCmdFn)(const char16_t* command, int length);
}
