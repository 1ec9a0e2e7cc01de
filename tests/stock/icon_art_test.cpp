// Every product shape has a drawn picture (a silhouette with a transparent surround) and a label.
#include <gtest/gtest.h>

#include "platform/render/Sprites.h"
#include "stock/ProductIcon.h"
#include "stock/ProductIconArt.h"

TEST(ProductIconArtTest, EveryShapeGetsASilhouetteAndALabel) {
    ProductIconArt::RegisterSprites();
    for (std::string_view shape : ProductIcon::kShapes) {
        const ProductIcon icon{std::string(shape), Color::White(), Color::White()};
        for (const std::string& name : {icon.SpriteName(), icon.AccentSpriteName()}) {
            TextureRef t = Sprites::Find(name);
            ASSERT_TRUE(t) << name;
            int opaque = 0, clear = 0;
            for (const Color& c : t->GetPixels()) {
                opaque += c.a > 0.99f;
                clear += c.a < 0.01f;
            }
            const int n = t->width() * t->height();
            EXPECT_GT(opaque, n / 20) << name << " draws almost nothing";
            EXPECT_GT(clear, n / 10) << name << " fills its whole square";
        }
    }
    // A second call keeps the pictures already made.
    TextureRef before = Sprites::Find("product.can");
    ProductIconArt::RegisterSprites();
    EXPECT_EQ(Sprites::Find("product.can"), before);
}
