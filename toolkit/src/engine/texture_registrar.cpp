/*
 * Maps ids to surface widgets and shows them in Texture widgets. The registrar announces changes
 * by signal, and each Texture reacts to those carrying its own id by taking the surface in as a
 * child, letting it go or repainting it.
 */
#include "qn/toolkit/texture_registrar.h"

#include <QResizeEvent>

namespace qn {

std::int64_t TextureRegistrar::registerTexture(QWidget *surface) {
    const std::int64_t id = nextId_++;
    surfaces_.emplace(id, surface);
    emit textureRegistered(id);
    return id;
}

bool TextureRegistrar::unregisterTexture(std::int64_t id) {
    if (surfaces_.erase(id) == 0)
        return false;
    emit textureUnregistered(id);
    return true;
}

void TextureRegistrar::markFrameAvailable(std::int64_t id) {
    if (surfaces_.contains(id))
        emit frameAvailable(id);
}

QWidget *TextureRegistrar::surface(std::int64_t id) const {
    const auto it = surfaces_.find(id);
    // The stored QPointer turns null when its widget is deleted, so a known id can still give
    // null.
    return it == surfaces_.end() ? nullptr : it->second.data();
}

Texture::Texture(TextureRegistrar &registrar, std::int64_t id, QWidget *parent)
    : QWidget(parent)
    , registrar_(&registrar)
    , id_(id) {
    // Lets a texture that was built before its id was registered pick up the surface later.
    connect(&registrar, &TextureRegistrar::textureRegistered, this, [this](std::int64_t id) {
        if (id == id_)
            attach();
    });
    connect(&registrar, &TextureRegistrar::textureUnregistered, this, [this](std::int64_t id) {
        if (id == id_)
            detach();
    });
    connect(&registrar, &TextureRegistrar::frameAvailable, this, [this](std::int64_t id) {
        if (id == id_ && surface_)
            surface_->update();
    });
    attach();
}

// The surface must be let go before the QWidget destructor runs, which would delete it as a child.
Texture::~Texture() {
    detach();
}

void Texture::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (surface_)
        surface_->setGeometry(rect());
}

void Texture::attach() {
    QWidget *surface = registrar_ ? registrar_->surface(id_) : nullptr;
    // With nothing to show, or the same surface again, the current state is kept.
    if (!surface || surface == surface_)
        return;
    detach();
    surface_ = surface;
    surface_->setParent(this);
    surface_->setGeometry(rect());
    surface_->show();
}

void Texture::detach() {
    if (!surface_)
        return;
    // The surface belongs to whoever registered it: hand it back unparented.
    surface_->hide();
    surface_->setParent(nullptr);
    surface_.clear();
}

} // namespace qn
