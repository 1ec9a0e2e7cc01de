#include "frontend/Renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <unordered_map>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/render/Shaders.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RigidSkin.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Sprites.h"

namespace {

// The sun's map: the half width of the square it covers, and its depth range, in metres.
constexpr float kShadowRadius = 34.0f;
constexpr float kShadowNear = 1.0f, kShadowFar = 260.0f;
// The look-up's bias with filtering: a constant, and how many texels of a face's slope to the sun
// (up to the steepest slope given) it allows for. The filter reaches a texel and a half from the
// look-up point; the polygon offset the map is drawn with allows for about one more.
constexpr float kBiasMetres = 0.02f;
constexpr float kSlopeBiasTexels = 1.0f;
constexpr float kSteepestBiasedSlope = 8.0f;

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// FNV-1a over raw bytes, continued from `key`.
std::uint64_t Hash(std::uint64_t key, const void* data, std::size_t bytes) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i)
        key = (key ^ b[i]) * 1099511628211ull;
    return key;
}

std::uint32_t PackColor(const Color& c) {
    return static_cast<std::uint32_t>(Byte(c.r)) | static_cast<std::uint32_t>(Byte(c.g)) << 8 |
           static_cast<std::uint32_t>(Byte(c.b)) << 16 | static_cast<std::uint32_t>(Byte(c.a)) << 24;
}

// Appends a mesh in world space. With `eye`, faces turned away from it are left out of the drawn
// indices (the rasteriser would only throw them away after paying to set them up); with `shadowFaces`,
// the faces the sun falls on go there too, for the shadow map. A mirrored model has its faces turned
// back the right way round, so the rasteriser's own back-face test agrees.
void AppendMesh(std::vector<Renderer::Vertex>& vertices, std::vector<std::uint32_t>& indices,
                const Mesh& mesh, const glm::mat4& model, const Material& mat, const glm::vec3& towardSun,
                const glm::vec3* eye, std::vector<std::uint32_t>* shadowFaces) {
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const std::uint8_t rgba[4] = {Byte(mat.color.r), Byte(mat.color.g), Byte(mat.color.b), Byte(mat.color.a)};
    const std::size_t n = mesh.positions.size();
    // Grown by doubling: reserving just enough for each mesh would copy the whole stream once per mesh
    // the first time a scene is drawn (40 ms for the station's first frame).
    if (vertices.capacity() < vertices.size() + n)
        vertices.reserve(std::max(vertices.size() + n, 2 * vertices.capacity()));
    for (std::size_t i = 0; i < n; ++i) {
        Renderer::Vertex v;
        v.position = glm::vec3(model * glm::vec4(mesh.positions[i], 1.0f));
        if (mat.unlit) {
            v.normal = glm::vec3(0.0f);
        } else {
            const glm::vec3 nn =
                normalMatrix * (i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0));
            const float len = glm::length(nn);
            v.normal = len > 1e-6f ? nn / len : glm::vec3(0, 1, 0);
        }
        v.uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f);
        std::copy(std::begin(rgba), std::end(rgba), std::begin(v.color));
        vertices.push_back(v);
    }
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::uint32_t i0 = base + mesh.indices[t], i1 = base + mesh.indices[t + 1],
                      i2 = base + mesh.indices[t + 2];
        if (mirrored) std::swap(i1, i2);
        if (!eye && !shadowFaces) {
            indices.insert(indices.end(), {i0, i1, i2});
            continue;
        }
        const glm::vec3& a = vertices[i0].position;
        const glm::vec3 outward = glm::cross(vertices[i1].position - a, vertices[i2].position - a);
        if (!eye || glm::dot(outward, *eye - a) > 0.0f) indices.insert(indices.end(), {i0, i1, i2});
        if (shadowFaces && glm::dot(outward, towardSun) > 0.0f)
            shadowFaces->insert(shadowFaces->end(), {i0, i1, i2});
    }
}

// A figure's faces that can be seen from `eye`, and with `shadowFaces` those the sun falls on, as
// AppendMesh takes them. Each face is tested in its joint's space, against the eye and the sun brought
// there, before anything is placed; only the vertices of the faces kept are then placed by their joints'
// matrices, in one pass over the figure's vertices. `placed` and `kept` are scratch: each vertex's place
// in the stream (or none), and each kept face with what it is kept for. Normals are left unnormalised:
// the lit shader scales them to length one itself.
void AppendSkin(std::vector<Renderer::Vertex>& vertices, std::vector<std::uint32_t>& indices,
                const Renderer::SkinLook& look, const glm::mat4* joints, std::size_t jointCount,
                const glm::vec3& towardSun, const glm::vec3& eye, std::vector<std::uint32_t>* shadowFaces,
                std::vector<std::uint32_t>& placed, std::vector<std::uint32_t>& kept) {
    constexpr std::size_t kMax = RigidSkin::kMaxJoints;
    std::array<glm::vec4, kMax> eyeIn{}, sunIn{};
    std::array<glm::mat3, kMax> normalIn{};
    for (std::size_t j = 0; j < std::min(jointCount, kMax); ++j) {
        const glm::mat4 inverse = glm::inverse(joints[j]);
        eyeIn[j] = inverse * glm::vec4(eye, 1.0f);
        sunIn[j] = shadowFaces ? inverse * glm::vec4(towardSun, 0.0f) : glm::vec4(0.0f);
        normalIn[j] = glm::transpose(glm::mat3(inverse));
    }
    // The faces kept (index times four, plus 1 when seen and 2 when sunlit), their corners marked.
    constexpr std::uint32_t kNone = ~0u, kSeen = 1, kSunlit = 2;
    const std::size_t vertexCount = look.positions.size(), faceCount = look.indices.size() / 3;
    placed.assign(vertexCount, kNone);
    kept.resize(faceCount);
    std::size_t keptCount = 0, seenCount = 0, sunlitCount = 0, wanted = 0;
    const std::uint32_t* corners = look.indices.data();
    for (std::size_t f = 0; f < faceCount; ++f, corners += 3) {
        const std::uint8_t j = look.jointOf[corners[0]];
        const glm::vec4& plane = look.planes[f];
        const std::uint32_t seen = glm::dot(plane, eyeIn[j]) > 0.0f ? kSeen : 0;
        const std::uint32_t sunlit = glm::dot(glm::vec3(plane), glm::vec3(sunIn[j])) > 0.0f ? kSunlit : 0;
        if (!(seen | sunlit)) continue;
        kept[keptCount++] = static_cast<std::uint32_t>(f) << 2 | seen | sunlit;
        seenCount += seen;
        sunlitCount += sunlit >> 1;
        for (int k = 0; k < 3; ++k) {
            wanted += placed[corners[k]] == kNone;
            placed[corners[k]] = 0;
        }
    }
    // The vertices wanted, placed by their joints, in the figure's own order.
    const std::size_t base = vertices.size();
    vertices.resize(base + wanted);
    Renderer::Vertex* out = vertices.data() + base;
    auto next = static_cast<std::uint32_t>(base);
    for (std::size_t i = 0; i < vertexCount; ++i) {
        if (placed[i] == kNone) continue;
        placed[i] = next++;
        const std::uint8_t j = look.jointOf[i];
        const glm::mat4& m = joints[j];
        const glm::vec3& p = look.positions[i];
        out->position =
            glm::vec3(m[0]) * p.x + glm::vec3(m[1]) * p.y + glm::vec3(m[2]) * p.z + glm::vec3(m[3]);
        out->normal = normalIn[j] * look.normals[i];
        out->uv = glm::vec2(0.0f);
        std::copy(look.rgba[i].begin(), look.rgba[i].end(), std::begin(out->color));
        ++out;
    }
    // Their faces, by the places given.
    const std::size_t seenAt = indices.size();
    indices.resize(seenAt + 3 * seenCount);
    std::uint32_t* seenOut = indices.data() + seenAt;
    std::uint32_t* sunlitOut = nullptr;
    if (shadowFaces) {
        const std::size_t sunlitAt = shadowFaces->size();
        shadowFaces->resize(sunlitAt + 3 * sunlitCount);
        sunlitOut = shadowFaces->data() + sunlitAt;
    }
    for (std::size_t k = 0; k < keptCount; ++k) {
        const std::uint32_t* c = look.indices.data() + 3 * (kept[k] >> 2);
        const std::uint32_t a = placed[c[0]], b = placed[c[1]], d = placed[c[2]];
        if (kept[k] & kSeen) {
            seenOut[0] = a;
            seenOut[1] = b;
            seenOut[2] = d;
            seenOut += 3;
        }
        if (kept[k] & kSunlit) {
            sunlitOut[0] = a;
            sunlitOut[1] = b;
            sunlitOut[2] = d;
            sunlitOut += 3;
        }
    }
}

}  // namespace

