// Audio files played through Qt Multimedia: a QMediaPlayer with a
// QAudioOutput on the default output (Qt's GStreamer backend, which plays
// .m4a and .mp3 with the plugins scripts/packages.txt lists).
#pragma once

#include <QObject>

#include <filesystem>

#include "Vevu/services/audio/AudioFilePlayer.hpp"

class QAudioOutput;
class QMediaPlayer;

namespace vevu::audio {

class QtAudioFilePlayer final : public QObject, public AudioFilePlayer {
    Q_OBJECT

public:
    explicit QtAudioFilePlayer(QObject* parent = nullptr);
    ~QtAudioFilePlayer() override;

    void play(const std::filesystem::path& file) override;
    void stop() noexcept override;

private:
    QAudioOutput* output_;
    QMediaPlayer* player_;
};

}  // namespace vevu::audio
