#pragma once
// Registers the calendar's commands with the command registry: "FMySch" shows the schedule
// window (the main window's "日程"); "TFEditSNotice" and "TFEditSRemark" edit a special reminder
// or a memo of a customer, modally, with the arguments "caption", "role" "new" with "customId",
// or "role" "edit" with "historyId"; "TFSearchRemark" opens the memo search, modally.
class CalendarCommands {
public:
    static void registerAll();
};
