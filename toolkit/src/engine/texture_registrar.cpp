#include "qn/toolkit/texture_registrar.h"

#include <QResizeEvent>

namespace qn {

std::int64_t TextureRegistrar::registerTexture(QWidget *surface) {
    const std::int64_t id = m_nextId++;
    m_surfaces.emplace(id, surface);
    emit textureRegistered(id);
    return id;
}

bool TextureRegistrar::unregisterTexture(std::int64_t id) {
    if (m_surfaces.erase(id) == 0)
        return false;
    emit textureUnregistered(id);
    return true;
}

void TextureRegistrar::markFrameAvailable(std::int64_t id) {
    if (m_surfaces.contains(id))
        emit frameAvailable(id);
}

QWidget *TextureRegistrar::surface(std::int64_t id) const {
    const auto it = m_surfaces.find(id);
    return it == m_surfaces.end() ? nullptr : it->second.data();
}

Texture::Texture(TextureRegistrar &registrar, std::int64_t id, QWidget *parent)
    : QWidget(parent)
    , m_registrar(&registrar)
    , m_id(id) {
    connect(&registrar, &TextureRegistrar::textureRegistered, this, [this](std::int64_t id) {
        if (id == m_id)
            attach();
    });
    connect(&registrar, &TextureRegistrar::textureUnregistered, this, [this](std::int64_t id) {
        if (id == m_id)
            detach();
    });
    connect(&registrar, &TextureRegistrar::frameAvailable, this, [this](std::int64_t id) {
        if (id == m_id && m_surface)
            m_surface->update();
    });
    attach();
}

Texture::~Texture() {
    detach();
}

void Texture::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (m_surface)
        m_surface->setGeometry(rect());
}

void Texture::attach() {
    QWidget *surface = m_registrar ? m_registrar->surface(m_id) : nullptr;
    if (!surface || surface == m_surface)
        return;
    detach();
    m_surface = surface;
    m_surface->setParent(this);
    m_surface->setGeometry(rect());
    m_surface->show();
}

void Texture::detach() {
    if (!m_surface)
        return;
    // The surface belongs to whoever registered it: hand it back unparented.
    m_surface->hide();
    m_surface->setParent(nullptr);
    m_surface.clear();
}

} // namespace qn
