#include "texture_bridge.h"

#include <qn/toolkit/texture_registrar.h>

namespace quorlan::webview {

TextureBridge::TextureBridge(qn::TextureRegistrar &registrar, QWidget &surface)
    : m_registrar(&registrar)
    , m_surface(&surface)
    , m_textureId(registrar.registerTexture(&surface)) {}

TextureBridge::~TextureBridge() {
    // Unregistering hands the surface back from any texture showing it, so
    // its owner can destroy it afterwards.
    if (m_registrar)
        m_registrar->unregisterTexture(m_textureId);
}

bool TextureBridge::start() {
    if (m_running || !m_surface)
        return false;
    m_running = true;
    if (m_registrar)
        m_registrar->markFrameAvailable(m_textureId);
    return true;
}

void TextureBridge::stop() {
    m_running = false;
}

} // namespace quorlan::webview
