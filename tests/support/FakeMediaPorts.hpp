// The transcriber and the player in memory: each counts the calls it got.
#pragma once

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
    void stop() override { ++stops; }
    int stops = 0;
};

}  // namespace vevu::fixtures
