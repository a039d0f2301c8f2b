#include "parsing/CaptureTriggers.hpp"

#include "parsing/CaptureParser.hpp"

namespace vevu::parsing::detail {

const text::Regex& todoTriggerPattern() {
    static const text::Regex pattern(CaptureParser::todoTrigger, text::RegexOption::caseInsensitive);
    return pattern;
}

const text::Regex& awaitTriggerPattern() {
    static const text::Regex pattern(CaptureParser::awaitTrigger, text::RegexOption::caseInsensitive);
    return pattern;
}

}  // namespace vevu::parsing::detail
