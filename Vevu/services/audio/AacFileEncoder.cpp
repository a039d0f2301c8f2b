/*
 * Encodes 16-bit mono samples as AAC in an MPEG-4 file, written through a file descriptor of the
 * caller. The constructor opens codec and muxer and writes the header, encode gathers samples into
 * full codec frames, and finish sends the rest and writes the index. Each frame goes through the
 * codec to packets, then through the muxer and a small write buffer to the descriptor. The
 * descriptor is not closed here and must stay open until finish is done.
 */
#include "Vevu/services/audio/AacFileEncoder.hpp"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace vevu::audio {

namespace {

// Small, so that the file's size follows the recording within about a second
// at the voice bit rate.
constexpr int kWriteBufferBytes = 4096;

// libav's own notes go to stderr; what matters reaches the caller as
// AudioEncodeError.
void quietLibav() {
    // The log level is global to libav, so one call serves all encoders of the process.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

std::string describe(const char* step, int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return std::string("audio encoder: ") + step + ": " + text;
}

void check(int result, const char* step) {
    if (result < 0) throw AudioEncodeError(describe(step, result));
}

// The muxer's output: the caller's file descriptor, written in full and
// seekable, since the MPEG-4 index is patched in place at the end.
int writeToFile(void* opaque, std::uint8_t* data, int size) {
    // opaque is the address of State::fd, as given to avio_alloc_context.
    const int fd = *static_cast<int*>(opaque);
    std::size_t left = static_cast<std::size_t>(size);
    while (left > 0) {
        // write may take only part of the data: if 1000 of 4096 bytes go out, the loop goes on
        // with the other 3096.
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return AVERROR(errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return size;
}

std::int64_t seekInFile(void* opaque, std::int64_t offset, int whence) {
    const int fd = *static_cast<int*>(opaque);
    // With this flag libav asks for the file's size and expects no move.
    if (whence == AVSEEK_SIZE) {
        struct stat status {};
        return ::fstat(fd, &status) == 0 ? static_cast<std::int64_t>(status.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is libav's own flag and means nothing to lseek, so it is masked out.
    const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<std::int64_t>(at);
}

}  // namespace

// Owns the libav objects. The output context holds the address of fd, so a State must stay where
// it was created.
struct AacFileEncoder::State {
    int fd = -1;
    AVCodecContext* codec = nullptr;
    AVFormatContext* format = nullptr;
    AVIOContext* output = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::vector<float> pending;  // samples of the next codec frame
    std::int64_t samplesSent = 0;
    bool finished = false;

    // Also runs when the constructor throws halfway, when some pointers are still null; the free
    // functions accept that.
    ~State() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        // avio_context_free does not free the buffer. It is taken from the context because libav
        // may have replaced the one first passed in.
        if (output) av_freep(&output->buffer);
        avio_context_free(&output);
        avformat_free_context(format);
    }

    // Writes are buffered, so a failed one can show up in the context's error after the muxer call
    // has returned success.
    void checkOutput(const char* step) const {
        if (output->error < 0) throw AudioEncodeError(describe(step, output->error));
    }

    // Writes every packet the codec has ready.
    void drainPackets() {
        while (true) {
            const int got = avcodec_receive_packet(codec, packet);
            // Neither is a failure: EAGAIN means the codec needs more samples, EOF that it is
            // fully flushed.
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
            check(got, "receive packet");
            // The muxer may choose another time base for the stream when it writes the header, so
            // times are converted from the codec's.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int written = av_write_frame(format, packet);
            // Released before the check, so a throw leaves no packet data behind.
            av_packet_unref(packet);
            check(written, "write packet");
            checkOutput("write packet");
        }
    }

    // Sends the pending samples as one frame (a shorter one only at the end).
    void sendPending() {
        const int count = static_cast<int>(pending.size());
        frame->nb_samples = count;
        // The codec may still hold the buffer of the last frame; this gives the frame its own copy
        // if so.
        check(av_frame_make_writable(frame), "frame buffer");
        std::copy(pending.begin(), pending.end(), reinterpret_cast<float*>(frame->data[0]));
        // Times count samples: with frames of 1024 they are 0, 1024, 2048.
        frame->pts = samplesSent;
        check(avcodec_send_frame(codec, frame), "send frame");
        samplesSent += count;
        pending.clear();
        drainPackets();
    }
};

AacFileEncoder::AacFileEncoder(int fd, int sampleRate, std::int64_t bitRate) : state_(std::make_unique<State>()) {
    quietLibav();
    State& s = *state_;
    s.fd = fd;
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac) throw AudioEncodeError("audio encoder: no AAC encoder");
    s.codec = avcodec_alloc_context3(aac);
    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.codec || !s.frame || !s.packet) throw AudioEncodeError("audio encoder: out of memory");
    // The file name opens nothing; all bytes go through the output context set below.
    check(avformat_alloc_output_context2(&s.format, nullptr, "ipod", "recording.m4a"), "output format");

    s.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    s.codec->sample_rate = sampleRate;
    s.codec->bit_rate = bitRate;
    s.codec->time_base = AVRational{1, sampleRate};
    const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    check(av_channel_layout_copy(&s.codec->ch_layout, &mono), "channel layout");
    // Has to be set before the codec is opened, so that its setup data is ready for the file
    // header.
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(s.codec, aac, nullptr), "open encoder");

    s.stream = avformat_new_stream(s.format, nullptr);
    if (!s.stream) throw AudioEncodeError("audio encoder: out of memory");
    s.stream->time_base = s.codec->time_base;
    check(avcodec_parameters_from_context(s.stream->codecpar, s.codec), "stream parameters");

    auto* buffer = static_cast<unsigned char*>(av_malloc(kWriteBufferBytes));
    if (!buffer) throw AudioEncodeError("audio encoder: out of memory");
    s.output = avio_alloc_context(buffer, kWriteBufferBytes, 1, &s.fd, nullptr, writeToFile, seekInFile);
    if (!s.output) {
        // No context owns the buffer yet, so State's destructor would not free it.
        av_free(buffer);
        throw AudioEncodeError("audio encoder: out of memory");
    }
    s.format->pb = s.output;
    s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    check(avformat_write_header(s.format, nullptr), "write header");
    // Pushes the header out now, so that an unwritable descriptor fails in the constructor.
    avio_flush(s.output);
    s.checkOutput("write header");

    s.frame->format = AV_SAMPLE_FMT_FLTP;
    s.frame->sample_rate = sampleRate;
    check(av_channel_layout_copy(&s.frame->ch_layout, &mono), "channel layout");
    // The frame size is known only once the codec is open. This one buffer serves all frames.
    s.frame->nb_samples = s.codec->frame_size;
    check(av_frame_get_buffer(s.frame, 0), "frame buffer");
    s.pending.reserve(static_cast<std::size_t>(s.codec->frame_size));
}

AacFileEncoder::~AacFileEncoder() = default;

void AacFileEncoder::encode(std::span<const std::int16_t> samples) {
    State& s = *state_;
    if (s.finished) throw AudioEncodeError("audio encoder: already finished");
    const auto frameSize = static_cast<std::size_t>(s.codec->frame_size);
    for (const std::int16_t sample : samples) {
        // Scales to -1.0 up to just under 1.0: -32768 becomes -1.0 and 16384 becomes 0.5.
        s.pending.push_back(static_cast<float>(sample) / 32768.0F);
        // Samples short of a full frame wait for the next call or for finish.
        if (s.pending.size() == frameSize) s.sendPending();
    }
}

void AacFileEncoder::finish() {
    State& s = *state_;
    if (s.finished) return;
    // Set before the work, so a further call does nothing, even after a throw.
    s.finished = true;
    if (!s.pending.empty()) s.sendPending();
    // A null frame tells the codec that no more input comes; the packets it held back are then
    // drained before the index is written.
    check(avcodec_send_frame(s.codec, nullptr), "flush encoder");
    s.drainPackets();
    check(av_write_trailer(s.format), "write index");
    avio_flush(s.output);
    s.checkOutput("write index");
    // Comes last, because fsync covers only what has already left libav's buffer.
    if (::fsync(s.fd) != 0) throw AudioEncodeError(describe("flush to disk", AVERROR(errno)));
}

// Includes waiting samples: after 2500 samples with frames of 1024 it is 2048 sent plus 452
// pending.
std::int64_t AacFileEncoder::samplesEncoded() const noexcept {
    return state_->samplesSent + std::ssize(state_->pending);
}

}  // namespace vevu::audio
