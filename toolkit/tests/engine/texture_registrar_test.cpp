/*
 * Checks the registry that hands out integer ids for widgets, and the Texture widget that shows
 * the surface registered under an id. A Texture makes the surface its child while showing it, and
 * leaves it alive without a parent when the Texture goes or the id is unregistered.
 */
#include <QPointer>
#include <gtest/gtest.h>
#include <qn/toolkit/texture_registrar.h>

namespace {

TEST(TextureRegistrar, IdsAreFreshAndUnknownIdsAreRefused) {
    qn::TextureRegistrar registrar;
    QWidget first, second;
    const auto a = registrar.registerTexture(&first);
    const auto b = registrar.registerTexture(&second);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(registrar.surface(a), &first);
    EXPECT_TRUE(registrar.unregisterTexture(a));
    EXPECT_FALSE(registrar.unregisterTexture(a));
    EXPECT_EQ(registrar.surface(a), nullptr);
    // The same widget gets 3, not the freed 1: ids are not reused, so an old id cannot come to
    // mean another surface.
    EXPECT_EQ(registrar.registerTexture(&first), 3);
}

TEST(TextureRegistrar, SurfaceDeletedByItsOwnerReadsAsNull) {
    qn::TextureRegistrar registrar;
    auto *surface = new QWidget;
    const auto id = registrar.registerTexture(surface);
    delete surface;
    EXPECT_EQ(registrar.surface(id), nullptr);
}

TEST(Texture, ShowsTheLiveSurfaceAndHandsItBackUndeleted) {
    qn::TextureRegistrar registrar;
    QWidget owner;
    QPointer<QWidget> surface = new QWidget(&owner);
    const auto id = registrar.registerTexture(surface);
    {
        qn::Texture texture(registrar, id);
        texture.resize(300, 200);
        texture.show();
        EXPECT_EQ(surface->parentWidget(), &texture);
        EXPECT_EQ(surface->geometry(), QRect(0, 0, 300, 200));
    }
    ASSERT_FALSE(surface.isNull());
    EXPECT_EQ(surface->parentWidget(), nullptr);
    // Without a parent the surface would leak; owner deletes it again from here.
    surface->setParent(&owner);
}

TEST(Texture, FollowsRegistrationThatComesLaterAndUnregistration) {
    qn::TextureRegistrar registrar;
    QWidget placeholder;
    const auto taken = registrar.registerTexture(&placeholder);
    // Ids count up by one, so this names the next registration before it happens.
    qn::Texture texture(registrar, taken + 1);
    QWidget surface;
    EXPECT_EQ(registrar.registerTexture(&surface), taken + 1);
    EXPECT_EQ(surface.parentWidget(), &texture);
    registrar.unregisterTexture(taken + 1);
    EXPECT_EQ(surface.parentWidget(), nullptr);
}

} // namespace