// One version of a figure made ready to be drawn flat-shaded: the corners at one place on one joint
// become one vertex, and every face's last corner (the one GL takes flat values from) carries the face's
// normal and colour. Faces in one plane with one colour speak through one corner; any other face gets a
// corner of its own, or a copy of one when all of its corners speak for other faces already. A faceted
// figure then sends less than a third of the vertices it would with three corners of its own a face.
void Renderer::FlatLook(const RigidSkin::Lod& lod, Renderer::SkinLook& out) {
    out = {};
    struct Corner {
        std::uint8_t joint;
        glm::vec3 at;
        bool operator==(const Corner& o) const { return joint == o.joint && at == o.at; }
    };
    struct CornerHash {
        std::size_t operator()(const Corner& c) const {
            return static_cast<std::size_t>(Hash(c.joint, &c.at, sizeof c.at));
        }
    };
    std::unordered_map<Corner, std::uint32_t, CornerHash> welded;
    std::vector<std::uint32_t> remap(lod.positions.size());
    for (std::size_t i = 0; i < lod.positions.size(); ++i) {
        const auto [it, added] = welded.emplace(Corner{lod.jointOf[i], lod.positions[i]},
                                                static_cast<std::uint32_t>(out.positions.size()));
        if (added) {
            out.positions.push_back(lod.positions[i]);
            out.jointOf.push_back(lod.jointOf[i]);
            out.normals.push_back(lod.normals[i]);
            const Color& c = lod.colours[i];
            out.rgba.push_back({Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
        }
        remap[i] = it->second;
    }
    std::vector<std::uint8_t> speaks(out.positions.size(), 0);
    for (std::size_t t = 0; t + 2 < lod.indices.size(); t += 3) {
        const std::uint32_t s0 = lod.indices[t], s1 = lod.indices[t + 1], s2 = lod.indices[t + 2];
        std::uint32_t a = remap[s0], b = remap[s1], c = remap[s2];
        const glm::vec3 sum = lod.normals[s0] + lod.normals[s1] + lod.normals[s2];
        const glm::vec3 n =
            glm::cross(out.positions[b] - out.positions[a], out.positions[c] - out.positions[a]);
        const glm::vec3 normal = glm::length(sum) > 1e-6f  ? glm::normalize(sum)
                                 : glm::length(n) > 1e-12f ? glm::normalize(n)
                                                           : glm::vec3(0, 1, 0);
        const Color& colour = lod.colours[s0];
        const std::array<std::uint8_t, 4> rgba = {Byte(colour.r), Byte(colour.g), Byte(colour.b),
                                                  Byte(colour.a)};
        // A corner already speaking for a face in the same plane with the same colour (the other half
        // of a box's side, a cap's fan) says the same for this one; otherwise one that speaks for no
        // face yet; otherwise a copy. Turning the corners round keeps the winding.
        auto saysTheSame = [&](std::uint32_t v) {
            return speaks[v] && out.rgba[v] == rgba &&
                   glm::all(glm::lessThan(glm::abs(out.normals[v] - normal), glm::vec3(1e-6f)));
        };
        if (!saysTheSame(c)) {
            if (saysTheSame(a)) {
                std::tie(a, b, c) = std::make_tuple(b, c, a);
            } else if (saysTheSame(b)) {
                std::tie(a, b, c) = std::make_tuple(c, a, b);
            } else if (speaks[c]) {
                if (!speaks[a]) {
                    std::tie(a, b, c) = std::make_tuple(b, c, a);
                } else if (!speaks[b]) {
                    std::tie(a, b, c) = std::make_tuple(c, a, b);
                } else {
                    out.positions.push_back(out.positions[c]);
                    out.jointOf.push_back(out.jointOf[c]);
                    out.normals.emplace_back(0.0f);
                    out.rgba.push_back(out.rgba[c]);
                    speaks.push_back(0);
                    c = static_cast<std::uint32_t>(out.positions.size() - 1);
                }
            }
        }
        speaks[c] = 1;
        out.normals[c] = normal;
        out.rgba[c] = rgba;
        out.indices.insert(out.indices.end(), {a, b, c});
        out.planes.emplace_back(n, -glm::dot(n, out.positions[a]));
    }
}

namespace {

struct Plane {
    glm::vec3 n;
    float d;
};

std::array<Plane, 6> FrustumPlanes(const glm::mat4& m) {
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const glm::vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> out;
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(glm::vec3(raw[i]));
        out[static_cast<std::size_t>(i)] = {glm::vec3(raw[i]) / len, raw[i].w / len};
    }
    return out;
}

struct Sphere {
    glm::vec3 center;
    float radius;
};

// The sphere round a mesh's local bounds, placed by its model matrix (scaled by its largest axis).
Sphere BoundingSphere(const glm::vec3& boundsMin, const glm::vec3& boundsMax, const glm::mat4& model) {
    const glm::vec3 centerLocal = (boundsMin + boundsMax) * 0.5f;
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    return {glm::vec3(model * glm::vec4(centerLocal, 1.0f)), glm::length(boundsMax - centerLocal) * scale};
}

bool SphereVisible(const std::array<Plane, 6>& planes, const glm::vec3& c, float r) {
    for (const Plane& p : planes)
        if (glm::dot(p.n, c) + p.d < -r) return false;
    return true;
}

void SetupVertexLayout() {
    using V = Renderer::Vertex;
    const auto stride = static_cast<GLsizei>(sizeof(V));
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, uv)));
}

GLuint SolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    GLuint t = 0;
    gl::GenTextures(1, &t);
    gl::BindTexture(GL_TEXTURE_2D, t);
    const std::uint8_t px[4] = {r, g, b, a};
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return t;
}

}  // namespace

GLint Renderer::Program::Uniform(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    const GLint location = gl::GetUniformLocation(id, name);
    uniforms.emplace(name, location);
    return location;
}

Renderer::Renderer() = default;
Renderer::~Renderer() {
    Shutdown();
}

