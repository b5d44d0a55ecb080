// Which of Santa's hands a road area beside the crowd is for.
#pragma once

// Int-sized so the registry can store it as an enumeration field.
enum class SantaInteractHand : int { Left = 0, Right = 1, None = 2 };
