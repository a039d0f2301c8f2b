// The recording transcriber over a scripted engine and permission platform:
// what reaches the model, when the panel is held, and that each clip's file
// is deleted exactly once, whichever way its transcription ends.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "SpeechFakes.hpp"
#include "Vevu/services/speech/OnDeviceTranscriber.hpp"
#include "support/ModelRuntime.hpp"

namespace vevu::speech {
namespace {

using fixtures::speech::CountingClipFiles;
using fixtures::speech::FakePermissionPlatform;
using fixtures::speech::FakeRecognizer;

// Each test builds a TranscriberRig, starts clips or cancels them, and in most cases plays the
// engine by hand through the runs that FakeRecognizer recorded. Results are posted from another
// thread and reach the callbacks only when the rig's runtime is driven with advance or drain, so a
// check made earlier would miss them. The callbacks collect transcripts and holds, and
// CountingClipFiles counts deletions by path. The table covers the ways a clip can end; the later
// tests look at states in between and at a transcriber that goes away early.
struct Transcript {
    std::string id;
    std::string text;
    friend bool operator==(const Transcript&, const Transcript&) = default;
};

// A transcriber with everything it talks to, and what it told the model.
struct TranscriberRig {
    fixtures::ModelRuntime rt;
    FakePermissionPlatform platform;
    // Built from platform and the runtime's clock, so both have to be declared above it.
    PermissionFlow permissions{platform, rt.clock};
    // Does not own the engine, which the constructor moves into the transcriber. It must not be
    // used after transcriber.reset().
    FakeRecognizer* recognizer = nullptr;
    std::shared_ptr<CountingClipFiles> files = std::make_shared<CountingClipFiles>();
    // The transcriber asks for this through a lambda, so a case can still change it after the rig
    // is built, as the "de_DE" case does.
    std::string locale = "en_US";
    std::unique_ptr<OnDeviceTranscriber> transcriber;
    std::vector<Transcript> transcripts;
    // The hold calls in order, true to hold the panel and false to let it go.
    std::vector<bool> holds;

    TranscriberRig() {
        // Permission is granted from the outset, so a case meets the speech question or a denial
        // only if it sets that before start.
        platform.speech = SpeechAuthorization::authorized;
        auto engine = std::make_unique<FakeRecognizer>();
        // The pointer has to be taken before the move below, which leaves engine empty.
        recognizer = engine.get();
        transcriber = std::make_unique<OnDeviceTranscriber>(rt.runtime, permissions, std::move(engine), files,
                                                            [this] { return locale; });
        // The lambdas capture this, so a rig must stay where it was built and not be copied or
        // moved.
        transcriber->setCallbacks(
            [this](std::string id, std::string text) {
                transcripts.push_back({id, text});
            },
            [this](bool hold) { holds.push_back(hold); });
    }

