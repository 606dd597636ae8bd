import QtQuick
import QtMultimedia

// A video panel's picture where the window's scene has a graphics interface.
// Cameras send 4:3, the panel's own shape; another shape fills the panel and
// loses its edges rather than being stretched.
VideoOutput {
    fillMode: VideoOutput.PreserveAspectCrop
}
