// CoreSinkBridge: brings the core's process-wide status and message sinks
// (support/status.h, support/error_report.h) to a dialog controller.
//
// The core reports through a thread's own sink first and through the
// process-wide one otherwise. The controller's commands install sinks of
// their own thread for what they run (dialog_controller.h); the bridge
// takes what reaches the process-wide sinks, from whatever code reports
// outside a command while a dialog is open.
//
// Contract:
//   - Constructing a bridge installs the process-wide sinks (replacing any
//     others) and makes its controller the receiver: status texts go to
//     DialogController::ShowStatus (with the controller's prefix), messages
//     to DialogController::ShowMessage.
//   - With several bridges alive, the one constructed last receives. When
//     a bridge is destroyed, the newest of those still alive receives again.
//   - When the last bridge is destroyed, both sinks are reset: status texts
//     are dropped and messages go to stderr, as with no sinks at all.
//   - A bridge neither owns nor outlives its controller: destroy the bridge
//     first. Bridges are made, used and destroyed on one thread, the
//     dialog's; the sinks must be called from that thread only.
// A bridge can be neither copied nor moved.
#pragma once

namespace pellwick::dialog {

class DialogController;

class CoreSinkBridge {
 public:
  explicit CoreSinkBridge(DialogController& controller);
  ~CoreSinkBridge();
  CoreSinkBridge(const CoreSinkBridge&) = delete;
  CoreSinkBridge& operator=(const CoreSinkBridge&) = delete;

  // The controller that receives now, or null when no bridge is alive.
  static DialogController* Receiver();

 private:
  DialogController& controller_;
};

}  // namespace pellwick::dialog
