#include "dialog/core_sink_bridge.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dialog/dialog_controller.h"
#include "support/error_report.h"
#include "support/status.h"

namespace pellwick::dialog {
namespace {

// The bridges alive, oldest first.
std::vector<CoreSinkBridge*>& Bridges() {
  static std::vector<CoreSinkBridge*> bridges;
  return bridges;
}

}  // namespace

CoreSinkBridge::CoreSinkBridge(DialogController& controller) : controller_(controller) {
  SetStatusSink([](const std::string& text) {
    if (DialogController* receiver = Receiver()) receiver->ShowStatus(text);
  });
  SetMessageSink([](const std::string& message) {
    if (DialogController* receiver = Receiver()) receiver->ShowMessage(message);
  });
  Bridges().push_back(this);
}

CoreSinkBridge::~CoreSinkBridge() {
  std::vector<CoreSinkBridge*>& bridges = Bridges();
  bridges.erase(std::find(bridges.begin(), bridges.end(), this));
  if (bridges.empty()) {
    SetStatusSink({});
    SetMessageSink({});
  }
}

DialogController* CoreSinkBridge::Receiver() {
  return Bridges().empty() ? nullptr : &Bridges().back()->controller_;
}

}  // namespace pellwick::dialog
