#pragma once
// The loading overlay's screen: a full-window canvas over every other,
// "Loading..." on a dark background, carrying the LoadingMenu component.
// Built once, by the first scene that runs.

namespace tq {

class LoadingMenu;

LoadingMenu* BuildLoadingOverlay();

}  // namespace tq
