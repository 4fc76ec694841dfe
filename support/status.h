// The status line: progress texts of a conversion.
//
// The conversion core calls ShowStatus once per unit of work: once per
// skeleton file ("Parsing %s"), once per motion frame block but the last
// ("Parsing %s, frame %d") and once per written frame ("Converting to %s,
// frame %d"). Each text goes to the status sink: a sink installed for the
// current thread (ScopedStatusSink) takes precedence over the process-wide
// one (SetStatusSink); with neither, texts are dropped.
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

// Process-wide sink; an empty function drops texts. Set it before other
// threads report status.
void SetStatusSink(StatusSink sink);

// The kind of the status sinks (see support/scoped_sink.h).
struct StatusTexts;

// Installs a sink for the current thread for the lifetime of the object.
using ScopedStatusSink = ScopedSink<StatusTexts>;

}  // namespace pellwick
