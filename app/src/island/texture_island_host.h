#pragma once

#include "island/island_host_factory.h"
#include "island/webview_island_host.h"

#include <QCoro/QCoroTask>
#include <optional>
#include <qn/toolkit/binary_messenger.h>
#include <qn/toolkit/texture_registrar.h>

namespace quorlan::island {

// The island host over the web view plug-in: every start and restart gets a
// new plug-in view (a new controller, texture and channels).
class TextureIslandHost final : public WebviewIslandHost {
    Q_OBJECT

public:
    // The messenger, the registrar, the scheduler and the clock must outlive
    // the host.
    TextureIslandHost(IslandKind kind, qn::BinaryMessenger &messenger,
                      qn::TextureRegistrar &textures, TimerScheduler &timers,
                      const Clock &wallClock, QObject *parent = nullptr);

    // The browser engine's version, or nothing when there is none or the
    // plug-in cannot be asked. Never throws.
    static QCoro::Task<std::optional<QString>> runtimeVersion(qn::BinaryMessenger &messenger);

protected:
    QString className() const override;
};

// The island host factory's makers for the plug-in's hosts: on Linux the
// web-view host and the texture host are both this one. Everything given
// must outlive every host made.
WebviewHostMakers textureHostMakers(qn::BinaryMessenger &messenger, qn::TextureRegistrar &textures,
                                    TimerScheduler &timers, const Clock &wallClock);

} // namespace quorlan::island