    // Starts a clip and lets its task run up to the engine (or the open
    // question, or its end).
    void start(const std::string& id, const std::filesystem::path& file) {
        transcriber->transcribe(id, file);
        // transcribe alone does not begin the task; the runtime has to be driven for that. The
        // last test calls transcribe directly to stay short of this point.
        rt.advance(2);
    }
    // The engine reports for its run `run`, from a thread of its own.
    void report(std::size_t run, std::string text, bool isFinal) {
        // Runs count from 0 in the order they started. at() throws for a run that does not exist,
        // and on this thread that would end the whole test program, so a case has to get its clip
        // to the engine first.
        std::thread engine([&, text = std::move(text)] { recognizer->runs.at(run).report(text, isFinal); });
        // Joining fixes the order: the report has been handed over before the next step of a case.
        // It also keeps the variables captured by reference alive long enough.
        engine.join();
    }
};

// The steps run on a fresh rig and the other fields are what must be seen afterwards. The steps
// have to bring every clip to its end, because the test then requires taskIds and fileIds to be
// empty.
struct TranscriberCase {
    const char* name;
    std::function<void(TranscriberRig&)> steps;
    std::vector<Transcript> transcripts;
    std::vector<bool> holds;
    std::size_t recognitions;  // engine runs started
};

const std::filesystem::path clipA = "/clips/a.m4a";
const std::filesystem::path clipB = "/clips/b.m4a";

// Every case starts a clip from clipA, since the test expects exactly one deletion of that path
// whichever case it runs.
std::vector<TranscriberCase> transcriberCases() {
    return {
        {"partials then a final replace one another",
         [](TranscriberRig& rig) {
             rig.start("a", clipA);
             rig.report(0, "hello", false);
             rig.report(0, "hello world", false);
             // The final repeats the last partial and is delivered all the same, so three
             // transcripts are expected, not two.
             rig.report(0, "hello world", true);
             rig.rt.drain();
         },
         {{"a", "hello"}, {"a", "hello world"}, {"a", "hello world"}},
         {true, false},
         1},
        {"an empty final delivers nothing",
         [](TranscriberRig& rig) {
             rig.start("a", clipA);
             rig.report(0, "", true);
             rig.rt.drain();
         },
         {},
         {true, false},
         1},
        {"an error after a partial keeps the partial",
         [](TranscriberRig& rig) {
             rig.start("a", clipA);
             rig.report(0, "hel", false);
             rig.report(0, "", true);  // what the engine sends on an error
             rig.rt.drain();
         },
         {{"a", "hel"}},
         {true, false},
         1},
        {"a cancel during recognition drops a result already on its way",
         [](TranscriberRig& rig) {
             rig.start("a", clipA);
             // Posted but not yet delivered, because the runtime is not driven before the cancel.
             // Neither this partial nor the final after it may get through.
             rig.report(0, "hello", false);
             rig.transcriber->cancel("a");
             rig.report(0, "hello world", true);
             rig.rt.drain();
         },
         {},
         {true, false},
         1},
        {"a cancel while the speech question is open never starts the engine",
         [](TranscriberRig& rig) {
             rig.platform.speech = SpeechAuthorization::notDetermined;
             rig.start("a", clipA);
             rig.transcriber->cancel("a");
             // The answer is yes, so only the earlier cancel can keep the engine from starting.
             rig.platform.answerSpeech(SpeechAuthorization::authorized);
             rig.rt.advance(1);
         },
         {},
         {true, false},
         0},
        {"cancelAll while the speech question is open stops it by its generation",
         [](TranscriberRig& rig) {
             rig.platform.speech = SpeechAuthorization::notDetermined;
             rig.start("a", clipA);
             // This raises the generation from 0 to 1 while the task still waits under 0, so the
             // yes that follows comes too late for it.
             rig.transcriber->cancelAll();
             rig.platform.answerSpeech(SpeechAuthorization::authorized);
             rig.rt.advance(1);
         },
         {},
         {true, false},
         0},
        {"speech denied",
         [](TranscriberRig& rig) {
             // Even when there is no question to ask, the panel is held and let go, and the clip's
             // file is deleted.
             rig.platform.speech = SpeechAuthorization::denied;
             rig.start("a", clipA);
         },
         {},
         {true, false},
         0},
        {"the question answered with no",
         [](TranscriberRig& rig) {
             rig.platform.speech = SpeechAuthorization::notDetermined;
             rig.platform.speechAnswer = SpeechAuthorization::denied;
             rig.start("a", clipA);
         },
         {},
         {true, false},
         0},
        {"no engine for the user's language",
         [](TranscriberRig& rig) {
             rig.locale = "de_DE";
             rig.start("a", clipA);
         },
         {},
         {true, false},
         0},
        {"an engine that does not start",
         [](TranscriberRig& rig) {
             rig.recognizer->startFails = true;
             rig.start("a", clipA);
         },
         {},
         {true, false},
         0},
        {"the same clip transcribed again after a cancel delivers",
         [](TranscriberRig& rig) {
             rig.start("a", clipA);
             rig.transcriber->cancel("a");
             // The id is still marked cancelled from the line above, so a new transcribe has to
             // lift that mark or "again" would be dropped. The second file lets the deletions of
             // each start be counted apart.
             rig.start("a", clipB);
             // Run 0 was the cancelled one, so the new start is run 1.
             rig.report(1, "again", true);
             rig.rt.drain();
         },
         {{"a", "again"}},
         {true, false, true, false},
         2},
        {"two clips at once keep their own results",
         [](TranscriberRig& rig) {
             // A hold ends once the clip's engine has started, not when its result comes. The hold
             // for "a" is therefore over before that for "b" begins, giving true, false, true,
             // false although the recognitions overlap.
             rig.start("a", clipA);
             rig.start("b", clipB);
             // The later clip reports first, so "b" comes before "a" in the transcripts and a
             // mix-up of the two would show.
             rig.report(1, "second", true);
             rig.report(0, "first", true);
             rig.rt.drain();
         },
         {{"b", "second"}, {"a", "first"}},
         {true, false, true, false},
         2},
    };
}

TEST(OnDeviceTranscriber, EndsEveryClipWithItsFileDeletedOnceAndNothingAfterACancel) {
    for (const TranscriberCase& c : transcriberCases()) {
        SCOPED_TRACE(c.name);
        TranscriberRig rig;
        c.steps(rig);

        EXPECT_EQ(rig.transcripts, c.transcripts);
        EXPECT_EQ(rig.holds, c.holds);
        EXPECT_EQ(rig.recognizer->runs.size(), c.recognitions);
        EXPECT_TRUE(rig.transcriber->taskIds().empty());
        EXPECT_TRUE(rig.transcriber->fileIds().empty());
        EXPECT_EQ(rig.files->deletionsOf(clipA), 1);
        // Whether clipB was used is read from the engine's runs, not from the table. A case that
        // starts clipB therefore has to let it reach the engine, or the expected count would be 0.
        const bool usedB = std::ranges::any_of(rig.recognizer->runs, [](const auto& r) { return r.file == clipB; });
        EXPECT_EQ(rig.files->deletionsOf(clipB), usedB ? 1 : 0);
    }
}

TEST(OnDeviceTranscriber, ACancelStopsTheEngineAndForgetsTheClipWhileItStaysCancelled) {
    TranscriberRig rig;
    rig.start("a", clipA);
    ASSERT_EQ(rig.transcriber->taskIds(), std::vector<std::string>{"a"});
    ASSERT_EQ(rig.transcriber->fileIds(), std::vector<std::string>{"a"});

    rig.transcriber->cancel("a");

    // The runtime is not driven after the cancel, so stopping the engine, dropping the task and
    // deleting the file all have to happen before cancel returns.
    EXPECT_EQ(*rig.recognizer->runs.at(0).cancels, 1);
    EXPECT_TRUE(rig.transcriber->taskIds().empty());
    EXPECT_TRUE(rig.transcriber->cancelled().contains("a"));
    EXPECT_EQ(rig.files->deletionsOf(clipA), 1);
}

TEST(OnDeviceTranscriber, CancelAllStopsEveryRecognitionAndRaisesTheGeneration) {
    TranscriberRig rig;
    rig.start("a", clipA);
    rig.start("b", clipB);

    rig.transcriber->cancelAll();
    rig.report(0, "late", true);
    rig.rt.drain();

    // One call raises the generation by one, however many clips it stops; here there were two.
    EXPECT_EQ(rig.transcriber->generation(), 1U);
    EXPECT_EQ(*rig.recognizer->runs.at(0).cancels, 1);
    EXPECT_EQ(*rig.recognizer->runs.at(1).cancels, 1);
    EXPECT_TRUE(rig.transcripts.empty());
    EXPECT_EQ(rig.files->deletionsOf(clipA), 1);
    EXPECT_EQ(rig.files->deletionsOf(clipB), 1);
}

TEST(OnDeviceTranscriber, CancelAllWithNothingRunningOnlyRaisesTheGeneration) {
    TranscriberRig rig;
    rig.transcriber->cancelAll();
    rig.rt.drain();

    EXPECT_EQ(rig.transcriber->generation(), 1U);
    EXPECT_TRUE(rig.transcriber->cancelled().empty());
    EXPECT_EQ(rig.files->total(), 0);
    EXPECT_TRUE(rig.holds.empty());
}

TEST(OnDeviceTranscriber, CancellingAnUnknownClipOnlyMarksItCancelled) {
    TranscriberRig rig;
    rig.transcriber->cancel("never-seen");

    // The mark is set even for an id that was never started. No file is deleted and the generation
    // stays at 0, which sets cancel apart from cancelAll.
    EXPECT_EQ(rig.transcriber->cancelled(), std::set<std::string>{"never-seen"});
    EXPECT_EQ(rig.files->total(), 0);
    EXPECT_EQ(rig.transcriber->generation(), 0U);
}

TEST(OnDeviceTranscriber, TheSpeechQuestionHoldsThePanelUntilItIsAnswered) {
    TranscriberRig rig;
    rig.platform.speech = SpeechAuthorization::notDetermined;
    rig.start("a", clipA);
    // The question is still open here, so the hold has been raised but not yet released.
    EXPECT_EQ(rig.holds, std::vector<bool>{true});
    ASSERT_EQ(rig.platform.windows.size(), 1U);
    EXPECT_EQ(rig.platform.windows[0].first, "macOS is asking to transcribe on this Mac.");

    rig.platform.answerSpeech(SpeechAuthorization::authorized);
    rig.rt.advance(1);

    EXPECT_EQ(rig.holds, (std::vector<bool>{true, false}));
    EXPECT_EQ(rig.recognizer->runs.size(), 1U);
}

// The engine's thread keeps nothing of the transcriber: a result it posts
// after the transcriber has gone finds nobody, and the file of the clip
// under way was deleted when the transcriber went.
TEST(OnDeviceTranscriber, AResultArrivingAfterTheTranscriberWentDoesNothing) {
    TranscriberRig rig;
    rig.start("a", clipA);
    // A copy of the handler is taken first, because the recognizer is reached through a pointer
    // that may not be used after the reset.
    SpeechRecognizer::ResultHandler report = rig.recognizer->runs.at(0).report;

    rig.transcriber.reset();
    report("too late", true);
    rig.rt.drain();

    EXPECT_TRUE(rig.transcripts.empty());
    EXPECT_EQ(rig.files->deletionsOf(clipA), 1);
}

// A clip whose task has not begun, or still waits for the question, when
// the transcriber goes: the task touches nothing of it and deletes the file.
TEST(OnDeviceTranscriber, AClipStartedOrAskingWhenTheTranscriberGoesDeletesItsFileOnce) {
    for (const bool asking : {false, true}) {
        SCOPED_TRACE(asking ? "asking" : "not begun");
        TranscriberRig rig;
        rig.platform.speech = SpeechAuthorization::notDetermined;
        // Calls transcribe directly, as the rig's start would also drive the runtime and the "not
        // begun" case would be lost.
        rig.transcriber->transcribe("a", clipA);
        if (asking) rig.rt.advance(2);

        rig.transcriber.reset();
        rig.platform.speechAnswer = SpeechAuthorization::authorized;
        // Driving the runtime now gives a leftover task its chance to run without its transcriber.
        // A count of 2 would mean the file was deleted from both sides, and 0 that each left it to
        // the other.
        rig.rt.advance(2);

        EXPECT_EQ(rig.files->deletionsOf(clipA), 1);
    }
}

}  // namespace
}  // namespace vevu::speech
