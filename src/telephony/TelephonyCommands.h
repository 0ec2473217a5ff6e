#pragma once
// Registers the telephony forms with the command registry.
//
// "TFDialUp", modal, for one customer. Arguments: "name", "position", "company", "sex",
// "customId", "contactTel", "mobileNo", "areaCode", "nodeId" (what setTelNo takes) and
// "changeNode" (true: the customer may be moved to another directory from the window). An opener
// that has the invokable dialUpClosed(bool) receives the modal result (true: the customer was
// stamped or moved); one that has SetNodeChanged() hears of a move.
//
// "TFSearchTel", modal, the call log. Arguments: "customId" (that customer's calls only); or
// "kind" "calls-in" / "calls-out" with the days "first" and "last" (the direction "来电" or
// "去电" searched over them); or "preset" "SB_Today" (today's calls).
class TelephonyCommands {
public:
    static void registerAll();
};
