/*
 * Decodes the audio stream of a file with FFmpeg and resamples it to 16-bit mono. The constructor
 * sets up the container, stream, codec and resampler in that order, each step needing the one
 * before. Each decodeMore() then reads at most one packet, sends it to the codec and converts the
 * frames that come out. At the end of the file the codec is flushed first and the resampler after
 * it, since the codec's last frames still pass through the resampler.
 */
#include "Vevu/services/speech/ClipDecoder.hpp"

#include <limits>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace vevu::speech {
namespace {

// FFmpeg reports failure as a negative number. Zero and above can be a result, such as a stream
// index or a sample count, and passes.
void checkAv(int status, const char* step) {
    if (status < 0) throw ClipDecodeError(std::string("audio decoding failed at ") + step);
}

}  // namespace

struct ClipDecoder::Parts {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    // Set once the file has no more packets; `ended` follows when the resampler has been emptied
    // too.
    bool inputEnded = false;
    bool ended = false;

    // Also serves a constructor that throws halfway: parts_ is complete by then, so it is
    // destroyed although ~ClipDecoder does not run. Each call accepts a null pointer, which covers
    // the parts not yet made.
    ~Parts() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // Converts what `input` holds (none: what the resampler still keeps)
    // and appends it.
    void convert(const AVFrame* input, std::vector<std::int16_t>& samples) const {
        const int inputCount = input ? input->nb_samples : 0;
        // An upper bound that includes samples the resampler still holds. 1024 samples at 48 kHz
        // come to about 341 at 16 kHz, and the unused room is cut off below.
        const int room = swr_get_out_samples(resampler, inputCount);
        checkAv(room, "sizing");
        if (room == 0) return;
        const std::size_t start = samples.size();
        samples.resize(start + static_cast<std::size_t>(room));
        auto* out = reinterpret_cast<std::uint8_t*>(samples.data() + start);
        const int written =
            swr_convert(resampler, &out, room, input ? const_cast<const std::uint8_t**>(input->extended_data) : nullptr,
                        inputCount);
        // Drops the added room before checkAv throws, so the caller's vector keeps only real
        // samples.
        if (written < 0) samples.resize(start);
        checkAv(written, "resampling");
        samples.resize(start + static_cast<std::size_t>(written));
    }

    // Takes every frame the codec has ready; false once it has ended.
    bool drainFrames(std::vector<std::int16_t>& samples) {
        while (true) {
            const int status = avcodec_receive_frame(codec, frame);
            // EAGAIN means the codec wants another packet; the end is reported only after the null
            // packet has been sent.
            if (status == AVERROR(EAGAIN)) return true;
            if (status == AVERROR_EOF) return false;
            checkAv(status, "decoding");
            convert(frame, samples);
            av_frame_unref(frame);
        }
    }
};

ClipDecoder::ClipDecoder(const std::filesystem::path& file) : parts_(std::make_unique<Parts>()) {
    Parts& p = *parts_;
    checkAv(avformat_open_input(&p.format, file.c_str(), nullptr, nullptr), "opening");
    checkAv(avformat_find_stream_info(p.format, nullptr), "reading the stream");
    const AVCodec* codec = nullptr;
    // Also picks the decoder for the stream. A file without audio, or without a decoder for it,
    // gives a negative number, so `codec` is set once the check passes.
    p.stream = av_find_best_stream(p.format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    checkAv(p.stream, "finding audio");
    p.codec = avcodec_alloc_context3(codec);
    if (!p.codec) throw ClipDecodeError("audio decoding failed at allocating");
    checkAv(avcodec_parameters_to_context(p.codec, p.format->streams[p.stream]->codecpar), "reading parameters");
    checkAv(avcodec_open2(p.codec, codec, nullptr), "opening the decoder");
    // Some streams state only a channel count. The resampler needs a layout to mix down to mono,
    // so the usual one for the count is taken: 2 channels become stereo.
    if (p.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&p.codec->ch_layout, p.codec->ch_layout.nb_channels);
    }
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    checkAv(swr_alloc_set_opts2(&p.resampler, &mono, AV_SAMPLE_FMT_S16, sampleRate, &p.codec->ch_layout,
                                p.codec->sample_fmt, p.codec->sample_rate, 0, nullptr),
            "setting up resampling");
    checkAv(swr_init(p.resampler), "starting resampling");
    p.packet = av_packet_alloc();
    p.frame = av_frame_alloc();
    if (!p.packet || !p.frame) throw ClipDecodeError("audio decoding failed at allocating");
}

// Defined here because unique_ptr can destroy Parts only where the type is complete.
ClipDecoder::~ClipDecoder() = default;

bool ClipDecoder::decodeMore(std::vector<std::int16_t>& samples) {
    Parts& p = *parts_;
    if (p.ended) return false;
    if (!p.inputEnded) {
        const int status = av_read_frame(p.format, p.packet);
        if (status == AVERROR_EOF) {
            p.inputEnded = true;
            // The null packet tells the codec that no more input comes, so it gives up the frames
            // it held back.
            checkAv(avcodec_send_packet(p.codec, nullptr), "finishing");
        } else {
            checkAv(status, "reading");
            const bool ours = p.packet->stream_index == p.stream;
            // The codec has room for the packet because the previous call drained it until it
            // asked for more. Packets of other streams are skipped, and such a call may append
            // nothing yet return true.
            const int sent = ours ? avcodec_send_packet(p.codec, p.packet) : 0;
            // Released before the check, so the packet's data is let go even when sending failed.
            av_packet_unref(p.packet);
            checkAv(sent, "decoding");
        }
    }
    // drainFrames stands first so that it also runs on the flushing call. That call still returns
    // true, as it may have appended the last samples; the next one returns false.
    if (!p.drainFrames(samples) || p.inputEnded) {
        p.convert(nullptr, samples);
        p.ended = true;
    }
    return true;
}

}  // namespace vevu::speech
