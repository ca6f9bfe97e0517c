#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <map>

namespace qn {

// Texture ids for live surfaces. A web view registers its own view widget as
// the surface, so a texture shows the live widget and no frame is copied.
// The registrar does not own the surfaces.
class TextureRegistrar : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // A fresh id (never reused in this process's engine), starting at 1.
    std::int64_t registerTexture(QWidget *surface);
    // False when the id is unknown.
    bool unregisterTexture(std::int64_t id);
    // Asks every texture showing the id to repaint.
    void markFrameAvailable(std::int64_t id);

    // The registered surface, or null for an unknown id or a deleted surface.
    QWidget *surface(std::int64_t id) const;

signals:
    void textureRegistered(std::int64_t id);
    void textureUnregistered(std::int64_t id);
    void frameAvailable(std::int64_t id);

private:
    std::map<std::int64_t, QPointer<QWidget>> surfaces_;
    std::int64_t nextId_ = 1;
};

// Shows one registered surface: the surface widget is laid into this widget
// and fills it while both live; it is handed back (never deleted) when the
// texture goes away or the id is unregistered.
class Texture : public QWidget {
    Q_OBJECT

public:
    Texture(TextureRegistrar &registrar, std::int64_t id, QWidget *parent = nullptr);
    ~Texture() override;

    std::int64_t textureId() const { return id_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void attach();
    void detach();

    QPointer<TextureRegistrar> registrar_;
    std::int64_t id_;
    QPointer<QWidget> surface_;
};

} // namespace qn
