// The default audio input through Qt Multimedia (QAudioSource; PipeWire
// serves it through its PulseAudio interface): signed 16-bit mono samples,
// read as they arrive on the main thread's event loop.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/services/audio/AudioInput.hpp"

class QAudioSource;
class QIODevice;

namespace vevu::audio {

class QtAudioInput final : public QObject, public AudioInput {
    Q_OBJECT

public:
    explicit QtAudioInput(QObject* parent = nullptr);
    ~QtAudioInput() override;

    [[nodiscard]] std::optional<std::string> unavailableReason() const override;
    void start(int sampleRate, Handlers handlers) override;
    void suspend() override;
    bool resume() override;
    void stop() noexcept override;

private:
    void readAvailable();
    void followState();

    QPointer<QAudioSource> source_;
    QPointer<QIODevice> device_;
    Handlers handlers_;
    std::vector<char> buffer_;
    std::vector<std::int16_t> samples_;
    char carried_ = 0;  // the first byte of a sample whose second byte is still to come
    bool carrying_ = false;
};

}  // namespace vevu::audio
