/*
 * Draws the 3D part of a frame with OpenGL ES 3: a sky gradient, lit and fogged meshes in
 * instanced batches, then trails and particles as plain coloured triangles. initialize comes first
 * and needs a current GL context. Each frame prepare culls the scanned renderers, sorts their
 * instances into solid and blended lists and builds the effect triangles, and submit then turns
 * those lists into draw calls. A mesh id is one index shared by meshes_, solid_ and blended_,
 * which therefore grow together. Run-time meshes are cached by filter version and by content, and
 * submit sweeps unused ones out after drawing.
 */
#include "platform/render/world_pass.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/effects/feedback_player.hpp"
#include "platform/graphics/camera.hpp"
#include "platform/graphics/mesh_filter.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/graphics/particle_system.hpp"
#include "platform/graphics/trail_renderer.hpp"
#include "platform/services/log.hpp"

namespace fr {
namespace {

// Locations 0, 1 and 9 advance per vertex, 2 to 8 per instance. The instance vectors must keep the
// order of the Instance fields (model, colour, shade, map), because submit points location 2 + i
// at the i-th group of four floats.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_model0;
layout(location = 3) in vec4 a_model1;
layout(location = 4) in vec4 a_model2;
layout(location = 5) in vec4 a_model3;
layout(location = 6) in vec4 a_color;
layout(location = 7) in vec4 a_shade;
layout(location = 8) in vec4 a_map;  // the "_BaseMap" offset u v, 1 when the material has one
layout(location = 9) in vec2 a_uv;
uniform mat4 u_viewProjection;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec4 v_shade;
out vec3 v_map;
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = model * vec4(a_position, 1.0);
    // The inverse transpose of rotation × scale, without shear: scale the normal by 1 / s².
    vec3 s2 = vec3(dot(a_model0.xyz, a_model0.xyz), dot(a_model1.xyz, a_model1.xyz), dot(a_model2.xyz, a_model2.xyz));
    v_normal = mat3(model) * (a_normal / max(s2, vec3(1e-8)));
    v_world = world.xyz;
    v_color = a_color;
    v_shade = a_shade;
    v_map = vec3(a_map.xy + a_uv, a_map.z);
    gl_Position = u_viewProjection * world;
}
)";

// Light blends from the shade colour to the base colour. A face turned up under a light straight
// above gets 0.8 + 0.2 = 1, the full base colour; a vertical face turned away gets 0.2 × 0.5 =
// 0.1, nearly all shade. A zero alpha in v_shade means the material has no shade colour, so base ×
// u_ambient stands in. Fog is squared to come in slowly: halfway through its range it covers a
// quarter. The base map part must match baseMapColor.
const char* const kMeshFragment = R"(#version 300 es
precision mediump float;
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec4 v_shade;
in vec3 v_map;
uniform vec3 u_ramp[8];
uniform vec3 u_towardLight;
uniform vec3 u_eye;
uniform vec3 u_fogColor;
uniform vec2 u_fog;  // start, end (world units from the eye)
uniform float u_ambient;
out vec4 fragColor;
void main() {
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, u_towardLight), 0.0);
    // A little sky light from above keeps the shaded sides apart.
    float sky = 0.5 + 0.5 * n.y;
    float light = clamp(diffuse * 0.8 + sky * 0.2, 0.0, 1.0);
    vec3 base = v_color.rgb;
    if (v_map.z > 0.5) {
        // The base map: the level ramp along u, a bright band round v = 0.5 along v.
        base *= u_ramp[int(clamp(floor(fract(v_map.x) * 8.0), 0.0, 7.0))];
        float band = 1.0 - smoothstep(0.0, 0.12, abs(fract(v_map.y) - 0.5));
        base = mix(base, vec3(1.0), 0.85 * band);
    }
    vec3 shade = v_shade.a > 0.0 ? v_shade.rgb : base * u_ambient;
    vec3 color = mix(shade, base, light);
    float fog = clamp((distance(v_world, u_eye) - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0);
    fragColor = vec4(mix(color, u_fogColor, fog * fog), v_color.a);
}
)";