bool Renderer::Build(Program& p, const char* vertex, const char* fragment, std::string& error,
                     const char* defines) {
    const std::string header =
        std::string(gl::IsEs() ? "#version 300 es\n" : "#version 330 core\n") + defines;
    auto compile = [&](GLenum type, const char* body) -> GLuint {
        const std::string source = header + body;
        const char* text = source.c_str();
        const GLuint s = gl::CreateShader(type);
        gl::ShaderSource(s, 1, &text, nullptr);
        gl::CompileShader(s);
        GLint ok = 0;
        gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
            error = std::string("shader does not compile: ") + log;
            gl::DeleteShader(s);
            return 0;
        }
        return s;
    };
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    if (!vs) return false;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!fs) {
        gl::DeleteShader(vs);
        return false;
    }
    p.id = gl::CreateProgram();
    gl::AttachShader(p.id, vs);
    gl::AttachShader(p.id, fs);
    gl::LinkProgram(p.id);
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    gl::GetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetProgramInfoLog(p.id, sizeof log, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        return false;
    }
    return true;
}

bool Renderer::BuildLitPrograms(std::string& error) {
    const std::string pcf = shadowFiltering_ ? "#define PCF 1\n" : "#define PCF 0\n";
    struct Variant {
        Program* program;
        const char* defines;
    };
    for (const Variant& v : {
             Variant{&lit_, "#define TEXTURED 0\n#define SUNLESS 0\n#define FLAT 0\n#define SHADED 0\n"},
             Variant{&sunless_, "#define TEXTURED 0\n#define SUNLESS 1\n#define FLAT 0\n#define SHADED 0\n"},
             Variant{&textured_, "#define TEXTURED 1\n#define SUNLESS 0\n#define FLAT 0\n#define SHADED 0\n"},
             Variant{&flatLit_, "#define TEXTURED 0\n#define SUNLESS 0\n#define FLAT 1\n#define SHADED 0\n"},
             Variant{&shadedFlat_,
                     "#define TEXTURED 0\n#define SUNLESS 0\n#define FLAT 1\n#define SHADED 1\n"},
         }) {
        if (v.program->id) gl::DeleteProgram(v.program->id);
        *v.program = Program{};
        if (!Build(*v.program, shaders::kLitVert, shaders::kLitFrag, error, (v.defines + pcf).c_str()))
            return false;
    }
    return true;
}

void Renderer::SetShadowFiltering(bool on) {
    if (on == shadowFiltering_) return;
    shadowFiltering_ = on;
    std::string error;
    if (ready_ && !BuildLitPrograms(error)) Debug::LogError("the renderer's shaders: " + error);
}

bool Renderer::Init(std::string& error) {
    if (!BuildLitPrograms(error) || !Build(depth_, shaders::kDepthVert, shaders::kDepthFrag, error) ||
        !Build(skyProgram_, shaders::kSkyVert, shaders::kSkyFrag, error))
        return false;
    white_ = SolidTexture(255, 255, 255, 255);
    black_ = SolidTexture(0, 0, 0, 255);
    for (Stream* s : {&opaque_, &blended_, &lines_, &still_, &sky_, &figures_}) {
        gl::GenVertexArrays(1, &s->vao);
        gl::GenBuffers(1, &s->vbo);
        gl::GenBuffers(1, &s->ibo);
        s->vboBytes = s->iboBytes = 0;
        gl::BindVertexArray(s->vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, s->vbo);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->ibo);
        SetupVertexLayout();
        gl::EnableVertexAttribArray(3);
        gl::VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                reinterpret_cast<void*>(offsetof(Vertex, color)));
    }
    // The still batch's shadow faces never change between rebuilds: a buffer and a vertex array of their
    // own over the same vertices.
    gl::GenVertexArrays(1, &stillShadowVao_);
    gl::GenBuffers(1, &stillShadowIbo_);
    gl::BindVertexArray(stillShadowVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, still_.vbo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, stillShadowIbo_);
    SetupVertexLayout();
    gl::BindVertexArray(0);

    // Two sun shadow maps: the still station's, and the one the moving casters are added to.
    auto makeShadowMap = [this](GLuint& texture, GLuint& fbo) {
        gl::GenTextures(1, &texture);
        gl::BindTexture(GL_TEXTURE_2D, texture);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0,
                       GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl::GenFramebuffers(1, &fbo);
        gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        const GLenum none = GL_NONE;
        gl::DrawBuffers(1, &none);
        gl::ReadBuffer(GL_NONE);
        const bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        return complete;
    };
    if (!makeShadowMap(shadowMap_, shadowFbo_) || !makeShadowMap(stillShadowMap_, stillShadowFbo_))
        shadows = false;
    sampledShadow_ = stillShadowMap_;

    quad_ = Mesh::Quad();
    ready_ = true;
    return true;
}

void Renderer::Shutdown() {
    if (!ready_) return;
    placing_.Wait();
    for (auto& [_, m] : meshes_) {
        gl::DeleteVertexArrays(1, &m.vao);
        gl::DeleteBuffers(1, &m.vbo);
        gl::DeleteBuffers(1, &m.ibo);
    }
    meshes_.clear();
    for (auto& [_, t] : textures_)
        gl::DeleteTextures(1, &t.texture);
    textures_.clear();
    for (Stream* s : {&opaque_, &blended_, &lines_, &still_, &sky_, &figures_}) {
        gl::DeleteVertexArrays(1, &s->vao);
        gl::DeleteBuffers(1, &s->vbo);
        gl::DeleteBuffers(1, &s->ibo);
    }
    for (Program* p : {&lit_, &sunless_, &textured_, &flatLit_, &shadedFlat_, &depth_, &skyProgram_}) {
        gl::DeleteProgram(p->id);
        *p = Program{};
    }
    gl::DeleteTextures(1, &white_);
    gl::DeleteTextures(1, &black_);
    gl::DeleteTextures(1, &shadowMap_);
    gl::DeleteFramebuffers(1, &shadowFbo_);
    gl::DeleteTextures(1, &stillShadowMap_);
    gl::DeleteFramebuffers(1, &stillShadowFbo_);
    stillShadowKey_ = shadowKey_ = 0;
    gl::DeleteVertexArrays(1, &stillShadowVao_);
    gl::DeleteBuffers(1, &stillShadowIbo_);
    tracked_.clear();
    skins_.clear();
    stillEntries_.clear();
    stillTriangles_.clear();
    stillPlanes_.clear();
    stillVisible_.clear();
    stillShadowIndices_ = 0;
    stillVisibleGeneration_ = ~0ull;
    ready_ = false;
}

