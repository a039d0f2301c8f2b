/*
 * Opens a file just long enough to learn whether it has an audio stream with a decoder, then
 * closes it again.
 */
#include "Vevu/services/audio/AudioProbe.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace vevu::audio {

bool holdsPlayableAudio(const std::filesystem::path& file) noexcept {
    AVFormatContext* format = nullptr;
    // On failure libavformat leaves no context behind, so there is nothing to close.
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) return false;
    const AVCodec* decoder = nullptr;
    const bool playable = avformat_find_stream_info(format, nullptr) >= 0 &&
                          av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0) >= 0 && decoder;
    avformat_close_input(&format);
    return playable;
}

}  // namespace vevu::audio
