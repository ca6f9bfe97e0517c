/*
 * Supplies the general web-view host with plug-in views and gives the host factory makers for such
 * hosts. A maker builds a host for the requested kind, and that host's view factory builds a fresh
 * view when the base class asks for one.
 */
#include "island/texture_island_host.h"

#include "island/qn_webview2_island_webview.h"

namespace quorlan::island {

TextureIslandHost::TextureIslandHost(IslandKind kind, qn::BinaryMessenger &messenger,
                                     qn::TextureRegistrar &textures, TimerScheduler &timers,
                                     const Clock &wallClock, QObject *parent)
    : WebviewIslandHost(
          kind,
          [&messenger, &textures]() -> std::unique_ptr<IslandWebview> {
              // Made without a QObject parent because the unique_ptr is the owner. The captured
              // references outlive this constructor call, since they refer to the caller's
              // objects.
              return std::make_unique<QnWebview2IslandWebview>(messenger, textures);
          },
          timers, wallClock, parent) {}

QCoro::Task<std::optional<QString>>
TextureIslandHost::runtimeVersion(qn::BinaryMessenger &messenger) {
    // Needs a messenger but no host, so it can be asked before one is made.
    return webview_client::WebviewController::webViewVersion(messenger);
}

QString TextureIslandHost::className() const {
    // The base class puts this name into its state errors, as in "TextureIslandHost is disposed".
    return QStringLiteral("TextureIslandHost");
}

WebviewHostMakers textureHostMakers(qn::BinaryMessenger &messenger, qn::TextureRegistrar &textures,
                                    TimerScheduler &timers, const Clock &wallClock) {
    IslandHostMaker maker = [&messenger, &textures, &timers,
                             &wallClock](IslandKind kind) -> std::unique_ptr<IslandHost> {
        return std::make_unique<TextureIslandHost>(kind, messenger, textures, timers, wallClock);
    };
    WebviewHostMakers makers;
    // Both slots get a copy of the same maker.
    makers.webview = maker;
    makers.texture = maker;
    return makers;
}

} // namespace quorlan::island
