// The skin editor's Lottie preview. The animation file arrives as the property
// animationSource, set from the program once the document is loaded; this document is
// never rewritten, so no file name can become QML text.
import QtQuick 2.0
import Qt.labs.lottieqt 1.0

Item {
    id: root
    property url animationSource
    property int frameWidth: 1
    property int frameHeight: 1
    signal frameReady()
    signal failed()

    width: frameWidth
    height: frameHeight

    LottieAnimation {
        id: animation
        anchors.fill: parent
        source: root.animationSource
        quality: LottieAnimation.MediumQuality
        autoPlay: false
        onStatusChanged: {
            if (status === LottieAnimation.Ready) {
                gotoAndStop(0);
                root.frameReady();
            } else if (status === LottieAnimation.Error) {
                root.failed();
            }
        }
    }
}
