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
// A frame is a list of stages, each a function in a file of its own under render/ and timed into the
// frame's statistics (RenderStats): the frame context gathered once (FrameContext.cpp), then gather
// (GatherStage.cpp, Figures.cpp for the jointed figures, StillBatch.cpp), the sun's shadow
// (ShadowStage.cpp), the opaque surfaces and the sky (OpaqueStage.cpp), the see-through surfaces and
// sprites (BlendedStage.cpp), and the hand-off to the UI painter (UiHandOff.cpp). The device's
// resources have owners of their own: meshes and textures (GpuResources.h), the streams (Stream.h), the
// sun's maps (SunMaps.h), the programs (Program.h) built from render/shaders/*.glsl, which are written
// once for GLSL 3.30 core and GLSL ES 3.00; only the #version line differs.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/Gl.h"
#include "frontend/StillShade.h"
#include "frontend/render/FrameContext.h"
#include "frontend/render/Geometry.h"
#include "frontend/render/GpuResources.h"
#include "frontend/render/Program.h"
#include "frontend/render/RenderStats.h"
#include "frontend/render/Stream.h"
#include "frontend/render/SunMaps.h"
#include "platform/BackgroundJob.h"
#include "platform/render/CameraPose.h"
#include "platform/render/Mesh.h"
#include "platform/render/RigidSkin.h"
#include "platform/render/Texture2D.h"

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
    GLuint TextureFor(const TextureRef& texture) { return gpu_.TextureFor(texture); }

    // The stages up to the sun's shadow alone, with both of the sun's maps drawn afresh, and nothing
    // drawn on screen: what the shadow stage makes of the scene as it is now (for tests).
    void DrawShadowOnly(const CameraPose& view, int width, int height);
    // The depth of every texel of the sun's map the last frame looked up (see SunMaps::ReadSampled).
    std::vector<float> ReadSunMap() const { return sunMaps_.ReadSampled(); }

    bool shadows = true;
    // Soft, acne-free shadows: the sun's map looked up twice, half a texel apart (percentage-closer
    // filtering), with a bias scaled by each face's slope to the sun. Off, one look-up with a large fixed
    // bias (the frame benchmark compares the two). Rebuilds the lit shaders when it changes.
    void SetShadowFiltering(bool on);
    bool shadowFiltering() const { return shadowFiltering_; }
    const RenderStats& stats() const { return stats_; }

    using Vertex = render::Vertex;
    using SkinLook = render::SkinLook;
    // Makes one version of a figure ready to be drawn flat-shaded (see render/Figures.cpp).
    static void FlatLook(const RigidSkin::Lod& lod, SkinLook& out);

private:
    using Stream = render::Stream;
    using Program = render::Program;

    // The stages, in the order Draw runs them; each takes the frame's context.
    void BeginFrame(FrameContext& f) const;
    void Gather(FrameContext& f);
    void Shadow(FrameContext& f);
    void Opaque(FrameContext& f);
    void Blended(FrameContext& f);
    void HandOffToUi();

    // Gathering: the mesh renderers (into the still batch, or drawn one by one, or streamed), the
    // jointed figures, then the streams filled and uploaded.
    void GatherMeshes(FrameContext& f);
    void GatherFigures(FrameContext& f);
    void GatherLines(const FrameContext& f);
    void FillStreams(FrameContext& f);
    // The CPU copy of the still station's shadow, built again when the still map has changed.
    StillShade& Shade(const FrameContext& f);
    void RebuildStillBatch(const glm::vec3& towardSun, const glm::vec3& eye);
    // The faces of the still batch that can be seen from `eye`, uploaded when the view has changed.
    void CullStillBatch(const glm::mat4& viewProj, const glm::vec3& eye);
    // The job `placing_` runs: every figure of `skinItems_` into `figures_`, seen from `placingEye_`.
    void PlaceFigures();
    // Waits for the figures placed on the other thread and uploads them (once a frame).
    void AwaitFigures(FrameContext& f);
    // The sun's map: drawing into `fbo` with the depth program, and back to the screen.
    void BeginSunMap(const FrameContext& f, GLuint fbo, bool clear);
    void EndSunMap();
    // The opaque stage's draws: the frame's uniforms, the program in use, plain-coloured streams, one
    // textured surface, the sky.
    void SetUpLit(const FrameContext& f, Program& p);
    void Use(Program& program);
    void BindPlain(Program& p);
    void DrawSingle(MeshRenderer& r, const glm::mat4& model);
    void DrawSprites(const FrameContext& f);
    void DrawSky(const glm::mat4& viewProj, const glm::vec3& eye);
    // The lit program's variants, with or without the shadow filter.
    bool BuildLitPrograms(std::string& error);
    void CollectGarbage();

    render::GpuResources gpu_;
    render::SunMaps sunMaps_;
    Program lit_, sunless_, textured_, depth_, skyProgram_;
    Program flatLit_;     // the lit program with the shade taken from each face's last corner (figures)
    Program shadedFlat_;  // ... for figures wholly in the still station's shadow: no sun, no look-up
    Program* current_ = nullptr;  // the program in use in the opaque and blended stages
    Stream sky_;
    std::array<float, 9> skyKey_{};
    Stream opaque_, blended_, lines_, still_;
    // The figures, flat-shaded: the faces seen (those in the still shadow first), then those the sun's
    // map takes; filled by `placing_` while the still station is drawn.
    Stream figures_;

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
    // Something moving casts into the sun's map only where it stands this far behind the still
    // station's shadow or less (nobody sees a customer's shadow under the shop's roof).
    static constexpr float kShadeMargin = 0.25f;
    // A member of the still batch: its bounds and where its triangles sit in the batch's indices.
    static constexpr int kSettleFrames = 20;  // frames a surface must look the same to join the batch
    struct BatchEntry {
        glm::vec3 center{0.0f};
        float radius = 0.0f;
        std::uint32_t first = 0, count = 0;
    };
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
    RenderStats stats_;
    long long frame_ = 0;
    bool ready_ = false;
    bool shadowFiltering_ = true;
    // Last, so it stops before anything its job touches goes.
    BackgroundJob placing_;
};
