/*
 * Finds the picture file for a sprite name, decodes it and uploads it to OpenGL on the first
 * request, then answers from a map. The map owns the textures, so a returned pointer is good only
 * while this object lives.
 */
#include "platform/render/HudPictures.h"

#include "platform/core/Log.h"
#include "platform/model/Picture.h"
#include "platform/render/Gl.h"

namespace errands {

// Entries without a texture stand for names that gave no picture. Deleting the others needs the GL
// context they were made in to be current.
HudPictures::~HudPictures() {
    for (auto& [name, texture] : textures_) {
        if (texture) {
            glDeleteTextures(1, &texture->id);
        }
    }
}

const HudPictures::Texture* HudPictures::find(const std::string& sprite) {
    if (sprite.empty()) {
        return nullptr;
    }
    // The empty entry goes in before any check, so each early return below also records the
    // failure: a bad or missing sprite costs one lookup on disk and one warning at most, and a
    // file added later is not noticed.
    auto [it, fresh] = textures_.try_emplace(sprite);
    if (!fresh) {
        return it->second ? &*it->second : nullptr;
    }
    // A name from scene data never leaves the sprites folder.
    if (sprite.find_first_of("/\\") != std::string::npos || sprite.find("..") != std::string::npos) {
        Log::warning("sprite " + inQuotes(sprite) + ": a sprite is named without a folder");
        return nullptr;
    }
    std::filesystem::path file;
    // The first extension that exists wins, so a .png hides a .jpg of the same name.
    for (const char* ext : {".png", ".jpg"}) {
        const auto candidate = root_ / "sprites" / (sprite + ext);
        if (std::filesystem::exists(candidate)) {
            file = candidate;
            break;
        }
    }
    if (file.empty()) {
        return nullptr;
    }
    std::string error;
    const std::optional<Picture> picture = Picture::read(file, error);
    if (!picture) {
        Log::warning("sprite " + inQuotes(sprite) + ": " + error + "; drawn as a placeholder");
        return nullptr;
    }
    Texture t{0, picture->width, picture->height};
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture->rgba.data());
    // Pictures are drawn smaller than they are on most screens: mipmapped, so they do not shimmer.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    it->second = t;
    return &*it->second;
}

} // namespace errands
