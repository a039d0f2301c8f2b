/*
 * Holds one compiled pattern for each trigger text of CaptureParser and lends it by reference, so
 * callers share the same case-insensitive search.
 */
#include "parsing/CaptureTriggers.hpp"

#include "parsing/CaptureParser.hpp"
#include "platform/text/StaticRegex.hpp"

namespace vevu::parsing::detail {

namespace {

const text::StaticRegex todoTrigger(CaptureParser::todoTrigger, text::RegexOption::caseInsensitive);
const text::StaticRegex awaitTrigger(CaptureParser::awaitTrigger, text::RegexOption::caseInsensitive);

}  // namespace

const text::Regex& todoTriggerPattern() { return todoTrigger; }

const text::Regex& awaitTriggerPattern() { return awaitTrigger; }

}  // namespace vevu::parsing::detail
