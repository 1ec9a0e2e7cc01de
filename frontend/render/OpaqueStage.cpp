// The opaque stage: the view cleared, then what moves, the still station (faces in the sun first, then
// those turned from it, drawn without the shadow look-up), the line strips, the textured surfaces one
// by one, the people flat-shaded (those in the still shadow without the sun), and last the sky over
// whatever nothing covers.
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "frontend/Renderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

using namespace render;

void Renderer::Opaque(FrameContext& f) {
    gl::Viewport(0, 0, f.width, f.height);
    const Color fog = RenderSettings::fogColor;
    gl::ClearColor(fog.r, fog.g, fog.b, 1.0f);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthMask(GL_TRUE);
    gl::DepthFunc(GL_LESS);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    // Our meshes wind counter-clockwise about their outward normal in the game's left-handed frame,
    // which GL's clip space sees as clockwise.
    gl::FrontFace(GL_CW);
    gl::Disable(GL_BLEND);

    // Every variant of the lit program sees the same frame: set them up alike.
    SetUpLit(f, textured_);
    SetUpLit(f, sunless_);
    SetUpLit(f, flatLit_);
    SetUpLit(f, shadedFlat_);
    SetUpLit(f, lit_);
    current_ = &lit_;

    const glm::mat4 identity(1.0f);
    const glm::mat3 identity3(1.0f);
    // What moves, then the still station, then the people, flat-shaded.
    BindPlain(lit_);
    opaque_.Draw(stats_, static_cast<GLsizei>(opaqueViewIndices_));
    // The still batches, the station's and then the small one: casters come first in each and the
    // ground last, so what stands on the ground hides it from the shading.
    for (StillBatch* batch : {&still_.station, &still_.settled}) {
        batch->Cull(f.viewProj, f.view.position);
        batch->stream.Draw(stats_, static_cast<GLsizei>(batch->visibleSunlit), 0);
        if (batch->visible.size() > batch->visibleSunlit) {
            // The faces turned from the sun: the same frame, without the shadow look-up.
            Use(sunless_);
            gl::UniformMatrix4fv(sunless_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(identity));
            gl::UniformMatrix3fv(sunless_.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(identity3));
            gl::Uniform4f(sunless_.Uniform("uColor"), 1, 1, 1, 1);
            gl::Uniform1f(sunless_.Uniform("uUnlit"), 0.0f);
            batch->stream.Draw(stats_, static_cast<GLsizei>(batch->visible.size() - batch->visibleSunlit),
                               batch->visibleSunlit);
            Use(lit_);
        }
    }
    lines_.Draw(stats_, static_cast<GLsizei>(lines_.indices.size()));
    for (const DrawItem& s : singles_)
        if (!s.renderer->material->drawsBlended()) DrawSingle(*s.renderer, s.model);
    AwaitFigures(f);
    if (figures_.viewIndices > 0) {
        BindPlain(shadedFlat_);
        figures_.stream.Draw(stats_, static_cast<GLsizei>(figures_.shadedIndices));
        BindPlain(flatLit_);
        figures_.stream.Draw(stats_, static_cast<GLsizei>(figures_.viewIndices - figures_.shadedIndices),
                             figures_.shadedIndices);
    }

    gl::Disable(GL_CULL_FACE);
    DrawSky(f.viewProj, f.view.position);
}

void Renderer::SetUpLit(const FrameContext& f, Program& p) {
    const Color fog = RenderSettings::fogColor;
    gl::UseProgram(p.id);
    gl::UniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(f.viewProj));
    gl::UniformMatrix4fv(p.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(f.lightViewProj));
    const glm::vec3 toSun = -f.sunTravel;
    gl::Uniform3f(p.Uniform("uSunDirection"), toSun.x, toSun.y, toSun.z);
    auto linear = [](const Color& c, float k) { return glm::vec3(c.r, c.g, c.b) * k; };
    const glm::vec3 sunLinear = linear(f.sunColor, f.sunIntensity);
    gl::Uniform3f(p.Uniform("uSunColor"), sunLinear.x, sunLinear.y, sunLinear.z);
    const glm::vec3 ambSky = linear(RenderSettings::ambientSky, RenderSettings::ambientIntensity);
    const glm::vec3 ambGround = linear(RenderSettings::ambientGround, RenderSettings::ambientIntensity);
    gl::Uniform3f(p.Uniform("uAmbientSky"), ambSky.x, ambSky.y, ambSky.z);
    gl::Uniform3f(p.Uniform("uAmbientGround"), ambGround.x, ambGround.y, ambGround.z);
    gl::Uniform3f(p.Uniform("uFogColor"), fog.r, fog.g, fog.b);
    if (RenderSettings::fog)
        gl::Uniform2f(p.Uniform("uFogRange"), RenderSettings::fogStartDistance,
                      RenderSettings::fogEndDistance);
    else
        gl::Uniform2f(p.Uniform("uFogRange"), 1e9f, 2e9f);
    gl::Uniform3f(p.Uniform("uEye"), f.view.position.x, f.view.position.y, f.view.position.z);
    gl::Uniform1f(p.Uniform("uUseShadow"), f.castShadows ? 1.0f : 0.0f);
    gl::Uniform3f(p.Uniform("uShadowBias"), f.shadowBias.x, f.shadowBias.y, f.shadowBias.z);
    const float halfTexel = 0.5f / static_cast<float>(sunMaps_.size);
    gl::Uniform2f(p.Uniform("uShadowTexel"), halfTexel, halfTexel);
    gl::Uniform1i(p.Uniform("uMainTex"), 0);
    gl::Uniform1i(p.Uniform("uDirtMask"), 1);
    gl::Uniform1i(p.Uniform("uShadowMap"), 2);
    gl::ActiveTexture(GL_TEXTURE2);
    gl::BindTexture(GL_TEXTURE_2D, sunMaps_.sampled);
}

