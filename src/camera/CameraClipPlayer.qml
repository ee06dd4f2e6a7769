import QtQuick
import QtMultimedia

// The event sheet's clip player, in a file of its own: the sheet loads it only once a clip is here
// to play, so Qt Multimedia's QML loads with the first clip played, not with the camera page or the
// sheet.
VideoOutput {
    id: video

    // The clip's file; it plays as soon as it is given.
    property url source

    signal cannotPlay()

    function stop() {
        player.stop()
    }

    objectName: "clipVideo"
    fillMode: VideoOutput.PreserveAspectFit

    MediaPlayer {
        id: player

        source: video.source
        videoOutput: video
        audioOutput: AudioOutput {}
        onSourceChanged: if (player.source.toString() !== "") player.play()
        onErrorOccurred: () => video.cannotPlay()
    }
}
