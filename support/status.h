// The status line: progress texts of a conversion.
//
// The conversion core calls ShowStatus once per unit of work: once per
// skeleton file ("Parsing %s"), once per motion frame block but the last
// ("Parsing %s, frame %d") and once per written frame ("Converting to %s,
// frame %d"). Each text goes to the status sink installed for the current
// thread (ScopedStatusSink); without one, texts are dropped. A sink receives
// the text with its bytes quoted as messages quote the input
// (support/message_quoting.h), since the path in it is the user's.
//
// StatusSinkInstalled lets a caller skip building texts nobody receives.
#pragma once

#include <functional>
#include <string>

#include "support/scoped_sink.h"

namespace pellwick {

using StatusSink = std::function<void(const std::string& text)>;

void ShowStatus(const std::string& text);

bool StatusSinkInstalled();

// The kind of the status sinks (see support/scoped_sink.h).
struct StatusTexts;

// Installs a sink for the current thread for the lifetime of the object.
using ScopedStatusSink = ScopedSink<StatusTexts>;

}  // namespace pellwick
