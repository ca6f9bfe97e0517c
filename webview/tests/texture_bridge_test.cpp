/*
 * Follows a bridge that publishes a widget under a texture id and asks the registrar for repaints.
 * The id is valid from construction until the bridge is destroyed; start and stop govern whether
 * repaint requests go out. Those requests are counted through the registrar's frameAvailable
 * signal, and with a frame limit set one of them may be held back as a deferred frame.
 */
#include "texture_bridge.h"

#include <QLabel>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qn/toolkit/texture_registrar.h>

namespace quorlan::webview {
namespace {

TEST(TextureBridgeTest, TheLiveSurfaceIsShownByItsTextureUntilTheBridgeGoes) {
    qn::TextureRegistrar registrar;
    QLabel surface;
    std::int64_t id = 0;
    {
        TextureBridge bridge(registrar, surface);
        id = bridge.textureId();
        EXPECT_EQ(registrar.surface(id), &surface);

        // Declared after the bridge, so it is destroyed first, with the surface still its child.
        // Since a Qt parent deletes its children, it has to let go of this stack-allocated label
        // before that.
        qn::Texture texture(registrar, id);
        texture.resize(300, 200);
        texture.show();
        EXPECT_EQ(surface.parentWidget(), &texture);
        EXPECT_EQ(surface.size(), QSize(300, 200));
    }
    EXPECT_EQ(registrar.surface(id), nullptr);
    EXPECT_EQ(surface.parentWidget(), nullptr);
}

TEST(TextureBridgeTest, StartsOnceAndAsksForARepaint) {
    qn::TextureRegistrar registrar;
    QLabel surface;
    TextureBridge bridge(registrar, surface);
    QSignalSpy frames(&registrar, &qn::TextureRegistrar::frameAvailable);

    EXPECT_TRUE(bridge.start());
    EXPECT_FALSE(bridge.start());
    EXPECT_TRUE(bridge.isRunning());
    // Fatal, because the next line reads the first recorded signal.
    ASSERT_EQ(frames.count(), 1);
    EXPECT_EQ(frames.at(0).at(0).value<std::int64_t>(), bridge.textureId());

    // Stopping twice does no harm, and a new start asks for a repaint again, which makes two in
    // total.
    bridge.stop();
    bridge.stop();
    EXPECT_FALSE(bridge.isRunning());
    EXPECT_TRUE(bridge.start());
    EXPECT_EQ(frames.count(), 2);
}

TEST(TextureBridgeTest, ARequestTooSoonForTheFrameRateWaitsInsteadOfBeingLost) {
    qn::TextureRegistrar registrar;
    QLabel surface;
    TextureBridge bridge(registrar, surface);
    QSignalSpy frames(&registrar, &qn::TextureRegistrar::frameAvailable);
    // At one frame per second, the request from start uses up the allowance. The size change right
    // after it is therefore held back, and the count stays at 1.
    bridge.setFpsLimit(1);

    EXPECT_TRUE(bridge.start());
    bridge.notifySurfaceSizeChanged();
    EXPECT_EQ(frames.count(), 1);
    EXPECT_TRUE(bridge.hasDeferredFrame());

    // Lifting the limit sends the waiting request at once.
    bridge.setFpsLimit(0);
    EXPECT_FALSE(bridge.hasDeferredFrame());
    EXPECT_EQ(frames.count(), 2);

    // Stopped, nothing waits; a size change while stopped asks for nothing.
    bridge.setFpsLimit(1);
    bridge.notifySurfaceSizeChanged();
    EXPECT_TRUE(bridge.hasDeferredFrame());
    // Stopping drops the held request instead of sending it, so the count remains 2 through the
    // size change that follows.
    bridge.stop();
    EXPECT_FALSE(bridge.hasDeferredFrame());
    bridge.notifySurfaceSizeChanged();
    EXPECT_EQ(frames.count(), 2);
}

TEST(TextureBridgeTest, EachViewGetsItsOwnId) {
    qn::TextureRegistrar registrar;
    QLabel first;
    QLabel second;
    TextureBridge a(registrar, first);
    TextureBridge b(registrar, second);
    EXPECT_NE(a.textureId(), b.textureId());
    EXPECT_EQ(registrar.surface(b.textureId()), &second);
}

} // namespace
} // namespace quorlan::webview