Renderer::GpuMesh* Renderer::MeshFor(const MeshRef& mesh, bool upload) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end() && it->second.source.lock() != mesh) {
        // The address belongs to a new mesh now.
        gl::DeleteVertexArrays(1, &it->second.vao);
        gl::DeleteBuffers(1, &it->second.vbo);
        gl::DeleteBuffers(1, &it->second.ibo);
        meshes_.erase(it);
        it = meshes_.end();
    }
    if (it == meshes_.end()) {
        GpuMesh fresh;
        fresh.source = mesh;
        mesh->Bounds(fresh.boundsMin, fresh.boundsMax);
        it = meshes_.emplace(mesh.get(), fresh).first;
    }
    GpuMesh& g = it->second;
    // Meshes drawn through the shared streams never need buffers of their own.
    if (!upload || g.vao != 0) return &g;
    gl::GenVertexArrays(1, &g.vao);
    gl::GenBuffers(1, &g.vbo);
    gl::GenBuffers(1, &g.ibo);
    std::vector<Vertex> vertices(mesh->positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].position = mesh->positions[i];
        vertices[i].normal = i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0, 1, 0);
        vertices[i].uv = i < mesh->uvs.size() ? mesh->uvs[i] : glm::vec2(0.0f);
        std::fill(std::begin(vertices[i].color), std::end(vertices[i].color), std::uint8_t{255});
    }
    gl::BindVertexArray(g.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                   vertices.data(), GL_STATIC_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(unsigned)),
                   mesh->indices.data(), GL_STATIC_DRAW);
    SetupVertexLayout();
    // Individually drawn meshes take their colour from the material (a constant attribute of white).
    gl::DisableVertexAttribArray(3);
    gl::BindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());
    return &g;
}

GLuint Renderer::TextureFor(const TextureRef& texture) {
    if (!texture) return 0;
    GpuTexture& g = textures_[texture->id()];
    if (g.texture == 0) {
        gl::GenTextures(1, &g.texture);
        g.source = texture;
        g.version = 0;
    }
    if (g.version != texture->version()) {
        gl::BindTexture(GL_TEXTURE_2D, g.texture);
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const bool first = g.version == 0;
        // The first upload sends every pixel; later ones only the rectangle written since the last.
        const Texture2D::Region all{0, 0, texture->width(), texture->height()};
        const Texture2D::Region region = first ? all : texture->TakeChanged();
        if (first) texture->TakeChanged();
        if (!region.empty()) {
            texture->CopyBytes(region, uploadBytes_);
            if (first)
                gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                               GL_UNSIGNED_BYTE, uploadBytes_.data());
            else
                gl::TexSubImage2D(GL_TEXTURE_2D, 0, region.x, region.y, region.width, region.height, GL_RGBA,
                                  GL_UNSIGNED_BYTE, uploadBytes_.data());
        }
        const GLint wrap = texture->wrapMode == Texture2D::WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        const GLint filter = texture->filterMode == Texture2D::FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        g.version = texture->version();
    }
    return g.texture;
}

void Renderer::PlaceFigures() {
    figures_.Clear();
    figureShadowFaces_.clear();
    shadedFigureIndices_ = 0;
    for (const SkinItem& k : skinItems_) {
        AppendSkin(figures_.vertices, figures_.indices, *k.look, &skinJoints_[k.firstJoint], k.jointCount,
                   placingSun_, placingEye_, k.casts ? &figureShadowFaces_ : nullptr, skinPlaced_, skinKept_);
        if (k.inShade) shadedFigureIndices_ = figures_.indices.size();
    }
    figureViewIndices_ = figures_.indices.size();
    figures_.indices.insert(figures_.indices.end(), figureShadowFaces_.begin(), figureShadowFaces_.end());
}

void Renderer::CollectGarbage() {
    // A figure not drawn for a while (gone, or hidden) lets its mesh go.
    std::erase_if(skins_, [&](const auto& entry) { return frame_ - entry.second.seen > 120; });
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            gl::DeleteVertexArrays(1, &it->second.vao);
            gl::DeleteBuffers(1, &it->second.vbo);
            gl::DeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            gl::DeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {
// Refills a stream buffer: orphaned and refilled when what it holds fits (the driver hands out fresh
// storage if the GPU still reads the old, with no stall and no new buffer object), grown by half
// again when it does not.
void Refill(GLenum target, GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
    gl::BindBuffer(target, buffer);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity + capacity / 2);
        gl::BufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    } else if (bytes > 0) {
        gl::BufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) gl::BufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}
}  // namespace

void Renderer::Upload(Stream& s) {
    // The index buffer is bound into the stream's own vertex array, never into whichever is bound now.
    gl::BindVertexArray(s.vao);
    Refill(GL_ARRAY_BUFFER, s.vbo, s.vboBytes, s.vertices.data(), s.vertices.size() * sizeof(Vertex));
    Refill(GL_ELEMENT_ARRAY_BUFFER, s.ibo, s.iboBytes, s.indices.data(),
           s.indices.size() * sizeof(std::uint32_t));
    gl::BindVertexArray(0);
}

void Renderer::DrawStream(Stream& s, GLsizei indexCount, std::size_t firstIndex) {
    if (indexCount <= 0) return;
    gl::BindVertexArray(s.vao);
    gl::DrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(firstIndex * sizeof(std::uint32_t)));
    ++stats_.drawCalls;
    stats_.triangles += indexCount / 3;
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
        Upload(sky_);
    }
    gl::UseProgram(skyProgram_.id);
    gl::UniformMatrix4fv(skyProgram_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    gl::Uniform3f(skyProgram_.Uniform("uEye"), eye.x, eye.y, eye.z);
    gl::DepthMask(GL_FALSE);
    gl::DepthFunc(GL_LEQUAL);
    DrawStream(sky_, static_cast<GLsizei>(sky_.indices.size()));
    gl::DepthMask(GL_TRUE);
    gl::DepthFunc(GL_LESS);
}

void Renderer::Clear(int width, int height) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, width, height);
    const Color c = RenderSettings::skyHorizon;
    gl::ClearColor(c.r, c.g, c.b, 1.0f);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::RebuildStillBatch(const glm::vec3& towardSun, const glm::vec3& eye) {
    struct Member {
        const Tracked* tracked;
        float distance;
    };
    std::vector<Member> members;
    for (auto& [_, t] : tracked_) {
        t.inBatch = t.stillFrames >= kSettleFrames;
        if (t.inBatch) members.push_back({&t, glm::length(glm::vec3(t.model[3]) - eye)});
    }
    // Casters first, nearest to where the player stands now first; then the ground and whatever else
    // casts nothing.
    std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
        if (a.tracked->casts != b.tracked->casts) return a.tracked->casts;
        return a.distance < b.distance;
    });
    still_.Clear();
    stillEntries_.clear();
    std::vector<std::uint32_t> shadowFaces;
    Material look;
    for (const Member& m : members) {
        const Tracked& t = *m.tracked;
        look.color = Color{(t.rgba & 0xff) / 255.0f, (t.rgba >> 8 & 0xff) / 255.0f,
                           (t.rgba >> 16 & 0xff) / 255.0f, (t.rgba >> 24 & 0xff) / 255.0f};
        look.unlit = t.unlit;
        BatchEntry e;
        e.first = static_cast<std::uint32_t>(still_.indices.size());
        AppendMesh(still_.vertices, still_.indices, *t.mesh, t.model, look, towardSun, nullptr,
                   t.casts ? &shadowFaces : nullptr);
        e.count = static_cast<std::uint32_t>(still_.indices.size()) - e.first;
        const GpuMesh* g = MeshFor(t.mesh, false);
        const Sphere bounds = BoundingSphere(g->boundsMin, g->boundsMax, t.model);
        e.center = bounds.center;
        e.radius = bounds.radius;
        if (e.count > 0) stillEntries_.push_back(e);
    }
    stillPlanes_.clear();
    stillPlanes_.reserve(still_.indices.size() / 3);
    stillSunlit_.clear();
    stillSunlit_.reserve(still_.indices.size() / 3);
    for (std::size_t t = 0; t + 2 < still_.indices.size(); t += 3) {
        const Vertex &a = still_.vertices[still_.indices[t]], &b = still_.vertices[still_.indices[t + 1]],
                     &c = still_.vertices[still_.indices[t + 2]];
        const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        stillPlanes_.emplace_back(n, -glm::dot(n, a.position));
        // The sun reaches a face when it reaches any of its corners (smooth normals can differ).
        bool sunlit = false;
        for (const Vertex* v : {&a, &b, &c})
            sunlit = sunlit || glm::dot(v->normal, towardSun) > 0.0f;
        stillSunlit_.push_back(sunlit ? 1 : 0);
    }
    stillCasters_.clear();
    stillCasters_.reserve(shadowFaces.size());
    for (std::uint32_t i : shadowFaces)
        stillCasters_.push_back(still_.vertices[i].position);
    stillTriangles_ = std::move(still_.indices);
    stillShadowIndices_ = shadowFaces.size();
    gl::BindBuffer(GL_ARRAY_BUFFER, still_.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(still_.vertices.size() * sizeof(Vertex)),
                   still_.vertices.data(), GL_STATIC_DRAW);
    still_.vboBytes = still_.vertices.size() * sizeof(Vertex);
    gl::BindVertexArray(stillShadowVao_);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, stillShadowIbo_);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(shadowFaces.size() * sizeof(std::uint32_t)), shadowFaces.data(),
                   GL_STATIC_DRAW);
    gl::BindVertexArray(0);
    still_.Clear();  // on the device now
    stillSun_ = towardSun;
    ++stillGeneration_;
}

