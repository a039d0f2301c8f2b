// The playback of recordings, a port: the model stops it when the vault
// locks or the account's data goes away.
#pragma once

namespace vevu {

class AttachmentPlayer {
public:
    virtual ~AttachmentPlayer() = default;

    // Stops any playback and removes its temporary clear copy. Nothing when
    // nothing plays; never fails.
    virtual void stop() = 0;
};

}  // namespace vevu
