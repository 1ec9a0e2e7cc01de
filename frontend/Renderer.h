#pragma once
// Draws the world of the loaded scenes: every enabled MeshRenderer, LineRenderer and SpriteRenderer
// (render model in platform/render), lit by the sun and the ambient light, shadowed from the sun,
// fogged toward the horizon under a sky gradient. Called by the game window in the render phase of the
// frame, after the camera brain has chosen the view.
//
// Plain-coloured opaque surfaces (almost all of the station) are kept in one vertex buffer in world
// space: once a surface has stood still for a moment it joins that still batch, which is built and
// uploaded only when one of its members moves, changes or goes away, and drawn in as few ranges as the
// visible members allow. Moving surfaces (a carried crate, cars) are gathered into a stream of their
// own every frame, and so are plain see-through ones, sorted back to front; only textured surfaces and
// sprites cost a draw call each. On a software rasteriser, gathering and uploading the station every
// frame cost more than drawing it.
//
// Jointed figures (RigidSkin.h: the customers) have a stream of their own, flat-shaded: only the faces
// turned to the eye are placed, by their joints, on a thread of their own (BackgroundJob.h) while the
// still station is drawn, and they are drawn after it; a figure standing wholly in the still station's
// shadow is drawn without the sun. The sun's map is drawn for the still batch only when it changes;
// what moves is drawn over a copy of it only where the still shadow does not already cover it
// (StillShade.h), so with customers under the shop's roof there is no shadow pass at all.
//
// Shaders are written once for GLSL 3.30 core and GLSL ES 3.00; only the #version line differs.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/Gl.h"
#include "frontend/StillShade.h"
#include "platform/BackgroundJob.h"
#include "platform/render/CameraPose.h"
#include "platform/render/Mesh.h"
#include "platform/render/RigidSkin.h"
#include "platform/render/Texture2D.h"

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int renderers = 0;  // mesh renderers drawn after culling
    int culled = 0;
    int movingCasters = 0;  // moving things drawn into the sun's map (not standing in the still shadow)
};

class MeshRenderer;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs the GL context current. False and a reason when a shader does not build.
    bool Init(std::string& error);
    void Shutdown();

    // Draws the scene from `view` into the default framebuffer of `width` × `height` pixels.
    void Draw(const CameraPose& view, int width, int height);
    // Clears the framebuffer to the sky's horizon colour and nothing else (the benchmark's bare loop).
    void Clear(int width, int height);

    // The device texture of a CPU texture, uploaded now if its pixels changed since (0 for none).
    GLuint TextureFor(const TextureRef& texture);

    bool shadows = true;
    // Soft, acne-free shadows: the sun's map looked up twice, half a texel apart (percentage-closer
    // filtering), with a bias scaled by each face's slope to the sun. Off, one look-up with a large fixed
    // bias (the frame benchmark compares the two). Rebuilds the lit shaders when it changes.
    void SetShadowFiltering(bool on);
    bool shadowFiltering() const { return shadowFiltering_; }
    const RenderStats& stats() const { return stats_; }

    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;  // zero length: unlit
        glm::vec2 uv;
        std::uint8_t color[4];
    };
    // One version of a jointed figure as the renderer draws it, flat-shaded: vertices in their joints'
    // space (each face's last corner carries the face's normal and colour), three indices a face, and each
    // face's plane in its joint's space (outward normal, offset), to tell the faces turned away before
    // placing anything.
    struct SkinLook {
        std::vector<glm::vec3> positions, normals;
        std::vector<std::uint8_t> jointOf;
        std::vector<std::array<std::uint8_t, 4>> rgba;
        std::vector<std::uint32_t> indices;
        std::vector<glm::vec4> planes;
    };
    // Makes one version of a figure ready to be drawn flat-shaded (see Renderer.cpp).
    static void FlatLook(const RigidSkin::Lod& lod, SkinLook& out);

