// The transcriber and the player in memory: each counts the calls it got;
// the player keeps what it was given to play, and refuses while `fails`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Vevu/model/ports/AttachmentPlayer.hpp"
#include "Vevu/model/ports/RecordingTranscriber.hpp"

namespace vevu::fixtures {

class FakeRecordingTranscriber final : public RecordingTranscriber {
public:
    void cancelAll() override { ++cancels; }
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
