#pragma once
// The 3D part of a frame, seen from the main camera: the sky (a gradient from the camera's
// background colour overhead to the fog colour at the horizon), every visible MeshRenderer
// with its MeshFilter, drawn instanced (one draw call per distinct mesh, however many copies
// stand: copies of one run-time mesh share it by content), lit by a directional light with
// ambient and fogged toward the far plane; then the trails (ribbons facing the camera)
// and the particles (camera-facing quads) in one blended draw call.
//
// Material colours: "_BaseColor" is the surface colour (white when absent); "_SColor", when
// present, is the colour of the side turned away from the light (a two-tone look);
// "_BaseMap"'s texture offset (u, v) moves the built-in base map over the mesh's texture
// coordinates (0 on primitives): along u the colour ramp of levels (green, teal, blue,
// violet, gold, orange, red, white, a cell each eighth) tints the base colour; along v a
// bright band round v = 0.5 lightens it toward white (a pulse that travels as v moves).
// Every material of a renderer draws the mesh, the later over the earlier. A FeedbackPlayer
// on the object multiplies the alpha by its opacity; instances with alpha below 1 are drawn
// blended after the solid ones.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/gl.hpp"
#include "platform/render/mesh_data.hpp"
#include "platform/render/scene_scan.hpp"
#include "platform/render/shader_program.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class Camera;

// The light and the fog of every scene.
struct Lighting {
    Vec3 towardLight = Vec3(0.35f, 0.85f, -0.4f);  // world direction to the sun (normalised on use)
    float ambient = 0.58f;                         // share of the colour in full shade
    Color fogColor{0.875f, 0.953f, 1.0f, 1};       // the horizon, #DFF3FF
};

// The colour of the base map at a texture offset, at texture coordinates 0.
Color baseMapColor(Vec2 offset);

class WorldPass {
public:
    WorldPass() = default;
    ~WorldPass();
    WorldPass(const WorldPass&) = delete;
    WorldPass& operator=(const WorldPass&) = delete;

    bool initialize(Log& log);
    // Collects what `camera` sees (CPU only): the instance lists and the effect vertices.
    void prepare(const Engine& engine, const SceneScan& scan, Vec2 screen);
    // Draws what prepare() collected (null camera: the sky colour only) into the current
    // framebuffer of `screen` pixels; returns the draw calls made.
    int submit(const Camera* camera, Vec2 screen, const Lighting& lighting);
    std::int64_t lastInstances() const { return instances_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        float radius = 0;
        std::uint64_t content = 0;
        std::uint64_t lastUsed = 0;  // frame
        bool alive = false;
    };
    struct Instance {
        float model[16];
        float color[4];
        float shade[4];
        float map[4];  // "_BaseMap" offset u v (wrapped), 1 when the material has one, 0
    };
    static constexpr int kInstanceAttributes = 7;  // model (4), colour, shade, map
    struct FilterEntry {
        std::uint32_t version;
        int mesh;
    };

    int meshFor(const class MeshFilter& filter);
    int upload(const MeshData& data, std::uint64_t content);
    void sweepMeshes();
    void buildEffects(const Engine& engine, const SceneScan& scan);

    ShaderProgram meshProgram_, skyProgram_, effectProgram_;
    std::vector<GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, int> byContent_;
    std::unordered_map<std::uint64_t, FilterEntry> byFilter_;  // key: the filter's handle
    std::vector<std::vector<Instance>> solid_, blended_;       // by mesh
    GLuint instanceBuffer_ = 0, skyVao_ = 0, effectVao_ = 0, effectBuffer_ = 0;
    std::vector<float> effectVertices_;  // x y z r g b a
    std::uint64_t frame_ = 0;
    std::int64_t instances_ = 0;
};

}  // namespace fr
