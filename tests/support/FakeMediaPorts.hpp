// The transcriber and the player in memory: each counts the calls it got;
// the transcriber keeps the clips it was given and the callbacks, which a
// test calls as the transcriber's threads would; the player keeps what it
// was given to play, and refuses while `fails`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/ports/AttachmentPlayer.hpp"
#include "Vevu/model/ports/RecordingTranscriber.hpp"

namespace vevu::fixtures {

class FakeRecordingTranscriber final : public RecordingTranscriber {
public:
    struct Clip {
        std::string id;
        std::filesystem::path file;
        friend bool operator==(const Clip&, const Clip&) = default;
    };

    void setCallbacks(TranscriptCallback transcript, HoldCallback hold) override {
        ++wirings;
        onTranscript = std::move(transcript);
        onHold = std::move(hold);
    }
    void transcribe(const std::string& id, const std::filesystem::path& file) override { clips.push_back({id, file}); }
    void cancel(const std::string& id) override { cancelled.push_back(id); }
    void cancelAll() override { ++cancels; }

    TranscriptCallback onTranscript;
    HoldCallback onHold;
    int wirings = 0;
    std::vector<Clip> clips;
    std::vector<std::string> cancelled;
    int cancels = 0;
};

class FakeAttachmentPlayer final : public AttachmentPlayer {
public:
    struct Played {
        std::vector<std::uint8_t> data;
        std::string filename;
        friend bool operator==(const Played&, const Played&) = default;
    };

    void play(const std::vector<std::uint8_t>& data, const std::string& filename) override {
        stop();
        if (fails) throw AttachmentPlayerError("the player cannot open these bytes");
        played.push_back({data, filename});
    }
    void stop() override { ++stops; }

    bool fails = false;
    std::vector<Played> played;
    int stops = 0;
};

}  // namespace vevu::fixtures
