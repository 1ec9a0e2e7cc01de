#pragma once
// Draws the world of the loaded scenes: every enabled MeshRenderer, LineRenderer and SpriteRenderer
// (render model in platform/render), lit by the sun and the ambient light, shadowed from the sun,
// fogged toward the horizon under a sky gradient. Called by the game window in the render phase of the
// frame, after the camera brain has chosen the view.
//
// Plain-coloured opaque surfaces (almost all of the station) are gathered every frame into one vertex
// stream in world space and drawn with a single call, and so are plain see-through ones, sorted back
// to front; only textured surfaces and sprites cost a draw call each. On a software rasteriser the
// number of draw calls, not the vertex count, is what a frame pays for.
//
// Shaders are written once for GLSL 3.30 core and GLSL ES 3.00; only the #version line differs.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/Gl.h"
#include "platform/render/CameraPose.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int renderers = 0;  // mesh renderers drawn after culling
    int culled = 0;
};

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
    const RenderStats& stats() const { return stats_; }

    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;  // zero length: unlit
        glm::vec2 uv;
        std::uint8_t color[4];
    };

private:
    struct GpuMesh {
        std::weak_ptr<const Mesh> source;
        glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    struct GpuTexture {
        std::weak_ptr<Texture2D> source;
        GLuint texture = 0;
        std::uint64_t version = 0;
    };
    struct Stream {
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
        GLuint vao = 0, vbo = 0, ibo = 0;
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

    GpuMesh* MeshFor(const MeshRef& mesh, bool upload);
    void Upload(Stream& s);
    void DrawStream(Stream& s, GLsizei indexCount, std::size_t firstIndex = 0);
    void DrawSky(const glm::mat4& inverseViewProj);
    bool Build(Program& p, const char* vertex, const char* fragment, std::string& error,
               const char* defines = "");
    void CollectGarbage();

    Program lit_, textured_, depth_, sky_;
    Stream opaque_, blended_, lines_;
    std::size_t opaqueViewIndices_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    GLuint white_ = 0, black_ = 0, emptyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    int shadowSize_ = 1024;
    std::uint64_t shadowKey_ = 0;
    std::shared_ptr<Mesh> quad_;
    RenderStats stats_;
    long long frame_ = 0;
    bool ready_ = false;
};
