#pragma once

// The OpenGL the renderers use: 3.3 core on the desktop, OpenGL ES 3.0 (WebGL 2) in a browser. Both run the same
// GLSL once it starts with ERRANDS_GLSL_VERSION.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define ERRANDS_GLSL_VERSION "#version 300 es\nprecision highp float;\n"
#define ERRANDS_IMGUI_GLSL_VERSION "#version 300 es"
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#define ERRANDS_GLSL_VERSION "#version 330 core\n"
#define ERRANDS_IMGUI_GLSL_VERSION "#version 330 core"
#endif
