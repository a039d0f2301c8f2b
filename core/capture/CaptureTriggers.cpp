#include "capture/CaptureTriggers.hpp"

#include "capture/CaptureParser.hpp"

namespace vevu::capture_detail {

const text::Regex& todoTriggerPattern() {
    static const text::Regex pattern(CaptureParser::todoTrigger, text::RegexOption::caseInsensitive);
    return pattern;
}

const text::Regex& awaitTriggerPattern() {
    static const text::Regex pattern(CaptureParser::awaitTrigger, text::RegexOption::caseInsensitive);
    return pattern;
}

}  // namespace vevu::capture_detail
