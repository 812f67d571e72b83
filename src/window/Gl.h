#pragma once
// OpenGL 3.3 core for the window: Mesa's libGL exports the core functions,
// so no loader is needed.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
