/*
 * Takes triangles gathered on the CPU to the device and draws them. Create ties both buffers and
 * the attribute layout to one vertex array; after that the vectors are filled, Upload copies them
 * over, and Draw can run for as many index ranges as needed. Draw reads the indices last uploaded,
 * not the vectors, so a change to the vectors shows only after another Upload.
 */
#include "frontend/render/Stream.h"

#include <algorithm>

#include "frontend/render/RenderStats.h"

namespace render {

void SetupVertexLayout() {
    using V = Vertex;
    const auto stride = static_cast<GLsizei>(sizeof(V));
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, uv)));
}

// The driver hands out fresh storage if the GPU still reads the old, with no stall and no new buffer
// object.
void Refill(GLenum target, GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
    gl::BindBuffer(target, buffer);
    if (bytes > capacity) {
        // With a capacity of 1000 bytes, a request for 1100 gives 1500, while one for 4000 gives
        // exactly 4000.
        capacity = std::max(bytes, capacity + capacity / 2);
        gl::BufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    } else if (bytes > 0) {
        gl::BufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) gl::BufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

void Stream::Create() {
    gl::GenVertexArrays(1, &vao);
    gl::GenBuffers(1, &vbo);
    gl::GenBuffers(1, &ibo);
    // New buffer names have no storage yet, so a capacity of zero makes the first non-empty Refill
    // allocate.
    vboBytes = iboBytes = 0;
    gl::BindVertexArray(vao);
    // An attribute pointer records the array buffer bound when it is set, so the vertex buffer has
    // to be bound before the layout calls.
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    SetupVertexLayout();
    gl::EnableVertexAttribArray(3);
    // Normalised: a colour byte of 255 reaches the shader as 1.0.
    gl::VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                            reinterpret_cast<void*>(offsetof(Vertex, color)));
}

void Stream::Destroy() {
    gl::DeleteVertexArrays(1, &vao);
    gl::DeleteBuffers(1, &vbo);
    gl::DeleteBuffers(1, &ibo);
}

void Stream::Upload() {
    // The index buffer is bound into the stream's own vertex array, never into whichever is bound now.
    gl::BindVertexArray(vao);
    Refill(GL_ARRAY_BUFFER, vbo, vboBytes, vertices.data(), vertices.size() * sizeof(Vertex));
    Refill(GL_ELEMENT_ARRAY_BUFFER, ibo, iboBytes, indices.data(), indices.size() * sizeof(std::uint32_t));
    gl::BindVertexArray(0);
}

void Stream::Draw(RenderStats& stats, GLsizei indexCount, std::size_t firstIndex) {
    if (indexCount <= 0) return;
    gl::BindVertexArray(vao);
    // With an index buffer bound, this pointer is a byte offset into it: firstIndex 6 starts at
    // byte 24.
    gl::DrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(firstIndex * sizeof(std::uint32_t)));
    ++stats.drawCalls;
    stats.triangles += indexCount / 3;
}

}  // namespace render
