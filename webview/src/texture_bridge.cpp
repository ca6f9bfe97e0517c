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
    if (registrar_)
        registrar_->markFrameAvailable(textureId_);
    return true;
}

void TextureBridge::stop() {
    running_ = false;
}

} // namespace quorlan::webview