void Renderer::CullStillBatch(const glm::mat4& viewProj, const glm::vec3& eye) {
    if (stillVisibleGeneration_ == stillGeneration_ && stillVisibleViewProj_ == viewProj &&
        stillVisibleEye_ == eye)
        return;
    stillVisibleGeneration_ = stillGeneration_;
    stillVisibleViewProj_ = viewProj;
    stillVisibleEye_ = eye;
    const auto planes = FrustumPlanes(viewProj);
    // Faces in the sun first, then those turned from it (drawn without the shadow look-up).
    stillVisible_.clear();
    stillShadeSide_.clear();
    for (const BatchEntry& e : stillEntries_) {
        if (!SphereVisible(planes, e.center, e.radius)) continue;
        for (std::uint32_t i = e.first; i < e.first + e.count; i += 3) {
            const glm::vec4& p = stillPlanes_[i / 3];
            if (glm::dot(glm::vec3(p), eye) + p.w <= 0.0f) continue;
            auto& out = stillSunlit_[i / 3] ? stillVisible_ : stillShadeSide_;
            out.insert(out.end(), {stillTriangles_[i], stillTriangles_[i + 1], stillTriangles_[i + 2]});
        }
    }
    stillVisibleSunlit_ = stillVisible_.size();
    stillVisible_.insert(stillVisible_.end(), stillShadeSide_.begin(), stillShadeSide_.end());
    gl::BindVertexArray(still_.vao);
    Refill(GL_ELEMENT_ARRAY_BUFFER, still_.ibo, still_.iboBytes, stillVisible_.data(),
           stillVisible_.size() * sizeof(std::uint32_t));
    gl::BindVertexArray(0);
}

