// Shapes for capture text: the inline syntax, date phrases and the whole
// build of a capture's records.
#include <string>

#include "Scaling.hpp"
#include "crypto/VaultKeys.hpp"
#include "engine/CaptureEngine.hpp"
#include "parsing/CaptureParser.hpp"
#include "parsing/WhenParser.hpp"
#include "platform/time/Calendar.hpp"
#include "platform/time/DayText.hpp"

namespace vevu::scaling {
namespace {

// Milliseconds since the Unix epoch. The fixed value replaces the clock, so a relative phrase such
// as "tomorrow" means Thursday 12 June on each run and no result depends on when the bench is
// started.
constexpr double kNow = 1749650400000.0;  // Wednesday 11 June 2025, 10:00 in New York

// The calendar is built on the first call and shared by reference afterwards, so only that first
// caller pays for setting up the zone. The zone is named outright instead of being taken from the
// machine, which keeps day boundaries the same wherever this runs.
const time::Calendar& newYork() {
    static const time::Calendar calendar("America/New_York");
    return calendar;
}

// The parse gets the text, the calendar and two switches but no current time, so unlike parseWhen
// and buildCapture its result cannot depend on kNow.
void parseCapture(const std::string& input) { keep(CaptureParser::parse(input, newYork(), true, true)); }

void clearDay(const std::string& input) { keep(CaptureParser::setDate(input, std::nullopt)); }

// The day set, 1 February, differs from the 1 January in the shape's markers, so the text never
// holds the wanted day beforehand.
void setDay(const std::string& input) { keep(CaptureParser::setDate(input, "2025-02-01")); }

void readBirthday(const std::string& input) { keep(time::readDayText(input)); }

void parseWhen(const std::string& input) { keep(WhenParser::parse(input, kNow, 8, newYork())); }

// The key and the brains are statics made on the first call and reused, so later calls repeat only
// the request and the build itself.
void buildCapture(const std::string& input) {
    static const SymmetricKey dek = Vault::generateDek();
    // The first id has to stay equal to request.defaultBrainId below, or the request would name a
    // default that is not in this list. No shape run through here carries a brain marker, so that
    // default is the only brain these captures name.
    static const std::vector<Brain> brains{
        Brain::personal("brain-inbox", "Inbox", "#6B756E", std::nullopt, std::nullopt, 1),
        Brain::personal("brain-work", "Work", "#6B756E", std::nullopt, std::nullopt, 1)};
    CaptureRequest request;
    request.raw = input;
    request.defaultBrainId = "brain-inbox";
    try {
        keep(CaptureEngine::build(request, brains, {}, dek, {}, std::nullopt, kNow, newYork()));
    } catch (...) {
        // A capture refused (as empty, say) has still been read.
    }
}

// Text, a long run of `blank`, more text.
std::string blankRun(std::string_view head, std::string_view blank, std::size_t bytes, std::string_view tail) {
    // What follows the run matters as much as its length. A scan that restarts at each blank and
    // looks ahead to the tail walks the run again every time: 1,000 blanks then cost about 500,000
    // steps instead of 1,000.
    return framed(head, blank, bytes, tail);
}

}  // namespace

// An entry holds a group name, a shape name, a function that makes text for a given size, and the
// function run on that text. Several groups share one reader, so a new entry must be paired with
// the reader its group name promises. The lambdas capture nothing and stay valid after this
// returns.
std::vector<Shape> captureShapes() {
    return {
        {"capture parse", "long run of spaces, then a line end",
         [](std::size_t n) { return blankRun("call mom", " ", n, "\nnext"); }, parseCapture},
        {"capture parse", "long run of tabs, then a day marker",
         [](std::size_t n) { return blankRun("pay rent", "\t", n, "!2025-01-01"); }, parseCapture},
        {"capture parse", "brain markers /a in a row", [](std::size_t n) { return repeated("/a ", n); }, parseCapture},
        {"capture parse", "day markers in a row", [](std::size_t n) { return repeated("!2025-01-01 ", n); },
         parseCapture},
        {"capture parse", "repeat markers in a row", [](std::size_t n) { return repeated("~daily ", n); },
         parseCapture},
        {"capture parse", "distinct new tags", [](std::size_t n) { return numbered("#", "t", n); }, parseCapture},
        {"capture parse", "distinct new people", [](std::size_t n) { return numbered("@", "p", n); }, parseCapture},
        {"capture parse", "tag paths a/b/c", [](std::size_t n) { return numbered("#a/b/", "c", n); }, parseCapture},
        {"capture parse", "code spans", [](std::size_t n) { return repeated("`#x /y` ", n); }, parseCapture},
        {"capture parse", "unclosed code span", [](std::size_t n) { return framed("`", "#x @y ", n, ""); },
         parseCapture},
        {"capture parse", "check-box lines", [](std::size_t n) { return framed("todo:\n", "- [ ] a #t @p\n", n, ""); },
         parseCapture},
        {"capture parse", "one long word of hashes", [](std::size_t n) { return repeated("#", n); }, parseCapture},
        {"capture parse", "line ends only", [](std::size_t n) { return repeated("\r\n", n); }, parseCapture},
        {"capture day", "clear: long run of tabs, then a day marker",
         [](std::size_t n) { return blankRun("a", "\t", n, "!2025-01-01"); }, clearDay},
        {"capture day", "clear: glued markers in a row", [](std::size_t n) { return repeated("!2025-01-01", n); },
         clearDay},
        {"capture day", "clear: markers glued behind brains",
         [](std::size_t n) { return repeated("/a!2025-01-01 ", n); }, clearDay},
        {"capture day", "clear: blank lines before a trigger",
         [](std::size_t n) { return framed("a", "\n \t", n, "todo:!2025-01-01"); }, clearDay},
        {"capture day", "set: markers behind repeats", [](std::size_t n) { return repeated("~daily!2025-01-01 ", n); },
         setDay},
        {"birthday", "long run of digits", [](std::size_t n) { return repeated("1", n); }, readBirthday},
        {"birthday", "a day, then a long tail", [](std::size_t n) { return framed("1990-05-17", "-", n, ""); },
         readBirthday},
        {"date phrase", "weekday, long blank run, text", [](std::size_t n) { return blankRun("sat", " ", n, "x"); },
         parseWhen},
        {"date phrase", "weekday, blanks and tags",
         [](std::size_t n) { return framed("lunch wed", " \t#a @b", n, " x"); }, parseWhen},
        {"date phrase", "many date phrases", [](std::size_t n) { return repeated("tomorrow at 5pm ", n); }, parseWhen},
        {"date phrase", "many numbers", [](std::size_t n) { return repeated("12/31 10:30 ", n); }, parseWhen},
        {"date phrase", "in N units, repeated", [](std::size_t n) { return repeated("in 2 hours in ", n); }, parseWhen},
        {"date phrase", "month names", [](std::size_t n) { return repeated("march 3rd jan ", n); }, parseWhen},
        {"capture build", "distinct new tags", [](std::size_t n) { return numbered("#", "t", n); }, buildCapture},
        {"capture build", "distinct new people", [](std::size_t n) { return numbered("@", "p", n); }, buildCapture},
        {"capture build", "check-box lines", [](std::size_t n) { return framed("plan\n", "- [ ] a\n", n, ""); },
         buildCapture},
        {"capture build", "day markers and a date",
         [](std::size_t n) { return framed("call mom tomorrow ", "!2025-01-01 ", n, "x"); }, buildCapture},
        {"capture build", "long blank runs and lines",
         [](std::size_t n) { return repeated("a                    \n", n); }, buildCapture},
    };
}

}  // namespace vevu::scaling
