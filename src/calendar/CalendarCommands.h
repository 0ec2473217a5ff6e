#pragma once
// Registers the calendar's commands with the command registry: "FMySch" shows the schedule
// window (the main window's "日程").
class CalendarCommands {
public:
    static void registerAll();
};