private:
    struct GpuMesh {
        std::weak_ptr<const Mesh> source;
        glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    std::vector<std::uint8_t> uploadBytes_;  // kept between uploads, so scrubbing allocates nothing
    struct GpuTexture {
        std::weak_ptr<Texture2D> source;
        GLuint texture = 0;
        std::uint64_t version = 0;
    };
    struct Stream {
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
        GLuint vao = 0, vbo = 0, ibo = 0;
        // Bytes the GL buffers hold: they grow, never shrink, and are refilled in place each frame.
        std::size_t vboBytes = 0, iboBytes = 0;
        void Clear() {
            vertices.clear();
            indices.clear();
        }
    };
    struct Program {
        GLuint id = 0;
        std::unordered_map<std::string, GLint> uniforms;
        GLint Uniform(const char* name);
    };

    // What the still batch knows of one opaque renderer: what it drew last frame and how long that has
    // stayed the same.
    struct Tracked {
        MeshRef mesh;  // held, so the address cannot come back as another mesh
        glm::mat4 model{1.0f};
        std::uint32_t rgba = 0;
        bool unlit = false;
        bool casts = true;
        int stillFrames = 0;
        bool inBatch = false;
        long long seen = 0;
    };
    // A member of the still batch: its bounds and where its triangles sit in the batch's indices.
    static constexpr int kSettleFrames = 20;  // frames a surface must look the same to join the batch
    struct BatchEntry {
        glm::vec3 center{0.0f};
        float radius = 0.0f;
        std::uint32_t first = 0, count = 0;
    };

    GpuMesh* MeshFor(const MeshRef& mesh, bool upload);
    void RebuildStillBatch(const glm::vec3& towardSun, const glm::vec3& eye);
    // The faces of the still batch that can be seen from `eye`, uploaded when the view has changed.
    void CullStillBatch(const glm::mat4& viewProj, const glm::vec3& eye);
    void Upload(Stream& s);
    void DrawStream(Stream& s, GLsizei indexCount, std::size_t firstIndex = 0);
    void DrawSky(const glm::mat4& viewProj, const glm::vec3& eye);
    bool Build(Program& p, const char* vertex, const char* fragment, std::string& error,
               const char* defines = "");
    // The lit program's variants, with or without the shadow filter.
    bool BuildLitPrograms(std::string& error);
    void CollectGarbage();
    // The job `placing_` runs: every figure of `skinItems_` into `figures_`, seen from `placingEye_`.
    void PlaceFigures();

    Program lit_, sunless_, textured_, depth_, skyProgram_;
    Program flatLit_;     // the lit program with the shade taken from each face's last corner (figures)
    Program shadedFlat_;  // ... for figures wholly in the still station's shadow: no sun, no look-up
    Stream sky_;
    std::array<float, 9> skyKey_{};
    Stream opaque_, blended_, lines_, still_;
    // The figures, flat-shaded: the faces seen (those in the still shadow first), then those the sun's
    // map takes; filled by `placing_` while the still station is drawn.
    Stream figures_;
    std::unordered_map<const void*, Tracked> tracked_;
    std::vector<BatchEntry> stillEntries_;
    std::vector<std::uint32_t> stillTriangles_;  // every face of the batch, member by member
    std::vector<glm::vec4> stillPlanes_;         // each face's plane (outward normal, offset)
    std::vector<std::uint8_t> stillSunlit_;      // whether the sun reaches each face
    std::vector<glm::vec3> stillCasters_;        // the corners of the faces it draws into the sun's map
    StillShade shade_;                           // ... drawn into a map of its own on this side
    std::uint64_t shadeKey_ = 0;
    // What a frame gathers to draw, kept from frame to frame so gathering allocates nothing.
    struct DrawItem {
        MeshRenderer* renderer;
        glm::mat4 model;
        float depth;
        glm::vec3 center;  // its bounding sphere in the world
        float radius;
        bool casts;  // drawn into the sun's map this frame
    };
    std::vector<DrawItem> singles_, opaques_, blends_;
    // A jointed figure (RigidSkin.h) as last built, kept until it has not been drawn for a while.
    struct SkinCache {
        std::uint64_t version = 0;
        RigidSkin::Built built;
        SkinLook full, coarse;
        long long seen = 0;
        // The still shadow's answer for a sphere a little larger than the figure, kept while the figure
        // stays inside it and the shadow is the same.
        std::uint64_t shadeKey = 0;
        glm::vec3 shadeCentre{0.0f};
        float shadeRadius = -1.0f, shadeBehind = -1.0f;
    };
    std::unordered_map<std::uint64_t, SkinCache> skins_;  // by the skin's object slot and generation
    // A figure drawn this frame: the version of it for its distance, where its joints' matrices start.
    struct SkinItem {
        const SkinLook* look;
        std::size_t firstJoint, jointCount;
        float depth;
        bool casts, inShade;
    };
    std::vector<SkinItem> skinItems_;
    std::vector<glm::mat4> skinJoints_;
    std::vector<std::uint32_t> skinPlaced_;  // a figure's vertices' places in the stream (or none yet)
    std::vector<std::uint32_t> skinKept_;    // ... and the faces of it kept
    std::vector<std::uint32_t> figureShadowFaces_;
    glm::vec3 placingEye_{0.0f}, placingSun_{0.0f};
    std::vector<std::uint32_t> shadowFaces_;
    std::vector<std::uint32_t> stillVisible_;  // this frame's faces: visible members, facing the eye,
    std::size_t stillVisibleSunlit_ = 0;       // ... those in the sun first
    std::vector<std::uint32_t> stillShadeSide_;
    GLuint stillShadowVao_ = 0, stillShadowIbo_ = 0;
    std::size_t stillShadowIndices_ = 0;
    std::uint64_t stillVisibleGeneration_ = ~0ull;
    glm::mat4 stillVisibleViewProj_{0.0f};
    glm::vec3 stillVisibleEye_{0.0f};
    std::uint64_t stillGeneration_ = 0;
    glm::vec3 stillSun_{0.0f};
    std::size_t opaqueViewIndices_ = 0;
    std::size_t figureViewIndices_ = 0;    // the figures' faces seen,
    std::size_t shadedFigureIndices_ = 0;  // ... those in the still shadow first
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    GLuint white_ = 0, black_ = 0;
    GLuint shadowFbo_ = 0, shadowMap_ = 0;            // the still map with the moving casters added
    GLuint stillShadowFbo_ = 0, stillShadowMap_ = 0;  // the still batch's casters only
    GLuint sampledShadow_ = 0;                        // the one this frame looks up
    std::uint64_t stillShadowKey_ = 0;
    int shadowSize_ = 1024;
    std::uint64_t shadowKey_ = 0;
    std::shared_ptr<Mesh> quad_;
    RenderStats stats_;
    long long frame_ = 0;
    bool ready_ = false;
    bool shadowFiltering_ = true;
    // Last, so it stops before anything its job touches goes.
    BackgroundJob placing_;
};
