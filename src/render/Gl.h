// OpenGL ES 3.0 entry points, loaded at run time through SDL so one binary serves a
// desktop GL 3.3 core context and a GLES 3 context alike (the browser build takes
// them from emscripten's GL library instead). Included by render .cpp only.
#pragma once

// This must come before the include. At 0 the Khronos header leaves out its function prototypes
// but still supplies the GL types, the constants and the PFNGL pointer types that the list below
// relies on. With the prototypes in place, a direct call such as glClear would compile and then
// need a GL library at link time, going around the pointers loaded at run time. Without them such
// a call fails to compile, which keeps callers on gl::Clear and its neighbours. A file that
// includes the GLES header earlier with its defaults would undo this, because the header's include
// guard makes the second include empty.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <string>

namespace render::gl {

// Every function the renderer uses: name without the "gl" prefix, and its pointer type.
#define PARADE_GL_FUNCTIONS(X)                                   \
  X(GetString, PFNGLGETSTRINGPROC)                               \
  X(GetError, PFNGLGETERRORPROC)                                 \
  X(GetIntegerv, PFNGLGETINTEGERVPROC)                           \
  X(Viewport, PFNGLVIEWPORTPROC)                                 \
  X(ClearColor, PFNGLCLEARCOLORPROC)                             \
  X(Clear, PFNGLCLEARPROC)                                       \
  X(Enable, PFNGLENABLEPROC)                                     \
  X(Disable, PFNGLDISABLEPROC)                                   \
  X(BlendFunc, PFNGLBLENDFUNCPROC)                               \
  X(BlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC)               \
  X(DepthMask, PFNGLDEPTHMASKPROC)                               \
  X(DepthFunc, PFNGLDEPTHFUNCPROC)                               \
  X(CullFace, PFNGLCULLFACEPROC)                                 \
  X(CreateShader, PFNGLCREATESHADERPROC)                         \
  X(ShaderSource, PFNGLSHADERSOURCEPROC)                         \
  X(CompileShader, PFNGLCOMPILESHADERPROC)                       \
  X(GetShaderiv, PFNGLGETSHADERIVPROC)                           \
  X(GetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                 \
  X(DeleteShader, PFNGLDELETESHADERPROC)                         \
  X(CreateProgram, PFNGLCREATEPROGRAMPROC)                       \
  X(AttachShader, PFNGLATTACHSHADERPROC)                         \
  X(BindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC)             \
  X(LinkProgram, PFNGLLINKPROGRAMPROC)                           \
  X(GetProgramiv, PFNGLGETPROGRAMIVPROC)                         \
  X(GetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)               \
  X(DeleteProgram, PFNGLDELETEPROGRAMPROC)                       \
  X(UseProgram, PFNGLUSEPROGRAMPROC)                             \
  X(GetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)             \
  X(Uniform1i, PFNGLUNIFORM1IPROC)                               \
  X(Uniform1f, PFNGLUNIFORM1FPROC)                               \
  X(Uniform2fv, PFNGLUNIFORM2FVPROC)                             \
  X(Uniform3fv, PFNGLUNIFORM3FVPROC)                             \
  X(Uniform4fv, PFNGLUNIFORM4FVPROC)                             \
  X(UniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC)                 \
  X(GenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                   \
  X(BindVertexArray, PFNGLBINDVERTEXARRAYPROC)                   \
  X(DeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)             \
  X(GenBuffers, PFNGLGENBUFFERSPROC)                             \
  X(BindBuffer, PFNGLBINDBUFFERPROC)                             \
  X(BufferData, PFNGLBUFFERDATAPROC)                             \
  X(BufferSubData, PFNGLBUFFERSUBDATAPROC)                       \
  X(DeleteBuffers, PFNGLDELETEBUFFERSPROC)                       \
  X(EnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)   \
  X(VertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)           \
  X(VertexAttribDivisor, PFNGLVERTEXATTRIBDIVISORPROC)           \
  X(VertexAttrib4f, PFNGLVERTEXATTRIB4FPROC)                     \
  X(DisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC) \
  X(DrawArrays, PFNGLDRAWARRAYSPROC)                             \
  X(DrawArraysInstanced, PFNGLDRAWARRAYSINSTANCEDPROC)           \
  X(DrawElementsInstanced, PFNGLDRAWELEMENTSINSTANCEDPROC)       \
  X(DrawElements, PFNGLDRAWELEMENTSPROC)                         \
  X(FrontFace, PFNGLFRONTFACEPROC)                               \
  X(GenTextures, PFNGLGENTEXTURESPROC)                           \
  X(BindTexture, PFNGLBINDTEXTUREPROC)                           \
  X(ActiveTexture, PFNGLACTIVETEXTUREPROC)                       \
  X(TexImage2D, PFNGLTEXIMAGE2DPROC)                             \
  X(TexParameteri, PFNGLTEXPARAMETERIPROC)                       \
  X(DeleteTextures, PFNGLDELETETEXTURESPROC)                     \
  X(PixelStorei, PFNGLPIXELSTOREIPROC)                           \
  X(ReadBuffer, PFNGLREADBUFFERPROC)                             \
  X(ReadPixels, PFNGLREADPIXELSPROC)                             \
  X(GenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                   \
  X(BindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                   \
  X(FramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)         \
  X(FramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)   \
  X(CheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)     \
  X(DeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)             \
  X(GenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                 \
  X(BindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                 \
  X(RenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)           \
  X(DeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)           \
  X(Finish, PFNGLFINISHPROC)

// Turns one row of the list into a declaration: X(Clear, PFNGLCLEARPROC) becomes extern
// PFNGLCLEARPROC Clear. Gl.cpp expands the same list with its own macro to define each pointer as
// null, so declarations and definitions cannot drift apart. To use another GL function, add one
// row with the name stripped of its prefix and the matching pointer type; the declaration and the
// definition both follow from it. A wrong type in a row would give every caller the wrong
// signature, since nothing compares it with the real function.
#define PARADE_GL_DECLARE(name, type) extern type name;
// After this line callers write gl::Clear(mask) as if it were a plain function, though it is a
// call through a global pointer. The pointers start as null, so Load must have succeeded with a
// context current before the first call, and that includes Describe, which goes through GetString.
// There is one set of pointers for the whole program, not one per context. Only the helper macro
// is undefined afterwards; PARADE_GL_FUNCTIONS stays defined because Gl.cpp expands it again after
// including this header.
PARADE_GL_FUNCTIONS(PARADE_GL_DECLARE)
#undef PARADE_GL_DECLARE

// Loads every entry point from the current context. False (with the first missing
// name in `missing`) when one is absent. Defined with each target's context.
bool Load(const char*& missing);

// "<GL_VERSION> on <GL_RENDERER>" of the current context, for logs and reports.
std::string Describe();

}  // namespace render::gl