// One oversized triangle made from the vertex number, without any buffer: ids 0, 1 and 2 give (-1,
// -1), (3, -1) and (-1, 3), which covers the whole screen without a diagonal seam.
const char* const kSkyVertex = R"(#version 300 es
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    v_ndc = p;
    gl_Position = vec4(p, 0.999999, 1.0);
}
)";

// Rebuilds the view ray of each pixel from the camera axes. At or below the horizon t is 0 and the
// colour is u_horizon, which submit sets to the fog colour so that distant fogged meshes fade into
// the sky. The top colour is reached at dir.y = 0.45, about 27 degrees up.
const char* const kSkyFragment = R"(#version 300 es
precision mediump float;
in vec2 v_ndc;
uniform vec3 u_forward;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec2 u_tan;  // tangent of the half field of view across and up
uniform vec3 u_top;
uniform vec3 u_horizon;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(u_forward + u_right * v_ndc.x * u_tan.x + u_up * v_ndc.y * u_tan.y);
    float t = smoothstep(0.0, 0.45, dir.y);
    fragColor = vec4(mix(u_horizon, u_top, t), 1.0);
}
)";

// Effect vertices are already in world space and carry their final colour, so there is no model
// matrix, lighting or fog here.
const char* const kEffectVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec4 v_color;
void main() {
    v_color = a_color;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

const char* const kEffectFragment = R"(#version 300 es
precision mediump float;
in vec4 v_color;
out vec4 fragColor;
void main() { fragColor = v_color; }
)";

// The level ramp of the built-in base map.
const Color kRamp[8] = {{0.30f, 0.78f, 0.31f, 1}, {0.16f, 0.72f, 0.69f, 1}, {0.22f, 0.45f, 0.90f, 1},
                        {0.58f, 0.34f, 0.86f, 1}, {1.00f, 0.74f, 0.10f, 1}, {0.98f, 0.52f, 0.16f, 1},
                        {0.86f, 0.18f, 0.22f, 1}, {0.96f, 0.96f, 0.96f, 1}};

// A point p is on the inner side when dot(normal, p) + offset >= 0. The normals are unit length,
// so that sum is a distance in world units and can be compared with a sphere's radius.
struct Plane {
    Vec3 normal;
    float offset;
};

// Column-major view-projection of a left-handed camera looking along its +z.
void viewProjection(const Camera& camera, float aspect, float out[16]) {
    const SceneObject& o = camera.object();
    const Quat r = o.rotation();
    const Vec3 right = r * Vec3(1, 0, 0), up = r * Vec3(0, 1, 0), fwd = r * Vec3(0, 0, 1), eye = o.position();
    // The field of view is the vertical one; the clamp keeps the tangent finite and above zero.
    // The near and far values are forced apart so that f - n never divides by zero.
    const float half = std::clamp(camera.fieldOfView, 1.0f, 179.0f) * 0.5f * kDegToRad;
    const float t = std::tan(half);
    const float n = std::max(camera.nearClipPlane, 1e-3f), f = std::max(camera.farClipPlane, n + 1e-3f);
    const float sx = 1 / (t * aspect), sy = 1 / t;
    // Maps view depth n to -1 and f to 1 after the division by w. With n = 0.1 and f = 100, a is
    // about 1.002 and b about -0.2002, so depth 0.1 gives -0.1 / 0.1 = -1.
    const float a = (f + n) / (f - n), b = -2 * f * n / (f - n);
    // Rows of projection × view: clip = P · (R⁻¹ (p − eye)).
    const Vec3 rows[3] = {right * sx, up * sy, fwd * a};
    // w is the depth along the view direction, positive in front of the camera, hence fwd without
    // a minus sign.
    const float w[4] = {fwd.x, fwd.y, fwd.z, -glm::dot(fwd, eye)};
    const float rx[4] = {rows[0].x, rows[0].y, rows[0].z, -glm::dot(rows[0], eye)};
    const float ry[4] = {rows[1].x, rows[1].y, rows[1].z, -glm::dot(rows[1], eye)};
    const float rz[4] = {rows[2].x, rows[2].y, rows[2].z, -glm::dot(rows[2], eye) + b};
    for (int c = 0; c < 4; ++c) {
        out[c * 4 + 0] = rx[c];
        out[c * 4 + 1] = ry[c];
        out[c * 4 + 2] = rz[c];
        out[c * 4 + 3] = w[c];
    }
}

