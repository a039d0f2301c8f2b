/*
 * Table-driven checks of how sign-in tokens are read from links and pasted text, how a link is
 * sorted into a route, and how a note's web address is built. A row pairs an input with its
 * expected result, where nullopt means the input is not taken. The note tests tie building and
 * reading together: webURL adds web=1, which parse refuses, while the same address without its
 * query parses back to the note.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "identity/AuthLink.hpp"
#include "identity/DeepLink.hpp"
#include "platform/url/Url.hpp"

namespace vevu {
namespace {

using Token = std::optional<std::string>;

// The static is built on the first call and lives until the program ends, so the returned
// reference stays valid. The optional is dereferenced unchecked, which relies on this literal
// parsing.
const url::Url& webOrigin() {
    static const url::Url origin = *url::Url::parse("https://vevu.app");
    return origin;
}

TEST(AuthLink, TakesTheFirstTokenOfASignInRoute) {
    struct Case {
        const char* link;
        Token token;
    };
    // The rows fix the order of reading: the value is percent-decoded, then trimmed, and counts as
    // absent if nothing remains, so "%20abc%20" gives "abc" and "%20" gives nullopt. A literal
    // plus stays a plus and is not read as a space: "a%2Bb+c%3D%3D" becomes "a+b+c==". The key
    // "token" is case-sensitive, and the first of two tokens wins.
    const Case cases[] = {
        {"vevu://auth/link?token=abc", "abc"},
        {"vevu://link?token=abc", "abc"},
        {"vevu:///auth/link?token=abc", "abc"},
        {"vevu:///link/?token=abc", "abc"},
        {"vevu://auth?token=abc", "abc"},
        {"vevu://auth/link?token=%20abc%20", "abc"},
        {"vevu://auth/link?token=%20", std::nullopt},
        {"vevu://auth/link?token=", std::nullopt},
        {"vevu://auth/link?token", std::nullopt},
        {"vevu://auth/link?Token=abc", std::nullopt},
        {"vevu://auth/link", std::nullopt},
        {"vevu://link?x=1&token=abc&token=def", "abc"},
        {"vevu://link?token=a%2Bb+c%3D%3D", "a+b+c=="},
        // The app's scheme is compared exactly; other schemes need the path.
        {"VEVU://auth/link?token=abc", std::nullopt},
        {"VEVU:///auth/link?token=abc", "abc"},
        {"VEVU://link?token=abc", std::nullopt},
        {"vevu://notes/link?token=abc", "abc"},  // in the app's scheme the path "link" is enough
        {"https://vevu.app/auth/link?token=abc", "abc"},
        {"https://vevu.app/auth/link/?token=abc", "abc"},
        {"https://elsewhere.test//auth/link//?token=abc", "abc"},
        {"http://127.0.0.1:43127/auth/link?token=abc", "abc"},
        {"https://vevu.app/auth/links?token=abc", std::nullopt},
        {"https://vevu.app/link?token=abc", std::nullopt},
        {"https://auth/link?token=abc", std::nullopt},  // the host is never examined
        {"/auth/link?token=abc", "abc"},
        {"auth/link?token=abc", "abc"},
        {"https://vevu.app/notes/note-1?token=abc", std::nullopt},
        // Not a link at all.
        {"vevu://auth/link?token=a b", std::nullopt},
        {"", std::nullopt},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the streamed link
    // tells which row failed.
    for (const Case& c : cases) EXPECT_EQ(AuthLink::token(c.link), c.token) << c.link;
}

TEST(AuthLink, FindsTheTokenInPastedText) {
    struct Case {
        const char* pasted;
        Token token;
    };
    // A text that is a link as a whole follows the looser rules of the table above; otherwise an
    // https link is searched for inside it. The row ending in "abc def" shows the step between
    // them: its space stops the whole from being a link, yet the search still finds "abc". With
    // two links in separate runs, the first one wins.
    const Case cases[] = {
        {"  https://vevu.app/auth/link?token=abc\n", "abc"},
        {"Click https://vevu.app/auth/link?token=abc&src=mail to sign in.", "abc"},
        {"Your link:\n\thttps://vevu.app/auth/link?token=abc\n\nIt expires soon.", "abc"},
        {"first https://vevu.app/auth/link?token=one then https://vevu.app/auth/link?token=two", "one"},
        // Alone, any sign-in link is taken; inside text, only an https one.
        {"http://vevu.app/auth/link?token=abc", "abc"},
        {"Click http://vevu.app/auth/link?token=abc to sign in.", std::nullopt},
        {"vevu://auth/link?token=abc", "abc"},
        {"Open vevu://auth/link?token=abc now", std::nullopt},
        // The token must be the first item after /auth/link?.
        {"see https://vevu.app/auth/link?src=mail&token=abc now", std::nullopt},
        {"see https://vevu.app/auth/link?token=&token=abc now", std::nullopt},
        // Within one run the greedy middle reaches the last token start.
        {"x https://a.test/auth/link?token=one/auth/link?token=two y", "one/auth/link?token=two"},
        {"x https://https://vevu.app/auth/link?token=abc y", std::nullopt},
        {"https://vevu.app/auth/link?token=abc def", "abc"},
        {"No link here.", std::nullopt},
        {"", std::nullopt},
        // At least one character between "https://" and "/auth/link".
        {"https:///auth/link?token=abc tail", std::nullopt},
        {"https://x/auth/link?token=abc tail", "abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(AuthLink::tokenFromPasted(c.pasted), c.token) << c.pasted;
}

TEST(AuthLink, LongPastedTextsAreReadInOnePass) {
    // Many link starts in one run: a backtracking search would take time
    // quadratic in the run; the scan still finds the link at its end.
    std::string run;
    // The run is 160,000 characters without a space, so each of its 20,000 link starts is a
    // possible beginning for a match.
    for (int i = 0; i < 20000; ++i) run += "https://";
    // The space after the run matters: it puts the real link in a run of its own.
    EXPECT_EQ(AuthLink::tokenFromPasted("mail " + run + " https://vevu.app/auth/link?token=abc end"), "abc");
    EXPECT_EQ(AuthLink::tokenFromPasted("mail " + run + "/auth/link?token=abc"), std::nullopt);
}

DeepLink note(const char* id) { return DeepLink{DeepLink::Note{id}}; }
DeepLink capture(const char* text) { return DeepLink{DeepLink::Capture{text}}; }
// Dereferences the parse result unchecked, so it may only be given text that is a valid URL.
DeepLink web(const char* link) { return DeepLink{DeepLink::Web{*url::Url::parse(link)}}; }

TEST(DeepLink, ClassifiesEveryRoute) {
    struct Case {
        const char* link;
        std::optional<DeepLink> parsed;
    };
    // Route names ignore case, empty path segments are skipped, and segments after the note id are
    // ignored. A capture text that is missing, has no value or decodes to broken UTF-8 ("%C3")
    // becomes an empty text, not a failure. The value web=1 makes parse refuse a note link
    // wherever it stands in the query; web=2 does not. In the id rows, "note%2520one" becomes
    // "note%20one" and then "note one", while "50%" cannot be decoded again and is kept.
    const Case cases[] = {
        {"vevu://auth/link?token=%20abc%20", DeepLink{DeepLink::Auth{"abc"}}},
        {"https://vevu.app/auth/link/?token=abc", DeepLink{DeepLink::Auth{"abc"}}},
        {"https://vevu.app/auth/links?token=abc", std::nullopt},
        {"vevu://capture", capture("")},
        {"vevu://Capture?text=Buy%20milk", capture("Buy milk")},
        {"vevu://capture?text", capture("")},
        {"vevu://capture?text=%C3", capture("")},
        {"vevu://capture?note=x&text=a+b&text=c", capture("a+b")},
        {"https://vevu.app/capture?text=hi", capture("hi")},
        {"vevu:///capture", capture("")},
        {"vevu://subscribe", DeepLink{DeepLink::Subscribe{}}},
        {"https://vevu.app/SUBSCRIBE/", DeepLink{DeepLink::Subscribe{}}},
        {"vevu://notes/note-1", note("note-1")},
        {"https://vevu.app/notes/note-1", note("note-1")},
        {"https://vevu.app//notes//note-1/extra", note("note-1")},
        {"https://vevu.app/notes/note-1?token=abc", note("note-1")},
        {"https://vevu.app/notes/note-1?web=1", std::nullopt},
        {"https://vevu.app/notes/note-1?x=2&web=1", std::nullopt},
        {"https://vevu.app/notes/note-1?web=2", note("note-1")},
        {"https://vevu.app/notes", std::nullopt},
        {"vevu://notes", std::nullopt},
        // The id is decoded once more than the path: its own encoding.
        {"https://vevu.app/notes/note%2520one", note("note one")},
        {"https://vevu.app/notes/50%25", note("50%")},
        {"https://vevu.app/notes/%25C3", note("%C3")},
        {"vevu://s/abc", std::nullopt},
        {"https://vevu.app/s/abc", web("https://vevu.app/s/abc")},
        {"HTTP://vevu.app/b/abc?x=1", web("HTTP://vevu.app/b/abc?x=1")},
        {"https://vevu.app/site/privacy", web("https://vevu.app/site/privacy")},
        {"https:///s/abc", std::nullopt},
        {"ftp://vevu.app/s/abc", std::nullopt},
        {"vevu://unknown/x", std::nullopt},
        {"vevu://", std::nullopt},
        {"https://vevu.app/", std::nullopt},
        {"vevu://notes/a b", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(DeepLink::parse(c.link), c.parsed) << c.link;
}

TEST(DeepLink, TheWebAddressOfANoteIsMadeForTheBrowser) {
    struct Case {
        const char* noteId;
        const char* address;
    };
    // Characters that would end the path or start an escape are encoded: space, "?", "#" and "%".
    // A slash is left as it is, so "a/b" spans two path segments.
    const Case cases[] = {
        {"note-1", "https://vevu.app/notes/note-1?web=1"},  {"a b?c#d", "https://vevu.app/notes/a%20b%3Fc%23d?web=1"},
        {"café", "https://vevu.app/notes/caf%C3%A9?web=1"}, {"50%", "https://vevu.app/notes/50%25?web=1"},
        {"a/b", "https://vevu.app/notes/a/b?web=1"},        {"", "https://vevu.app/notes/?web=1"},
    };
    for (const Case& c : cases) {
        const url::Url address = DeepLink::webURL(c.noteId, webOrigin());
        EXPECT_EQ(address.text(), c.address) << c.noteId;
        // Made for the browser: the app does not open it itself.
        EXPECT_EQ(DeepLink::parse(address.text()), std::nullopt) << c.noteId;
    }
    // Only the scheme, host and port of the origin are kept; its own query and fragment must not
    // leak into the note's address.
    const url::Url local = *url::Url::parse("http://127.0.0.1:43127/?q=1#f");
    EXPECT_EQ(DeepLink::webURL("n", local).text(), "http://127.0.0.1:43127/notes/n?web=1");
}

TEST(DeepLink, TheWebAddressWithoutItsQueryOpensTheSameNote) {
    // These ids cover a space, text beyond ASCII and characters with a meaning elsewhere in a URL.
    // None holds a slash, because parse takes only the segment after "notes" as the id.
    for (const char* id : {"note-1", "a b", "café", "x:y@z", "ünïcödé-😀"}) {
        const url::Url address = DeepLink::webURL(id, webOrigin());
        const std::string text = address.text();
        // The first "?" is certain to start the query, since webURL encodes one inside an id.
        // Cutting there removes web=1, the mark that makes parse refuse the address.
        EXPECT_EQ(DeepLink::parse(text.substr(0, text.find('?'))), note(id)) << id;
    }
}

TEST(MissingLinkedNote, HasTheAlertsTexts) {
    EXPECT_EQ(MissingLinkedNote::title, "This thought isn't on this device");
    EXPECT_EQ(MissingLinkedNote::message, "It may not have synced to this device yet, or it's in another account.");
    EXPECT_EQ(MissingLinkedNote::openOnWeb, "Open on the web");
}

}  // namespace
}  // namespace vevu
