#pragma once
// What a player asks of an on-screen menu, whatever the device: move the
// highlight, step to the next or previous control, press the highlighted
// one, or go back. The keyboard gives them (see InputState); a gamepad or
// any other source queues them on InputState, and the interface's focus
// navigator acts on them the same way.

namespace tq {

enum class NavAction : int { Up, Down, Left, Right, Next, Previous, Accept, Back, Count };

}  // namespace tq