// Six inward-facing planes for culling in prepare. The four side planes pass through the eye: with
// x to the right and z ahead, the first keeps points where z · tx + x >= 0, that is x >= -z · tx.
// The field of view is clamped as in viewProjection, so the sides match what is drawn.
void frustum(const Camera& camera, float aspect, Plane planes[6]) {
    const SceneObject& o = camera.object();
    const Quat r = o.rotation();
    const Vec3 right = r * Vec3(1, 0, 0), up = r * Vec3(0, 1, 0), fwd = r * Vec3(0, 0, 1), eye = o.position();
    const float ty = std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * 0.5f * kDegToRad), tx = ty * aspect;
    const Vec3 normals[4] = {glm::normalize(fwd * tx + right), glm::normalize(fwd * tx - right),
                             glm::normalize(fwd * ty + up), glm::normalize(fwd * ty - up)};
    for (int i = 0; i < 4; ++i) planes[i] = Plane{normals[i], -glm::dot(normals[i], eye)};
    planes[4] = Plane{fwd, -glm::dot(fwd, eye) - camera.nearClipPlane};
    planes[5] = Plane{-fwd, glm::dot(fwd, eye) + camera.farClipPlane};
}

// Seven floats per vertex, position then colour. The stride in initialize and the division by 7 in
// submit depend on this layout.
void pushVertex(std::vector<float>& out, Vec3 p, const Color& c) {
    out.insert(out.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
}

// Two triangles, a b c and a c d, so the corners must be passed in order round the quad.
void pushQuad(std::vector<float>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Color& ca, const Color& cb) {
    // a, b at one end (colour ca), c, d at the other (cb).
    pushVertex(out, a, ca);
    pushVertex(out, b, ca);
    pushVertex(out, c, cb);
    pushVertex(out, a, ca);
    pushVertex(out, c, cb);
    pushVertex(out, d, cb);
}

// t is not clamped here; the trail code clamps it before the call.
Color lerp(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A number 0 … 1 from two integers (the same each frame).
float hash01(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    // A float holds 24-bit integers exactly, so the low 24 bits divided by their largest value
    // give a range that includes both 0 and 1.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

}  // namespace

// The CPU counterpart of the base map in kMeshFragment, for a single offset; the ramp lookup and
// the band must stay equal in both. An offset of (1.3, 0.5) gives u = 0.3, 0.3 × 8 = 2.4, so ramp
// entry 2, and v at the centre of the band gives 0.85 towards white.
Color baseMapColor(Vec2 offset) {
    float u = offset.x - std::floor(offset.x);
    float v = offset.y - std::floor(offset.y);
    // An infinite or NaN offset turns into NaN in the subtraction above, and converting NaN to int
    // is undefined, so it counts as 0.
    if (!std::isfinite(u)) u = 0;
    if (!std::isfinite(v)) v = 0;
    // A tiny negative offset can round up to u = 1, which would index entry 8; the clamp holds it
    // at 7.
    const Color ramp = kRamp[std::clamp(static_cast<int>(u * 8), 0, 7)];
    const float d = std::clamp(std::fabs(v - 0.5f) / 0.12f, 0.0f, 1.0f);
    // This is 1 - smoothstep written out. For v = 0.56, d is 0.5 and the band 0.85 × 0.5 = 0.425;
    // from 0.12 off the centre it is 0.
    const float band = 0.85f * (1 - d * d * (3 - 2 * d));
    return Color{ramp.r + (1 - ramp.r) * band, ramp.g + (1 - ramp.g) * band, ramp.b + (1 - ramp.b) * band, 1};
}

// Needs the GL context still current, since it deletes GL objects.
WorldPass::~WorldPass() {
    for (GpuMesh& m : meshes_) {
        // A swept slot keeps its old names, which GL may since have given to other objects, so
        // they must not be deleted again.
        if (!m.alive) continue;
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (effectBuffer_) glDeleteBuffers(1, &effectBuffer_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (effectVao_) glDeleteVertexArrays(1, &effectVao_);
}

bool WorldPass::initialize(Log& log) {
    // A failed program stops the set-up before any buffer is made, and the handles stay as they
    // were.
    if (!meshProgram_.build("mesh", kMeshVertex, kMeshFragment, log) ||
        !skyProgram_.build("sky", kSkyVertex, kSkyFragment, log) ||
        !effectProgram_.build("effect", kEffectVertex, kEffectFragment, log))
        return false;
    // Made before the primitives are uploaded, because upload binds it.
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &skyVao_);
    glGenVertexArrays(1, &effectVao_);
    glGenBuffers(1, &effectBuffer_);
    glBindVertexArray(effectVao_);
    // glVertexAttribPointer records the buffer bound at the time of the call, so effectBuffer_
    // must be bound before the two attributes are described. Later frames can refill the buffer
    // without describing them again.
    glBindBuffer(GL_ARRAY_BUFFER, effectBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    // Uploading in enum order into an empty meshes_ gives each primitive an id equal to its enum
    // value. meshFor relies on that, so initialize must run once and before any run-time mesh is
    // uploaded.
    for (int p = 0; p < static_cast<int>(Primitive::Mesh); ++p) {
        MeshData data = primitiveMesh(static_cast<Primitive>(p));
        upload(data, contentHash(data));
    }
    return true;
}

// Puts a mesh into GPU buffers and returns its id. A dead slot is reused if there is one,
// otherwise all three lists grow by an entry. The search starts after the primitives, whose slots
// are reserved and never swept.
int WorldPass::upload(const MeshData& data, std::uint64_t content) {
    int id = -1;
    for (std::size_t i = static_cast<std::size_t>(Primitive::Mesh); i < meshes_.size(); ++i)
        if (!meshes_[i].alive) id = static_cast<int>(i);
    if (id < 0) {
        id = static_cast<int>(meshes_.size());
        meshes_.emplace_back();
        solid_.emplace_back();
        blended_.emplace_back();
    }
    GpuMesh& m = meshes_[static_cast<std::size_t>(id)];
    m = GpuMesh{};
    m.alive = true;
    m.content = content;
    m.radius = data.radius;
    // Counts as used from the moment of upload, so a new mesh is not swept before it has had its
    // time.
    m.lastUsed = frame_;
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    constexpr GLsizei stride = MeshData::kFloats * sizeof(float);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    // The index buffer binding is part of the vertex array, so binding m.vao is enough at draw
    // time.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // The instance attributes are enabled here with a divisor of 1, one step per instance. Their
    // pointers are left to submit, since each batch starts at a different offset in the shared
    // buffer.
    for (int i = 0; i < kInstanceAttributes; ++i) {
        glEnableVertexAttribArray(static_cast<GLuint>(2 + i));
        glVertexAttribDivisor(static_cast<GLuint>(2 + i), 1);
    }
    glBindVertexArray(0);
    byContent_[content] = id;
    return id;
}

// Returns the mesh id for a filter, or -1 when it has nothing to draw. An unchanged filter is
// answered from byFilter_ without rebuilding or hashing its geometry. Otherwise the content hash
// decides: filters with equal geometry share one id, and so end up in the same batches.
int WorldPass::meshFor(const MeshFilter& filter) {
    if (filter.primitive != Primitive::Mesh) return static_cast<int>(filter.primitive);
    const RawHandle h = filter.handle();
    // The generation is in the key so that a handle index taken over by another filter does not
    // find the earlier one's entry. Index 5 with generation 2 gives 0x0000000500000002.
    const std::uint64_t key = (static_cast<std::uint64_t>(h.index) << 32) | h.generation;
    auto it = byFilter_.find(key);
    if (it != byFilter_.end() && it->second.version == filter.meshVersion() &&
        meshes_[static_cast<std::size_t>(it->second.mesh)].alive)
        return it->second.mesh;
    MeshData data = meshOfFilter(filter);
    if (data.indices.empty()) return -1;
    const std::uint64_t content = contentHash(data);
    auto found = byContent_.find(content);
    const int id = found != byContent_.end() ? found->second : upload(data, content);
    byFilter_[key] = FilterEntry{filter.meshVersion(), id};
    return id;
}

void WorldPass::sweepMeshes() {
    // Run-time meshes unused for a while give their buffers back (a mesh rebuilt every frame
    // must not grow the cache without end).
    constexpr std::uint64_t kUnused = 300;
    bool freed = false;
    for (std::size_t i = static_cast<std::size_t>(Primitive::Mesh); i < meshes_.size(); ++i) {
        GpuMesh& m = meshes_[i];
        // submit calls this on every 300th frame, so a mesh may stay longer than kUnused. One last
        // used in frame 10 survives frame 300 (290 frames) and goes in frame 600.
        if (!m.alive || frame_ - m.lastUsed < kUnused) continue;
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        // Keeps byContent_ free of dead ids, as meshFor uses what it finds there without checking
        // alive.
        byContent_.erase(m.content);
        m.alive = false;
        freed = true;
    }
    if (!freed) return;
    // Entries of freed meshes must go now: once upload reuses the slot it is alive again, and an
    // old entry would pass the check in meshFor and draw another mesh's geometry.
    for (auto it = byFilter_.begin(); it != byFilter_.end();)
        it = meshes_[static_cast<std::size_t>(it->second.mesh)].alive ? std::next(it) : byFilter_.erase(it);
}

// Rebuilds the triangles of every trail and particle from the current time, turned towards the
// camera. scan.camera must not be null; prepare returns earlier when it is.
void WorldPass::buildEffects(const Engine& engine, const SceneScan& scan) {
    const Camera& camera = *scan.camera;
    effectVertices_.clear();
    const Quat cr = camera.object().rotation();
    const Vec3 camRight = cr * Vec3(1, 0, 0), camUp = cr * Vec3(0, 1, 0), eye = camera.object().position();
    for (const TrailRenderer* trail : scan.trails) {
        const auto& pts = trail->points();
        if (pts.empty()) continue;
        std::vector<Vec3> p;
        std::vector<float> age;
        const double now = engine.time().time;
        for (const auto& s : pts) {
            p.push_back(s.position);
            age.push_back(static_cast<float>(now - s.time));
        }
        const Vec3 head = trail->object().position();
        // The ribbon has to reach the object itself, but a head lying on the last point would add
        // a segment of no length.
        if (glm::length(head - p.back()) > 1e-4f) {
            p.push_back(head);
            age.push_back(0);
        }
        if (p.size() < 2) continue;
        const float life = std::max(trail->time, 1e-3f);
        // Width runs from startWidth at age 0 to endWidth at the trail's time. From 0.4 to 0 over
        // 2 seconds, a point aged 0.5 has t = 0.25 and is 0.3 wide.
        auto widthAt = [&](std::size_t i) {
            const float t = std::clamp(age[i] / life, 0.0f, 1.0f);
            return trail->startWidth + (trail->endWidth - trail->startWidth) * t;
        };
        auto colorAt = [&](std::size_t i) {
            return lerp(trail->color, trail->endColor, std::clamp(age[i] / life, 0.0f, 1.0f));
        };
        // The side is perpendicular to both the trail's direction and the line to the eye, which
        // turns the ribbon's face to the camera. The direction is taken between both neighbours,
        // or one at an end. When the trail points straight at the eye or the neighbours coincide,
        // the cross product vanishes and the camera's right is used.
        auto sideAt = [&](std::size_t i) {
            const Vec3 along = p[std::min(i + 1, p.size() - 1)] - p[i > 0 ? i - 1 : 0];
            Vec3 side = normalizedOrZero(glm::cross(along, eye - p[i]));
            if (glm::length(side) < 0.5f) side = camRight;
            return side;
        };
        for (std::size_t i = 0; i + 1 < p.size(); ++i) {
            // Neighbouring segments compute the same side and width at their shared point, so they
            // join without a gap.
            const Vec3 s0 = sideAt(i) * (widthAt(i) * 0.5f), s1 = sideAt(i + 1) * (widthAt(i + 1) * 0.5f);
            pushQuad(effectVertices_, p[i] - s0, p[i] + s0, p[i + 1] + s1, p[i + 1] - s1, colorAt(i), colorAt(i + 1));
        }
    }
    for (const ParticleSystem* ps : scan.particles) {
        const Vec3 origin = ps->object().position();
        const Quat rot = ps->object().rotation();
        const float life = std::max(ps->startLifetime, 1e-3f);
        const float rate = std::max(ps->rate, 0.0f);
        const std::int64_t burst = std::max<std::int32_t>(ps->burst, 0);
        const std::int64_t emitted = ps->emitted();
        // Only the latest particles can still be alive.
        const std::int64_t alive = burst + static_cast<std::int64_t>(rate * life) + 2;
        // No particle is stored: its number gives its birth time and direction, and its age the
        // rest. The first burst particles are born at 0, the others 1 / rate apart. With burst 5,
        // rate 10 and a lifetime of 2, at most the last 5 + 20 + 2 = 27 are examined; of 100
        // emitted, numbers 73 to 99. Origin and rotation are the emitter's current ones, so living
        // particles move along with it.
        for (std::int64_t i = std::max<std::int64_t>(0, emitted - alive); i < emitted; ++i) {
            const float born = i < burst ? 0.0f : static_cast<float>(i - burst) / std::max(rate, 1e-3f);
            const float age = ps->playTime() - born;
            if (age < 0 || age >= life) continue;
            const auto a = static_cast<std::uint32_t>(i), b = static_cast<std::uint32_t>(ps->plays());
            // Upward cone about the emitter's up.
            const float theta = hash01(a, b) * 2 * kPi, spread = 0.25f + 0.5f * hash01(a + 77, b);
            const Vec3 dir = glm::normalize(rot * Vec3(std::cos(theta) * spread, 1, std::sin(theta) * spread));
            const float t = age / life;
            const Vec3 pos = origin + dir * (ps->startSpeed * age) + Vec3(0, -2.0f * age * age, 0);
            // A particle shrinks to half its size over its life while its alpha fades to 0, so it
            // vanishes without a jump.
            const float half = ps->startSize * 0.5f * (1 - 0.5f * t);
            Color c = ps->color;
            c.a *= 1 - t;
            const Vec3 r = camRight * half, u = camUp * half;
            pushQuad(effectVertices_, pos - r - u, pos + r - u, pos + r + u, pos - r + u, c, c);
        }
    }
}

// Fills the lists that submit draws. It may upload meshes, so it too needs the GL context.
void WorldPass::prepare(const Engine& engine, const SceneScan& scan, Vec2 screen) {
    const Camera* camera = scan.camera;
    ++frame_;
    instances_ = 0;
    // Emptied before the camera check, so that a frame without a camera keeps nothing from the
    // frame before. clear keeps the capacity for the next frame.
    for (auto& list : solid_) list.clear();
    for (auto& list : blended_) list.clear();
    effectVertices_.clear();
    if (!camera) return;
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1;
    // Collect the visible renderers by mesh.
    Plane planes[6];
    frustum(*camera, aspect, planes);
    for (const SceneScan::Drawn& d : scan.meshes) {
        const SceneObject& o = *d.object;
        const MeshRenderer* renderer = d.renderer;
        const MeshFilter* filter = d.filter;
        const FeedbackPlayer* feedback = d.feedback;
        const int id = meshFor(*filter);
        if (id < 0) continue;
        GpuMesh& mesh = meshes_[static_cast<std::size_t>(id)];
        Instance inst;
        o.localToWorldMatrix(inst.model);
        // The bounding sphere is centred on the object's origin, so mesh.radius has to be measured
        // from the mesh's local origin. The largest axis scale covers uneven scaling: radius 1
        // with scales 1, 3, 2 becomes 3.
        const Vec3 centre(inst.model[12], inst.model[13], inst.model[14]);
        const float sx = glm::length(Vec3(inst.model[0], inst.model[1], inst.model[2]));
        const float sy = glm::length(Vec3(inst.model[4], inst.model[5], inst.model[6]));
        const float sz = glm::length(Vec3(inst.model[8], inst.model[9], inst.model[10]));
        const float radius = mesh.radius * std::max({sx, sy, sz});
        bool inside = true;
        for (const Plane& p : planes)
            if (glm::dot(p.normal, centre) + p.offset < -radius) {
                inside = false;
                break;
            }
        if (!inside) continue;
        // A culled mesh does not count as used. If it is swept while out of view, meshFor uploads
        // it again when next asked.
        mesh.lastUsed = frame_;
        // Every material draws the mesh once, the later ones over the earlier (a single-part
        // mesh with more materials than parts, as the engines draw it).
        static const std::vector<Material> kPlain{Material{}};
        // The matrix in inst is shared by all materials; the colour, shade and map are overwritten
        // before each copy is pushed. A renderer without materials is drawn once with a default
        // one.
        for (const Material& material : renderer->materials.empty() ? kPlain : renderer->materials) {
            Color base = material.getColor("_BaseColor", Color{1, 1, 1, 1});
            // The feedback opacity can move a solid material to the blended list: alpha 1 at
            // opacity 0.5 is below 0.999. At 0 or less nothing is drawn.
            if (feedback) base.a *= feedback->opacity();
            if (base.a <= 0) continue;
            const bool hasShade = material.hasColor("_SColor");
            const Color shade = hasShade ? material.getColor("_SColor") : Color{0, 0, 0, 0};
            const bool hasMap = material.textureOffsets.count("_BaseMap") != 0;
            const Vec2 offset = hasMap ? material.getTextureOffset("_BaseMap") : Vec2(0);
            // The offset is wrapped to 0 … 1 here because the fragment shader works in mediump,
            // where a large scrolling offset would lose its fraction.
            const float color[4] = {base.r, base.g, base.b, base.a},
                        sh[4] = {shade.r, shade.g, shade.b, hasShade ? 1.0f : 0.0f},
                        map[4] = {offset.x - std::floor(offset.x), offset.y - std::floor(offset.y),
                                  hasMap ? 1.0f : 0.0f, 0};
            std::memcpy(inst.color, color, sizeof color);
            std::memcpy(inst.shade, sh, sizeof sh);
            std::memcpy(inst.map, map, sizeof map);
            (base.a < 0.999f ? blended_ : solid_)[static_cast<std::size_t>(id)].push_back(inst);
        }
    }

    buildEffects(engine, scan);
}

// Draws what prepare collected and returns the number of draw calls. Without a camera it clears
// the screen to a sky colour and returns 0.
int WorldPass::submit(const Camera* camera, Vec2 screen, const Lighting& lighting) {
    glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
    const Color sky = camera ? camera->backgroundColor : Color{0.529f, 0.808f, 0.922f, 1};
    glClearColor(lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b, 1);
    // glClear leaves the depth buffer untouched while depth writes are off, so they are switched
    // on first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera) {
        glClearColor(sky.r, sky.g, sky.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return 0;
    }
    int calls = 0;
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1;
    const SceneObject& co = camera->object();
    const Vec3 eye = co.position();
    const Quat cr = co.rotation();

    // The sky.
    const float ty = std::tan(std::clamp(camera->fieldOfView, 1.0f, 179.0f) * 0.5f * kDegToRad);
    // With the depth test off the sky writes no depth either, so every mesh drawn afterwards
    // covers it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(skyProgram_.id());
    const Vec3 fwd = cr * Vec3(0, 0, 1), right = cr * Vec3(1, 0, 0), up = cr * Vec3(0, 1, 0);
    glUniform3f(skyProgram_.uniform("u_forward"), fwd.x, fwd.y, fwd.z);
    glUniform3f(skyProgram_.uniform("u_right"), right.x, right.y, right.z);
    glUniform3f(skyProgram_.uniform("u_up"), up.x, up.y, up.z);
    glUniform2f(skyProgram_.uniform("u_tan"), ty * aspect, ty);
    glUniform3f(skyProgram_.uniform("u_top"), sky.r, sky.g, sky.b);
    glUniform3f(skyProgram_.uniform("u_horizon"), lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++calls;

    float vp[16];
    viewProjection(*camera, aspect, vp);
    glEnable(GL_DEPTH_TEST);
    // A second material draws the same mesh at exactly the same depth, so equal depth has to pass
    // for it to appear over the first.
    glDepthFunc(GL_LEQUAL);
    glUseProgram(meshProgram_.id());
    glUniformMatrix4fv(meshProgram_.uniform("u_viewProjection"), 1, GL_FALSE, vp);
    const Vec3 toward = normalizedOrZero(lighting.towardLight);
    glUniform3f(meshProgram_.uniform("u_towardLight"), toward.x, toward.y, toward.z);
    glUniform3f(meshProgram_.uniform("u_eye"), eye.x, eye.y, eye.z);
    glUniform3f(meshProgram_.uniform("u_fogColor"), lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b);
    // Fog is complete at the far plane's distance, so meshes fade out before they are clipped.
    glUniform2f(meshProgram_.uniform("u_fog"), camera->fogStart, camera->farClipPlane);
    glUniform1f(meshProgram_.uniform("u_ambient"), lighting.ambient);
    float ramp[8 * 3];
    for (int i = 0; i < 8; ++i) {
        ramp[i * 3] = kRamp[i].r;
        ramp[i * 3 + 1] = kRamp[i].g;
        ramp[i * 3 + 2] = kRamp[i].b;
    }
    glUniform3fv(meshProgram_.uniform("u_ramp"), 8, ramp);

    // Every batch into one instance buffer, then one draw call per batch.
    std::size_t total = 0;
    for (const auto& l : solid_) total += l.size();
    for (const auto& l : blended_) total += l.size();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Passing no data gives the buffer new storage of this frame's size, so the driver need not
    // wait for draws still reading the previous frame's instances.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
    std::size_t offset = 0;
    // Both calls share offset, so the blended batches follow the solid ones in the buffer. If the
    // first batch holds 10 instances, the second starts at 10 × sizeof(Instance). The attribute
    // pointers are moved to that place for each batch, as OpenGL ES 3.0 has no base instance for a
    // draw call; instanceBuffer_ must be bound when they are set.
    auto drawBatches = [&](std::vector<std::vector<Instance>>& lists) {
        for (std::size_t id = 0; id < lists.size(); ++id) {
            auto& list = lists[id];
            if (list.empty()) continue;
            const GpuMesh& mesh = meshes_[id];
            const std::size_t bytes = list.size() * sizeof(Instance);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                            list.data());
            glBindVertexArray(mesh.vao);
            for (int i = 0; i < kInstanceAttributes; ++i)
                glVertexAttribPointer(
                    static_cast<GLuint>(2 + i), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                    reinterpret_cast<const void*>(offset + static_cast<std::size_t>(i) * 4 * sizeof(float)));
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(list.size()));
            ++calls;
            instances_ += static_cast<std::int64_t>(list.size());
            offset += bytes;
        }
    };
    // Solid meshes go first and write depth. Blended ones and effects are then tested against it
    // but write none, so they are hidden behind solid meshes without cutting each other off.
    drawBatches(solid_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawBatches(blended_);

    if (!effectVertices_.empty()) {
        glUseProgram(effectProgram_.id());
        glUniformMatrix4fv(effectProgram_.uniform("u_viewProjection"), 1, GL_FALSE, vp);
        glBindVertexArray(effectVao_);
        glBindBuffer(GL_ARRAY_BUFFER, effectBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effectVertices_.size() * sizeof(float)),
                     effectVertices_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(effectVertices_.size() / 7));
        ++calls;
    }
    // Depth writes are restored for later drawing; blending and the depth test stay enabled.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    // Runs after the draws because the lists refer to meshes by id, and a mesh freed earlier could
    // still be in one of them.
    if (frame_ % 300 == 0) sweepMeshes();
    return calls;
}

}  // namespace fr