void Renderer::Use(Program& program) {
    if (current_ == &program) return;
    gl::UseProgram(program.id);
    current_ = &program;
}

// A plain-coloured stream, its colours on its vertices, in world space.
void Renderer::BindPlain(Program& p) {
    const glm::mat4 identity(1.0f);
    const glm::mat3 identity3(1.0f);
    Use(p);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, gpu_.white());
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, gpu_.black());
    gl::UniformMatrix4fv(p.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(identity));
    gl::UniformMatrix3fv(p.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(identity3));
    gl::Uniform4f(p.Uniform("uColor"), 1, 1, 1, 1);
    gl::Uniform1f(p.Uniform("uUseMainTex"), 0.0f);
    gl::Uniform1f(p.Uniform("uMainTexScale"), 1.0f);
    gl::Uniform1f(p.Uniform("uUseDirt"), 0.0f);
    gl::Uniform1f(p.Uniform("uUnlit"), 0.0f);
}

// A textured surface of its own, its main texture and dirt mask bound.
void Renderer::DrawSingle(MeshRenderer& r, const glm::mat4& model) {
    Use(textured_);
    Program& p = textured_;
    const Material& mat = *r.material;
    const GpuResources::GpuMesh* g = gpu_.MeshFor(r.mesh, true);
    const TextureRef mainTex = mat.GetTexture(Material::kMainTex);
    const TextureRef dirt = mat.GetTexture(Material::kDirtMask);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, mainTex ? gpu_.TextureFor(mainTex) : gpu_.white());
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, dirt ? gpu_.TextureFor(dirt) : gpu_.black());
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
    gl::UniformMatrix4fv(p.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(model));
    gl::UniformMatrix3fv(p.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
    gl::Uniform4f(p.Uniform("uColor"), mat.color.r, mat.color.g, mat.color.b, mat.color.a);
    gl::Uniform1f(p.Uniform("uUseMainTex"), mainTex ? 1.0f : 0.0f);
    gl::Uniform1f(p.Uniform("uMainTexScale"), mat.mainTextureScale);
    gl::Uniform1f(p.Uniform("uUseDirt"), dirt ? 1.0f : 0.0f);
    const Color dc = mat.dirtColor;
    gl::Uniform3f(p.Uniform("uDirtColor"), dc.r, dc.g, dc.b);
    gl::Uniform1f(p.Uniform("uUnlit"), mat.unlit ? 1.0f : 0.0f);
    gl::BindVertexArray(g->vao);
    gl::VertexAttrib4f(3, 1, 1, 1, 1);
    gl::DrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += g->indexCount / 3;
}

void Renderer::DrawSky(const glm::mat4& viewProj, const glm::vec3& eye) {
    const Color zenith = RenderSettings::skyZenith, horizon = RenderSettings::skyHorizon;
    const Color fog = RenderSettings::fogColor;
    const Color ground{fog.r * 0.92f, fog.g * 0.92f, fog.b * 0.92f, 1.0f};
    const std::array<float, 9> key = {zenith.r,  zenith.g, zenith.b, horizon.r, horizon.g,
                                      horizon.b, ground.r, ground.g, ground.b};
    if (sky_.indices.empty() || key != skyKey_) {
        // Rings from straight down to straight up. Above the horizon the colour runs from the horizon's
        // to the zenith's with the square root of the height of the view ray, so the rings sit at equal
        // steps of that root; below it, the horizon's colour fades into the ground's within a tenth of
        // the way down.
        skyKey_ = key;
        sky_.Clear();
        std::vector<std::pair<float, Color>> rings = {{-1.0f, ground}, {-1.0f / 6.0f, ground}};
        rings.push_back({-1.0f / 12.0f, Mix(horizon, ground, 0.5f)});
        for (int i = 0; i <= 10; ++i) {
            const float root = static_cast<float>(i) / 10.0f;
            rings.push_back({root * root, Mix(horizon, zenith, root)});
        }
        constexpr int kSegments = 16;
        constexpr float kRadius = 100.0f;
        for (const auto& [y, c] : rings) {
            const float across = std::sqrt(std::max(0.0f, 1.0f - y * y));
            for (int k = 0; k <= kSegments; ++k) {
                const float a = static_cast<float>(k) / kSegments * 6.2831853f;
                Vertex v;
                v.position = glm::vec3(std::cos(a) * across, y, std::sin(a) * across) * kRadius;
                v.normal = glm::vec3(0.0f);
                v.uv = glm::vec2(0.0f);
                v.color[0] = Byte(c.r);
                v.color[1] = Byte(c.g);
                v.color[2] = Byte(c.b);
                v.color[3] = 255;
                sky_.vertices.push_back(v);
            }
        }
        const auto row = static_cast<std::uint32_t>(kSegments + 1);
        for (std::uint32_t r = 0; r + 1 < rings.size(); ++r)
            for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(kSegments); ++k) {
                const std::uint32_t a = r * row + k, b = a + 1, c = a + row, d = c + 1;
                sky_.indices.insert(sky_.indices.end(), {a, c, b, b, c, d});
            }
        sky_.Upload();
    }
    gl::UseProgram(skyProgram_.id);
    gl::UniformMatrix4fv(skyProgram_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    gl::Uniform3f(skyProgram_.Uniform("uEye"), eye.x, eye.y, eye.z);
    gl::DepthMask(GL_FALSE);
    gl::DepthFunc(GL_LEQUAL);
    sky_.Draw(stats_, static_cast<GLsizei>(sky_.indices.size()));
    gl::DepthMask(GL_TRUE);
    gl::DepthFunc(GL_LESS);
}
