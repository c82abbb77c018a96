#pragma once
// The "Menu" scene: the showroom with the car table, the menu camera, the
// main-menu controls, the selection screen and every pop-up, wired to
// ButtonOption and the carousel.

namespace tq {

// Builds the scene into the current (empty) scene.
void BuildMenuScene();

}  // namespace tq
