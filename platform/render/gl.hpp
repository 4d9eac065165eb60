#pragma once
// OpenGL ES 3.0 (natively through Mesa, in the browser as WebGL 2); shaders are GLSL ES 3.00.

#include <GLES3/gl3.h>
