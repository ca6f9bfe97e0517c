#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>

namespace qn {
class TextureRegistrar;
}

namespace quorlan::webview {

// Puts one view's live widget into the engine as a texture. The engine's
// texture lays the widget itself into the application's window, so no frame
// is captured or copied: the picture is always the newest, and starting or
// stopping only says whether the owner wants the surface repainted.
class TextureBridge {
public:
    // Registers the surface; the id stays valid until destruction.
    TextureBridge(qn::TextureRegistrar &registrar, QWidget &surface);
    ~TextureBridge();
    TextureBridge(const TextureBridge &) = delete;
    TextureBridge &operator=(const TextureBridge &) = delete;

    std::int64_t textureId() const { return textureId_; }
    bool isRunning() const { return running_; }

    // False when already running; otherwise asks the texture to repaint.
    bool start();
    void stop();

    // A new size of the surface: while running, the texture repaints at once
    // rather than at the browser's next frame.
    void notifySurfaceSizeChanged();

    // At most this many repaint requests a second reach the texture; 0 for
    // no limit. The browser paints the live widget at its own pace, so the
    // limit holds back only the bridge's own requests; one that comes too
    // soon is sent when the interval is over, never dropped.
    void setFpsLimit(std::int32_t framesPerSecond);
    std::int32_t fpsLimit() const { return fpsLimit_; }
    bool hasDeferredFrame() const { return deferred_.isActive(); }

private:
    void requestFrame();

    QPointer<qn::TextureRegistrar> registrar_;
    QPointer<QWidget> surface_;
    std::int64_t textureId_ = 0;
    bool running_ = false;
    std::int32_t fpsLimit_ = 0;
    QElapsedTimer clock_;
    QTimer deferred_;
};

} // namespace quorlan::webview
