#pragma once
// The user interface counts as locked while the log-in dialog "系统登录" is open: at start-up
// before anyone logged in, and while the idle lock waits for a log-in. The incoming-call pop-up,
// the reminder alarm and the tray commands ask this before they show anything.
bool isUserInterfaceLocked();
// Just the first half: the log-in dialog is open (the idle lock may hold the program without it,
// until the tray icon is clicked).
bool isLogInShowing();
