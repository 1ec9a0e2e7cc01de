#pragma once
// A stream: vertices and indices gathered on the CPU each frame (or whenever its owner says) and sent to
// buffers of its own on the device, drawn in ranges of its indices. The GL buffers grow, never shrink,
// and are refilled in place, so a frame that gathers no more than the last allocates nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/Gl.h"
#include "frontend/render/Geometry.h"

struct RenderStats;

namespace render {

struct Stream {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    GLuint vao = 0, vbo = 0, ibo = 0;
    // Bytes the GL buffers hold.
    std::size_t vboBytes = 0, iboBytes = 0;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Makes the buffers and a vertex array over them (position, normal, uv, colour); needs the context.
    void Create();
    void Destroy();
    // Sends what the stream holds now to the device.
    void Upload();
    // Draws `indexCount` of the uploaded indices from `firstIndex`, counted into `stats`.
    void Draw(RenderStats& stats, GLsizei indexCount, std::size_t firstIndex = 0);
};

// The vertex layout of Vertex in the bound vertex array, without its colour (attributes 0 to 2).
void SetupVertexLayout();
// Refills a buffer bound to `target`: orphaned and refilled when what it holds fits, grown by half
// again when it does not.
void Refill(GLenum target, GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes);

}  // namespace render
