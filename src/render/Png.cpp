// PNG output: encoded by stb_image_write (the implementation lives in this file only),
// written by the game's file writer.
// The library's own code is not held to our warning flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <string>

#include "platform/files/Files.h"
#include "render/Renderer.h"

namespace render {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    error = "no picture to write";
    return false;
  }
  // Encoded in memory first: the file is then written whole through the one writer,
  // so a full disk leaves no half picture and a link at `path` is replaced, not followed.
  std::string png;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
    error = "cannot write " + path + ": the picture could not be encoded";
    return false;
  }
  return engine::files::WriteReplacing(path, png, engine::files::Durability::Plain, error);
}

}  // namespace render
