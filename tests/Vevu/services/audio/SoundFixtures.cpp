/*
 * Makes sample data for the audio tests and reads recordings back to measure them. Speech passes
 * through three files in the caller's folder: the phrase as text, the WAV file espeak-ng speaks
 * from it, and the headerless samples sox converts it to, which are then loaded into memory.
 * Square waves are computed directly and need no tools. Decoding opens a file with libavformat,
 * feeds the packets of its best audio stream to libavcodec and counts the samples that come out. A
 * missing tool is reported as a reason to skip, while an unreadable recording throws.
 */
#include "SoundFixtures.hpp"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace vevu::fixtures::sound {

namespace {

bool toolExists(const std::string& name) {
    // The shell's own lookup exits with 0 when it finds the command. The name goes in unquoted, so
    // pass plain tool names only.
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The FFmpeg functions take the address of a pointer in order to null it. Here, as in the three
// closers below, that is the closer's own parameter.
struct FormatCloser {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecCloser {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FrameCloser {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketCloser {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

}  // namespace

std::optional<std::vector<std::int16_t>> spokenSamples(const std::filesystem::path& work, const std::string& phrase,
                                                       std::string& whyNot) {
    for (const char* tool : {"espeak-ng", "sox"}) {
        if (!toolExists(tool)) {
            whyNot = std::string(tool) + " is not installed (scripts/packages.txt lists it)";
            return std::nullopt;
        }
    }
    // The phrase reaches espeak-ng through a file, so its punctuation never meets the shell.
    const std::filesystem::path text = work / "phrase.txt";
    const std::filesystem::path wave = work / "phrase.wav";
    const std::filesystem::path raw = work / "phrase.raw";
    std::ofstream(text) << phrase;
    const std::string speak = "espeak-ng -v en -f " + quoted(text) + " -w " + quoted(wave) + " >/dev/null 2>&1";
    const std::string convert =
        "sox " + quoted(wave) + " -r 24000 -c 1 -b 16 -e signed-integer -t raw " + quoted(raw) + " >/dev/null 2>&1";
    // The order matters: sox reads the file espeak-ng writes, and the || keeps it from running if
    // that failed.
    if (std::system(speak.c_str()) != 0 || std::system(convert.c_str()) != 0) {
        whyNot = "espeak-ng or sox failed to make the spoken fixture";
        return std::nullopt;
    }
    std::ifstream in(raw, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Two bytes make a sample, so 48,000 bytes give 24,000 samples, one second. An odd last byte
    // is dropped.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
    return samples;
}

std::vector<std::int16_t> squareWave(std::int64_t count, std::int16_t amplitude) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    constexpr std::size_t halfPeriod = 120;  // 100 Hz at 24 kHz
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // At amplitude 8,000, samples 0 to 119 are 8,000, samples 120 to 239 are -8,000, and
        // sample 240 starts over.
        samples[i] = (i / halfPeriod) % 2 == 0 ? amplitude : static_cast<std::int16_t>(-amplitude);
    }
    return samples;
}

DecodedAudio decode(const std::filesystem::path& file) {
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, file.c_str(), nullptr, nullptr) < 0) throw std::runtime_error("does not open");
    // Owned only from here on, since a failed open leaves no context to close.
    const std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0) throw std::runtime_error("no stream info");
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) throw std::runtime_error("no audio stream");
    const std::unique_ptr<AVCodecContext, CodecCloser> codec(avcodec_alloc_context3(decoder));
    avcodec_parameters_to_context(codec.get(), format->streams[stream]->codecpar);
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0) throw std::runtime_error("decoder does not open");

    DecodedAudio decoded{.codec = decoder->name,
                         .channels = codec->ch_layout.nb_channels,
                         .sampleRate = codec->sample_rate,
                         .samples = 0};
    const std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
    const std::unique_ptr<AVFrame, FrameCloser> frame(av_frame_alloc());
    // Takes frames until the decoder reports an error, which is also how it says that it needs
    // another packet or has reached the end.
    auto receiveAll = [&] {
        while (avcodec_receive_frame(codec.get(), frame.get()) >= 0) decoded.samples += frame->nb_samples;
    };
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(codec.get(), packet.get()) >= 0) receiveAll();
        // Each packet read must be released before the next read, including those of other
        // streams.
        av_packet_unref(packet.get());
    }
    // A null packet tells the decoder that the input is over. Without it, frames it still holds
    // back would be missing from the count.
    avcodec_send_packet(codec.get(), nullptr);
    receiveAll();
    return decoded;
}

}  // namespace vevu::fixtures::sound
