#include "texture_bridge.h"

#include <qn/toolkit/texture_registrar.h>

namespace quorlan::webview {

TextureBridge::TextureBridge(qn::TextureRegistrar &registrar, QWidget &surface)
    : registrar_(&registrar)
    , surface_(&surface)
    , textureId_(registrar.registerTexture(&surface)) {}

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
}

void TextureBridge::requestFrame() {
    if (!registrar_)
        return;
    if (fpsLimit_ > 0 && clock_.isValid() && clock_.elapsed() < 1000 / fpsLimit_)
        return;
    clock_.start();
    registrar_->markFrameAvailable(textureId_);
}

void TextureBridge::stop() {
    running_ = false;
}

} // namespace quorlan::webview
