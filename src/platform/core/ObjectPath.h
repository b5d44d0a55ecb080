// An object's place in its scene as people read it in a message.
#pragma once

#include <string>

namespace engine {

class GameObject;

// The names from the root down to the object, joined by '/': "Level/Shelf/Gift".
std::string PathOf(const GameObject& go);

}  // namespace engine
