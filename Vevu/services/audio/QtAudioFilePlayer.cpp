/*
 * Plays one file at a time through a QMediaPlayer and its audio output, both children of this
 * object and deleted with it. Each play() releases the earlier file, probes the new one and only
 * then gives it to Qt; a refusal leaves no file loaded.
 */
#include "Vevu/services/audio/QtAudioFilePlayer.hpp"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QString>
#include <QUrl>

#include "Vevu/services/audio/AudioProbe.hpp"

namespace vevu::audio {

QtAudioFilePlayer::QtAudioFilePlayer(QObject* parent)
    : QObject(parent), output_(new QAudioOutput(this)), player_(new QMediaPlayer(this)) {
    player_->setAudioOutput(output_);
}

QtAudioFilePlayer::~QtAudioFilePlayer() { stop(); }

void QtAudioFilePlayer::play(const std::filesystem::path& file) {
    stop();
    if (!holdsPlayableAudio(file)) throw AudioPlaybackError("the file holds no audio the player can open");
    player_->setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    if (player_->error() != QMediaPlayer::NoError || player_->mediaStatus() == QMediaPlayer::InvalidMedia) {
        // The text is copied before stop(), since setting an empty source can clear the error.
        const std::string reason = player_->errorString().toStdString();
        stop();
        throw AudioPlaybackError("the player cannot open the recording: " + reason);
    }
    player_->play();
}

void QtAudioFilePlayer::stop() noexcept {
    player_->stop();
    // Lets go of the file, which is deleted next.
    player_->setSource(QUrl());
}

}  // namespace vevu::audio
