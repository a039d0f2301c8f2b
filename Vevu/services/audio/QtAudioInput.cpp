/*
 * Reads 16-bit mono samples from the default input through a QAudioSource. Its readyRead signal
 * leads to readAvailable(), which forms whole samples for the frames handler; a state change with
 * an error leads to followState(), which stops the input and reports the loss. A null source_
 * means idle, and stop() clears the handlers.
 */
#include "Vevu/services/audio/QtAudioInput.hpp"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>

#include <cstring>
#include <utility>

namespace vevu::audio {

QtAudioInput::QtAudioInput(QObject* parent) : QObject(parent) {}

QtAudioInput::~QtAudioInput() { stop(); }

std::optional<std::string> QtAudioInput::unavailableReason() const {
    if (QMediaDevices::defaultAudioInput().isNull()) return "No microphone was found.";
    return std::nullopt;
}

void QtAudioInput::start(int sampleRate, Handlers handlers) {
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) throw AudioInputError("no audio input");
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) throw AudioInputError("the audio input refuses 16-bit mono");

    handlers_ = std::move(handlers);
    // A byte left over from an earlier run would shift each sample of this one by half.
    carrying_ = false;
    source_ = new QAudioSource(device, format, this);
    connect(source_, &QAudioSource::stateChanged, this, [this] { followState(); });
    device_ = source_->start();
    if (!device_ || source_->error() != QAudio::NoError) {
        stop();
        throw AudioInputError("the audio input did not start");
    }
    connect(device_, &QIODevice::readyRead, this, [this] { readAvailable(); });
}

void QtAudioInput::suspend() {
    if (!source_) return;
    // Reads what is waiting while the source still runs, so the last moments before a pause are
    // kept.
    readAvailable();
    source_->suspend();
}

bool QtAudioInput::resume() {
    if (!source_) return false;
    source_->resume();
    return source_->error() == QAudio::NoError;
}

void QtAudioInput::stop() noexcept {
    handlers_ = {};
    if (!source_) return;
    QAudioSource* source = source_;
    source_ = nullptr;
    device_ = nullptr;
    // Disconnected first, so the state change caused by stopping does not reach followState().
    source->disconnect(this);
    source->stop();
    // It may be telling of its state right now: it goes once that is over.
    source->deleteLater();
}

void QtAudioInput::readAvailable() {
    if (!device_ || !handlers_.frames) return;
    const qint64 available = device_->bytesAvailable();
    if (available <= 0) return;
    // The extra byte leaves room for one carried over from the last read.
    buffer_.resize(static_cast<std::size_t>(available) + 1);
    std::size_t length = 0;
    if (carrying_) buffer_[length++] = carried_;
    const qint64 got = device_->read(buffer_.data() + length, available);
    if (got <= 0) return;
    length += static_cast<std::size_t>(got);
    // If 5 bytes arrive, two samples go out and one byte is carried; 3 more then make 4 bytes, two
    // samples with nothing left.
    carrying_ = length % 2 != 0;
    if (carrying_) carried_ = buffer_[length - 1];
    samples_.resize(length / 2);
    std::memcpy(samples_.data(), buffer_.data(), samples_.size() * sizeof(std::int16_t));
    // The handler may call stop(), which clears handlers_; the copy keeps the running function
    // alive.
    const auto frames = handlers_.frames;
    frames(samples_);
}

void QtAudioInput::followState() {
    if (!source_ || source_->error() == QAudio::NoError) return;
    // The device went away or failed: no samples follow.
    const auto lost = handlers_.lost;
    // This clears handlers_, so lost was copied beforehand; it is called last, when the input is
    // already idle.
    stop();
    if (lost) lost();
}

}  // namespace vevu::audio
