// The blended stage: see-through surfaces, far to near, over the opaque picture without writing depth,
// then the sprites, far to near.
#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/Renderer.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Sprites.h"

using namespace render;

// Runs three draws in a fixed order: the blended_ batch in one call, then singles_, then sprites.
// Neither blended_ nor singles_ is sorted here, so their order must already be right. Blending
// stays on and depth writes stay off on return.
void Renderer::Blended(FrameContext& f) {
    current_ = nullptr;
    gl::Enable(GL_BLEND);
    // Alpha takes factor one for the source so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5
    // * 0.5 = 0.75, where GL_SRC_ALPHA would give 0.5.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    BindPlain(lit_);
    blended_.Draw(stats_, static_cast<GLsizei>(blended_.indices.size()));
    for (const DrawItem& s : singles_)
        if (s.renderer->material->drawsBlended()) DrawSingle(*s.renderer, s.model);

    DrawSprites(f);
}

void Renderer::DrawSprites(const FrameContext& f) {
    const glm::mat3 identity3(1.0f);
    std::vector<SpriteDraw>& sprites = sprites_;  // kept from frame to frame: drawing allocates nothing
    sprites.clear();
    // Depth is measured along the view direction, not straight to the eye: a sprite 3 ahead and 4
    // aside gets 3, not 5. One behind the eye gets a negative depth and sorts last.
    for (SpriteRenderer* s : Runtime::Current().registry<SpriteRenderer>().all())
        sprites.push_back({s, glm::dot(s->transform().position() - f.view.position, f.view.forward())});
    std::sort(sprites.begin(), sprites.end(),
              [](const SpriteDraw& a, const SpriteDraw& b) { return a.depth > b.depth; });
    if (!sprites.empty()) {
        Use(textured_);
        Program& p = textured_;
        const GpuResources::GpuMesh* g = gpu_.MeshFor(gpu_.quad(), true);
        for (const SpriteDraw& d : sprites) {
            SpriteRenderer& s = *d.sprite;
            // The size is applied before the transform, so it multiplies the object's own scale.
            // flipX with a width of 2 scales x by -2, which mirrors the quad and reverses its
            // winding.
            glm::mat4 model =
                s.transform().localToWorldMatrix() *
                glm::scale(glm::mat4(1.0f), glm::vec3(s.size.x * (s.flipX ? -1.0f : 1.0f), s.size.y, 1));
            gl::ActiveTexture(GL_TEXTURE0);
            const TextureRef tex = Sprites::Find(s.sprite);
            gl::BindTexture(GL_TEXTURE_2D, tex ? gpu_.TextureFor(tex) : gpu_.white());
            // Unit 1 stays active after this, so each pass must select unit 0 again before binding
            // its sprite's texture.
            gl::ActiveTexture(GL_TEXTURE1);
            gl::BindTexture(GL_TEXTURE_2D, gpu_.black());
            gl::UniformMatrix4fv(p.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(model));
            gl::UniformMatrix3fv(p.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(identity3));
            gl::Uniform4f(p.Uniform("uColor"), s.color.r, s.color.g, s.color.b, s.color.a);
            gl::Uniform1f(p.Uniform("uUseMainTex"), 1.0f);
            gl::Uniform1f(p.Uniform("uMainTexScale"), 1.0f);
            gl::Uniform1f(p.Uniform("uUseDirt"), 0.0f);
            gl::Uniform1f(p.Uniform("uUnlit"), 1.0f);
            gl::BindVertexArray(g->vao);
            // This constant is context state, not part of the vertex array, and is read only while
            // attribute 3 has no array enabled.
            gl::VertexAttrib4f(3, 1, 1, 1, 1);
            gl::DrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
        }
    }
}
