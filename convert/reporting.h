// How a front end receives what the core reports, and reports its own
// failures the same way, without including support/:
// - the status texts of work it runs on a thread reach the sink it
//   installs there for that work (ScopedStatusSink, StatusSink,
//   StatusSinkInstalled: support/status.h);
// - so do the messages (ScopedMessageSink, MessageSink:
//   support/error_report.h), unless a conversion collects them into its
//   ConversionResult (convert.h);
// - ReportError, with the codes of support/error_codes.h, gives a front
//   end's own failure the form and the way of the core's messages;
// - QuoteInput (support/message_quoting.h) quotes the user's bytes in a
//   front end's own message texts as the core's messages quote them.
#pragma once

#include "support/error_report.h"
#include "support/message_quoting.h"
#include "support/status.h"