void Renderer::Draw(const CameraPose& view, int width, int height) {
    stats_ = {};
    if (!ready_) return;
    if (++frame_ % 120 == 0) CollectGarbage();
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
    const glm::mat4 viewProj = view.ProjectionMatrix(aspect) * view.ViewMatrix();
    const auto planes = FrustumPlanes(viewProj);

    // ---- gather
    using Single = DrawItem;
    using Blend = DrawItem;
    const Light* sun = Light::sun();
    glm::vec3 sunTravel = glm::normalize(glm::vec3(-0.45f, -0.8f, 0.4f));
    Color sunColor = Color::Rgb(255, 244, 226);
    float sunIntensity = 0.65f;
    bool castShadows = shadows;
    if (sun) {
        sunTravel = sun->transform().forward();
        sunColor = sun->color;
        sunIntensity = sun->intensity;
        castShadows = castShadows && sun->shadows;
    }
    std::vector<Single>& singles = singles_;
    std::vector<Single>& opaques = opaques_;
    std::vector<Blend>& blends = blends_;
    singles.clear();
    opaques.clear();
    blends.clear();
    opaque_.Clear();
    blended_.Clear();
    lines_.Clear();

    const glm::vec3 towardSun = -sunTravel;
    auto append = [&towardSun](Stream& s, const Mesh& mesh, const glm::mat4& model, const Material& mat,
                               const glm::vec3* eye, std::vector<std::uint32_t>* shadowFaces) {
        AppendMesh(s.vertices, s.indices, mesh, model, mat, towardSun, eye, shadowFaces);
    };

    // The sun's view: where its shadow map lies this frame.
    glm::mat4 lightViewProj(1.0f);
    if (castShadows) {
        constexpr float kRadius = kShadowRadius;
        glm::vec3 flatForward = view.forward();
        flatForward.y = 0.0f;
        flatForward = glm::length(flatForward) > 1e-4f ? glm::normalize(flatForward) : glm::vec3(0, 0, 1);
        // The area the map covers moves in whole-metre steps on the ground, so the small sway of a
        // standing player leaves the map (and the cache below) alone.
        glm::vec3 focus = glm::round(view.position + flatForward * (kRadius * 0.55f));
        focus.y = 0.0f;
        const glm::vec3 up = std::abs(sunTravel.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        glm::mat4 lightView = glm::lookAtLH(focus - sunTravel * 120.0f, focus, up);
        // Keep the shadow map's texel grid fixed in the world, or edges crawl as the player moves.
        const float texel = 2.0f * kRadius / static_cast<float>(shadowSize_);
        glm::vec4 origin = lightView * glm::vec4(focus, 1.0f);
        const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
        lightView = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * lightView;
        lightViewProj =
            glm::orthoLH_NO(-kRadius, kRadius, -kRadius, kRadius, kShadowNear, kShadowFar) * lightView;
    }
    // The look-up's bias in the map's depth units (which span its near to far plane): with filtering, a
    // few centimetres and a texel's worth of each face's slope to the sun, on top of the polygon
    // offset the map is drawn with; without, the one large allowance that kept acne away but lifted
    // shadows off the feet of what casts them.
    const float depthPerMetre = 1.0f / (kShadowFar - kShadowNear);
    const float texelMetres = 2.0f * kShadowRadius / static_cast<float>(shadowSize_);
    const glm::vec3 shadowBias = shadowFiltering_
                                     ? glm::vec3(kSlopeBiasTexels * texelMetres * depthPerMetre,
                                                 kBiasMetres * depthPerMetre, kSteepestBiasedSlope)
                                     : glm::vec3(0.0f, 0.0015f, 0.0f);

    bool stillDirty = castShadows && towardSun != stillSun_;
    for (MeshRenderer* r : Runtime::Current().registry<MeshRenderer>().all()) {
        if (!r->mesh || !r->material || r->skin) continue;  // a figure's piece is drawn by its skin
        GpuMesh* g = MeshFor(r->mesh, false);
        const glm::mat4 model = r->transform().localToWorldMatrix();
        const Material& mat = *r->material;
        const bool textured = !mat.textures().empty() &&
                              (mat.HasTexture(Material::kMainTex) || mat.HasTexture(Material::kDirtMask));
        bool inBatch = false;
        if (!textured && !mat.drawsBlended()) {
            Tracked& t = tracked_[r];
            const std::uint32_t rgba = PackColor(mat.color);
            if (t.mesh != r->mesh || t.model != model || t.rgba != rgba || t.unlit != mat.unlit ||
                t.casts != r->castShadows) {
                if (t.inBatch) stillDirty = true;
                t = Tracked{r->mesh, model, rgba, mat.unlit, r->castShadows, 0, false, frame_};
            } else if (t.stillFrames < kSettleFrames && ++t.stillFrames == kSettleFrames) {
                stillDirty = true;
            }
            t.seen = frame_;
            inBatch = t.stillFrames >= kSettleFrames;
        }
        if (inBatch) continue;  // the still batch culls its members itself
        const Sphere bounds = BoundingSphere(g->boundsMin, g->boundsMax, model);
        const glm::vec3& center = bounds.center;
        const float radius = bounds.radius;
        if (!SphereVisible(planes, center, radius)) {
            ++stats_.culled;
            continue;
        }
        ++stats_.renderers;
        const float depth = glm::dot(center - view.position, view.forward());
        if (textured) {
            singles.push_back({r, model, depth, center, radius, false});
        } else if (mat.drawsBlended()) {
            blends.push_back({r, model, depth, center, radius, false});
        } else {
            opaques.push_back({r, model, depth, center, radius, false});
        }
    }
    // Renderers hidden or gone since last frame leave the batch.
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        if (it->second.seen != frame_) {
            if (it->second.inBatch) stillDirty = true;
            it = tracked_.erase(it);
        } else {
            ++it;
        }
    }
    if (stillDirty) RebuildStillBatch(towardSun, view.position);
    // The still map changes with the sun's view and with the still batch; the copy of it kept here to
    // tell what stands in its shadow is made again with it, when something moving first asks.
    std::uint64_t stillKey = Hash(1469598103934665603ull, glm::value_ptr(lightViewProj), sizeof(glm::mat4));
    stillKey = Hash(stillKey, &stillGeneration_, sizeof stillGeneration_);
    auto shade = [&]() -> StillShade& {
        if (stillKey != shadeKey_) {
            shadeKey_ = stillKey;
            shade_.Build(lightViewProj, shadowSize_, stillCasters_);
        }
        return shade_;
    };
    // Something moving casts into the sun's map only where it stands this far behind the still
    // station's shadow or less (nobody sees a customer's shadow under the shop's roof).
    constexpr float kShadeMargin = 0.25f;
    auto castsMoving = [&](bool casts, const glm::vec3& centre, float radius) {
        const bool cast = casts && castShadows && !shade().Covers(centre, radius, kShadeMargin);
        stats_.movingCasters += cast ? 1 : 0;
        return cast;
    };
    for (std::vector<DrawItem>* items : {&singles, &opaques})
        for (DrawItem& item : *items)
            item.casts = castsMoving(item.renderer->castShadows && !item.renderer->material->drawsBlended(),
                                     item.center, item.radius);

    // Jointed figures, built again only when a piece was shown or hidden, placed by their joints.
    skinItems_.clear();
    skinJoints_.clear();
    for (RigidSkin* skin : Runtime::Current().registry<RigidSkin>().all()) {
        const std::uint64_t key = static_cast<std::uint64_t>(skin->SlotIndex()) << 32 | skin->Generation();
        SkinCache& cache = skins_[key];
        cache.seen = frame_;
        if (cache.version != skin->version()) {
            cache.version = skin->version();
            skin->Build(cache.built);
            FlatLook(cache.built.full, cache.full);
            FlatLook(cache.built.coarse, cache.coarse);
        }
        const RigidSkin::Built& b = cache.built;
        if (cache.full.indices.empty()) continue;
        // The figure as it stands now: the box round its joints' reach, and a sphere round that.
        const glm::mat4& root = skin->transform().localToWorldMatrix();
        const std::size_t firstJoint = skinJoints_.size();
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (std::size_t i = 0; i < skin->joints.size(); ++i) {
            const Transform* t = skin->joints[i].get();
            const glm::mat4& m = skinJoints_.emplace_back(t ? t->localToWorldMatrix() : root);
            const float reach = i < b.reach.size() ? b.reach[i] : 0.0f;
            if (reach <= 0.0f) continue;
            const float scale = std::max(
                {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
            const glm::vec3 at(m[3]);
            lo = glm::min(lo, at - glm::vec3(reach * scale));
            hi = glm::max(hi, at + glm::vec3(reach * scale));
        }
        const Sphere bounds = lo.x <= hi.x ? Sphere{(lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f}
                                           : BoundingSphere(b.centre - glm::vec3(b.radius),
                                                            b.centre + glm::vec3(b.radius), root);
        if (!SphereVisible(planes, bounds.center, bounds.radius)) {
            skinJoints_.resize(firstJoint);
            ++stats_.culled;
            continue;
        }
        ++stats_.renderers;
        const bool coarse = !cache.coarse.indices.empty() &&
                            glm::length(bounds.center - view.position) > skin->coarseDistance;
        // Wholly in the still station's shadow, by more than the shadow look-up's own allowance: the sun
        // reaches none of it, so it is drawn without the sun and casts nothing new.
        // Asked again only once the figure has left the larger sphere last asked about (a sphere inside
        // it lies at least as far behind the shadow), or when the still station's shadow changed.
        float behind = -1.0f;
        if (castShadows) {
            constexpr float kShadePad = 0.15f;
            if (cache.shadeKey != stillKey ||
                glm::length(bounds.center - cache.shadeCentre) + bounds.radius > cache.shadeRadius) {
                cache.shadeKey = stillKey;
                cache.shadeCentre = bounds.center;
                cache.shadeRadius = bounds.radius + kShadePad;
                cache.shadeBehind = shade().Behind(cache.shadeCentre, cache.shadeRadius);
            }
            behind = cache.shadeBehind;
        }
        const bool inShade = behind > 0.5f;
        const bool casts = skin->castShadows && castShadows && !(behind > kShadeMargin);
        stats_.movingCasters += casts ? 1 : 0;
        skinItems_.push_back({coarse ? &cache.coarse : &cache.full, firstJoint, skin->joints.size(),
                              glm::dot(bounds.center - view.position, view.forward()), casts, inShade});
    }
    // Those in the shade first (drawn without the sun), each lot nearest first.
    std::sort(skinItems_.begin(), skinItems_.end(), [](const SkinItem& a, const SkinItem& b) {
        return a.inShade != b.inShade ? a.inShade : a.depth < b.depth;
    });

    // Moving surfaces: near things first, so the depth test spares the shading of what they hide.
    std::sort(opaques.begin(), opaques.end(),
              [](const Single& a, const Single& b) { return a.depth < b.depth; });
    // The people are placed by their joints on a thread of their own while the still station is drawn;
    // they are drawn after it (or before the sun's map, when one of them casts into it).
    bool figuresCast = false;
    for (const SkinItem& k : skinItems_)
        figuresCast = figuresCast || k.casts;
    placingEye_ = view.position;
    placingSun_ = towardSun;
    if (skinItems_.empty())
        PlaceFigures();  // nothing to place: no thread to wake
    else
        placing_.Start([this] { PlaceFigures(); });
    bool figuresReady = false;
    auto awaitFigures = [&] {
        if (figuresReady) return;
        figuresReady = true;
        placing_.Wait();
        Upload(figures_);
    };
    std::vector<std::uint32_t>& shadowFaces = shadowFaces_;
    shadowFaces.clear();
    for (const Single& o : opaques)
        append(opaque_, *o.renderer->mesh, o.model, *o.renderer->material, &view.position,
               o.casts ? &shadowFaces : nullptr);
    // The shadow map's faces ride at the end of the same index buffer.
    opaqueViewIndices_ = opaque_.indices.size();
    opaque_.indices.insert(opaque_.indices.end(), shadowFaces.begin(), shadowFaces.end());
    std::sort(blends.begin(), blends.end(), [](const Blend& a, const Blend& b) { return a.depth > b.depth; });
    for (const Blend& b : blends)
        append(blended_, *b.renderer->mesh, b.model, *b.renderer->material, nullptr, nullptr);

    // Line strips: flat ribbons turned toward the eye.
    for (LineRenderer* line : Runtime::Current().registry<LineRenderer>().all()) {
        const std::vector<glm::vec3> pts = line->WorldPositions();
        if (pts.size() < 2) continue;
        Color tint = line->material ? line->material->color : Color::White();
        const auto base = static_cast<std::uint32_t>(lines_.vertices.size());
        const std::size_t n = pts.size();
        for (std::size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n - 1);
            const glm::vec3 tangent = pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1];
            const glm::vec3 toEye = view.position - pts[i];
            glm::vec3 side = glm::cross(tangent, toEye);
            const float len = glm::length(side);
            side = len > 1e-6f ? side / len : glm::vec3(1, 0, 0);
            const float w = glm::mix(line->startWidth, line->endWidth, t) * 0.5f;
            const Color c{glm::mix(line->startColor.r, line->endColor.r, t) * tint.r,
                          glm::mix(line->startColor.g, line->endColor.g, t) * tint.g,
                          glm::mix(line->startColor.b, line->endColor.b, t) * tint.b,
                          glm::mix(line->startColor.a, line->endColor.a, t) * tint.a};
            const glm::vec3 normal = glm::length(toEye) > 1e-6f ? glm::normalize(toEye) : glm::vec3(0, 1, 0);
            for (float s : {-1.0f, 1.0f}) {
                Vertex v;
                v.position = pts[i] + side * (w * s);
                v.normal = glm::normalize(normal + glm::vec3(0, 0.6f, 0));
                v.uv = {t, s < 0 ? 0.0f : 1.0f};
                v.color[0] = Byte(c.r);
                v.color[1] = Byte(c.g);
                v.color[2] = Byte(c.b);
                v.color[3] = Byte(c.a);
                lines_.vertices.push_back(v);
            }
            if (i + 1 < n) {
                const auto k = base + static_cast<std::uint32_t>(i * 2);
                lines_.indices.insert(lines_.indices.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
            }
        }
    }
    Upload(opaque_);
    Upload(blended_);
    Upload(lines_);

    // ---- the sun's shadow
    if (castShadows) {
        if (figuresCast) awaitFigures();
        // The station stands still most of the time. Its shadows are drawn into a map of their own,
        // again only when the sun's view or the still batch has changed; what moves is drawn each frame
        // it moves over a copy of that map. With nothing moving, the still map is the one looked up.
        std::uint64_t movingKey = stillKey;
        bool anyMoving = opaque_.indices.size() > opaqueViewIndices_;
        for (std::size_t i = opaqueViewIndices_; i < opaque_.indices.size(); ++i)
            movingKey = Hash(movingKey, &opaque_.vertices[opaque_.indices[i]].position, sizeof(glm::vec3));
        if (figuresCast) {
            anyMoving = anyMoving || figures_.indices.size() > figureViewIndices_;
            for (std::size_t i = figureViewIndices_; i < figures_.indices.size(); ++i)
                movingKey =
                    Hash(movingKey, &figures_.vertices[figures_.indices[i]].position, sizeof(glm::vec3));
        }
        for (const Single& s : singles)
            if (s.casts) {
                anyMoving = true;
                movingKey = Hash(movingKey, glm::value_ptr(s.model), sizeof(glm::mat4));
                const void* mesh = s.renderer->mesh.get();
                movingKey = Hash(movingKey, &mesh, sizeof mesh);
            }
        auto beginShadow = [&](GLuint fbo, bool clear) {
            gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
            gl::Viewport(0, 0, shadowSize_, shadowSize_);
            gl::Enable(GL_DEPTH_TEST);
            gl::DepthMask(GL_TRUE);
            if (clear) gl::Clear(GL_DEPTH_BUFFER_BIT);
            gl::Disable(GL_CULL_FACE);
            gl::Enable(GL_POLYGON_OFFSET_FILL);
            gl::PolygonOffset(1.5f, 2.0f);
            gl::UseProgram(depth_.id);
            const glm::mat4 identity(1.0f);
            gl::UniformMatrix4fv(depth_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(identity));
            gl::UniformMatrix4fv(depth_.Uniform("uLightViewProj"), 1, GL_FALSE,
                                 glm::value_ptr(lightViewProj));
        };
        auto endShadow = [&] {
            gl::Disable(GL_POLYGON_OFFSET_FILL);
            gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        };
        if (stillKey != stillShadowKey_) {
            stillShadowKey_ = stillKey;
            shadowKey_ = 0;
            beginShadow(stillShadowFbo_, true);
            if (stillShadowIndices_ > 0) {
                gl::BindVertexArray(stillShadowVao_);
                gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(stillShadowIndices_), GL_UNSIGNED_INT,
                                 nullptr);
                ++stats_.drawCalls;
            }
            endShadow();
        }
        if (!anyMoving) {
            sampledShadow_ = stillShadowMap_;
        } else {
            sampledShadow_ = shadowMap_;
            if (movingKey != shadowKey_) {
                shadowKey_ = movingKey;
                gl::BindFramebuffer(GL_READ_FRAMEBUFFER, stillShadowFbo_);
                gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
                gl::BlitFramebuffer(0, 0, shadowSize_, shadowSize_, 0, 0, shadowSize_, shadowSize_,
                                    GL_DEPTH_BUFFER_BIT, GL_NEAREST);
                beginShadow(shadowFbo_, false);
                DrawStream(opaque_, static_cast<GLsizei>(opaque_.indices.size() - opaqueViewIndices_),
                           opaqueViewIndices_);
                if (figuresCast)
                    DrawStream(figures_, static_cast<GLsizei>(figures_.indices.size() - figureViewIndices_),
                               figureViewIndices_);
                for (const Single& s : singles) {
                    if (!s.casts) continue;
                    GpuMesh* g = MeshFor(s.renderer->mesh, true);
                    gl::UniformMatrix4fv(depth_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(s.model));
                    gl::BindVertexArray(g->vao);
                    gl::DrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
                    ++stats_.drawCalls;
                }
                endShadow();
            }
        }
    }

    // ---- the view
    gl::Viewport(0, 0, width, height);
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

    // Both variants of the lit program see the same frame: set them up alike.
    const glm::mat4 identity(1.0f);
    const glm::mat3 identity3(1.0f);
    auto setupFrame = [&](Program& p) {
        gl::UseProgram(p.id);
        gl::UniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        gl::UniformMatrix4fv(p.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
        const glm::vec3 toSun = -sunTravel;
        gl::Uniform3f(p.Uniform("uSunDirection"), toSun.x, toSun.y, toSun.z);
        auto linear = [](const Color& c, float k) { return glm::vec3(c.r, c.g, c.b) * k; };
        const glm::vec3 sunLinear = linear(sunColor, sunIntensity);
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
        gl::Uniform3f(p.Uniform("uEye"), view.position.x, view.position.y, view.position.z);
        gl::Uniform1f(p.Uniform("uUseShadow"), castShadows ? 1.0f : 0.0f);
        gl::Uniform3f(p.Uniform("uShadowBias"), shadowBias.x, shadowBias.y, shadowBias.z);
        const float halfTexel = 0.5f / static_cast<float>(shadowSize_);
        gl::Uniform2f(p.Uniform("uShadowTexel"), halfTexel, halfTexel);
        gl::Uniform1i(p.Uniform("uMainTex"), 0);
        gl::Uniform1i(p.Uniform("uDirtMask"), 1);
        gl::Uniform1i(p.Uniform("uShadowMap"), 2);
        gl::ActiveTexture(GL_TEXTURE2);
        gl::BindTexture(GL_TEXTURE_2D, sampledShadow_);
    };
    setupFrame(textured_);
    setupFrame(sunless_);
    setupFrame(flatLit_);
    setupFrame(shadedFlat_);
    setupFrame(lit_);
    Program* current = &lit_;
    auto use = [&](Program& program) {
        if (current == &program) return;
        gl::UseProgram(program.id);
        current = &program;
    };

    auto bindPlain = [&](Program& p) {
        use(p);
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindTexture(GL_TEXTURE_2D, white_);
        gl::ActiveTexture(GL_TEXTURE1);
        gl::BindTexture(GL_TEXTURE_2D, black_);
        gl::UniformMatrix4fv(p.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(identity));
        gl::UniformMatrix3fv(p.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(identity3));
        gl::Uniform4f(p.Uniform("uColor"), 1, 1, 1, 1);
        gl::Uniform1f(p.Uniform("uUseMainTex"), 0.0f);
        gl::Uniform1f(p.Uniform("uMainTexScale"), 1.0f);
        gl::Uniform1f(p.Uniform("uUseDirt"), 0.0f);
        gl::Uniform1f(p.Uniform("uUnlit"), 0.0f);
    };
    auto drawSingle = [&](MeshRenderer& r, const glm::mat4& model) {
        use(textured_);
        Program& p = textured_;
        const Material& mat = *r.material;
        GpuMesh* g = MeshFor(r.mesh, true);
        const TextureRef mainTex = mat.GetTexture(Material::kMainTex);
        const TextureRef dirt = mat.GetTexture(Material::kDirtMask);
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindTexture(GL_TEXTURE_2D, mainTex ? TextureFor(mainTex) : white_);
        gl::ActiveTexture(GL_TEXTURE1);
        gl::BindTexture(GL_TEXTURE_2D, dirt ? TextureFor(dirt) : black_);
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
    };

    // What moves, then the still station, then the people, flat-shaded.
    bindPlain(lit_);
    DrawStream(opaque_, static_cast<GLsizei>(opaqueViewIndices_));
    // The still batch: casters come first in it and the ground last, so what stands on the ground hides
    // it from the shading.
    CullStillBatch(viewProj, view.position);
    DrawStream(still_, static_cast<GLsizei>(stillVisibleSunlit_), 0);
    if (stillVisible_.size() > stillVisibleSunlit_) {
        // The faces turned from the sun: the same frame, without the shadow look-up.
        use(sunless_);
        gl::UniformMatrix4fv(sunless_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(identity));
        gl::UniformMatrix3fv(sunless_.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(identity3));
        gl::Uniform4f(sunless_.Uniform("uColor"), 1, 1, 1, 1);
        gl::Uniform1f(sunless_.Uniform("uUnlit"), 0.0f);
        DrawStream(still_, static_cast<GLsizei>(stillVisible_.size() - stillVisibleSunlit_),
                   stillVisibleSunlit_);
        use(lit_);
    }
    DrawStream(lines_, static_cast<GLsizei>(lines_.indices.size()));
    for (const Single& s : singles)
        if (!s.renderer->material->drawsBlended()) drawSingle(*s.renderer, s.model);
    awaitFigures();
    if (figureViewIndices_ > 0) {
        bindPlain(shadedFlat_);
        DrawStream(figures_, static_cast<GLsizei>(shadedFigureIndices_));
        bindPlain(flatLit_);
        DrawStream(figures_, static_cast<GLsizei>(figureViewIndices_ - shadedFigureIndices_),
                   shadedFigureIndices_);
    }

    gl::Disable(GL_CULL_FACE);
    DrawSky(viewProj, view.position);

    // ---- see-through surfaces and sprites, far to near
    current = nullptr;
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    bindPlain(lit_);
    DrawStream(blended_, static_cast<GLsizei>(blended_.indices.size()));
    for (const Single& s : singles)
        if (s.renderer->material->drawsBlended()) drawSingle(*s.renderer, s.model);

    struct SpriteDraw {
        SpriteRenderer* sprite;
        float depth;
    };
    std::vector<SpriteDraw> sprites;
    for (SpriteRenderer* s : Runtime::Current().registry<SpriteRenderer>().all())
        sprites.push_back({s, glm::dot(s->transform().position() - view.position, view.forward())});
    std::sort(sprites.begin(), sprites.end(),
              [](const SpriteDraw& a, const SpriteDraw& b) { return a.depth > b.depth; });
    if (!sprites.empty()) {
        use(textured_);
        Program& p = textured_;
        GpuMesh* g = MeshFor(quad_, true);
        for (const SpriteDraw& d : sprites) {
            SpriteRenderer& s = *d.sprite;
            glm::mat4 model =
                s.transform().localToWorldMatrix() *
                glm::scale(glm::mat4(1.0f), glm::vec3(s.size.x * (s.flipX ? -1.0f : 1.0f), s.size.y, 1));
            gl::ActiveTexture(GL_TEXTURE0);
            const TextureRef tex = Sprites::Find(s.sprite);
            gl::BindTexture(GL_TEXTURE_2D, tex ? TextureFor(tex) : white_);
            gl::ActiveTexture(GL_TEXTURE1);
            gl::BindTexture(GL_TEXTURE_2D, black_);
            gl::UniformMatrix4fv(p.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(model));
            gl::UniformMatrix3fv(p.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(identity3));
            gl::Uniform4f(p.Uniform("uColor"), s.color.r, s.color.g, s.color.b, s.color.a);
            gl::Uniform1f(p.Uniform("uUseMainTex"), 1.0f);
            gl::Uniform1f(p.Uniform("uMainTexScale"), 1.0f);
            gl::Uniform1f(p.Uniform("uUseDirt"), 0.0f);
            gl::Uniform1f(p.Uniform("uUnlit"), 1.0f);
            gl::BindVertexArray(g->vao);
            gl::VertexAttrib4f(3, 1, 1, 1, 1);
            gl::DrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
        }
    }
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::BindVertexArray(0);
    gl::ActiveTexture(GL_TEXTURE0);
}
