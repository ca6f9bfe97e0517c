/*
 * Registers a widget as an engine texture and passes on repaint requests, spaced by the frame
 * limit. Starting, a size change and the timer all go through requestFrame, which marks a frame at
 * once or arms the single-shot timer for the rest of the interval.
 */
#include "texture_bridge.h"

#include <qn/toolkit/texture_registrar.h>

namespace quorlan::webview {

TextureBridge::TextureBridge(qn::TextureRegistrar &registrar, QWidget &surface)
    : registrar_(&registrar)
    , surface_(&surface)
    , textureId_(registrar.registerTexture(&surface)) {
    deferred_.setSingleShot(true);
    QObject::connect(&deferred_, &QTimer::timeout, &deferred_, [this] {
        if (running_)
            requestFrame();
    });
}

TextureBridge::~TextureBridge() {
    // Unregistering hands the surface back from any texture showing it, so
    // its owner can destroy it afterwards.
    if (registrar_)
        registrar_->unregisterTexture(textureId_);
}

bool TextureBridge::start() {
    if (running_ || !surface_)
        return false;
    running_ = true;
    requestFrame();
    return true;
}

void TextureBridge::notifySurfaceSizeChanged() {
    if (running_)
        requestFrame();
}

void TextureBridge::setFpsLimit(std::int32_t framesPerSecond) {
    fpsLimit_ = framesPerSecond < 0 ? 0 : framesPerSecond;
    // Lifting the limit sends a waiting request now; a change to another limit leaves the running
    // timer as it is.
    if (fpsLimit_ == 0 && deferred_.isActive()) {
        deferred_.stop();
        requestFrame();
    }
}

void TextureBridge::requestFrame() {
    if (!registrar_)
        return;
    if (fpsLimit_ > 0 && clock_.isValid()) {
        // At 30 frames the interval is 33 ms, so a request 10 ms after the last one waits 23 ms,
        // and others arriving meanwhile merge into it.
        const qint64 interval = 1000 / fpsLimit_;
        const qint64 waited = clock_.elapsed();
        if (waited < interval) {
            if (!deferred_.isActive())
                deferred_.start(static_cast<int>(interval - waited));
            return;
        }
    }
    deferred_.stop();
    clock_.start();
    registrar_->markFrameAvailable(textureId_);
}

void TextureBridge::stop() {
    running_ = false;
    deferred_.stop();
}

} // namespace quorlan::webview
