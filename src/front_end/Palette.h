#pragma once
// The colours of the game's screens. The race screens and the settings
// sheets share a flat, cool set; the main menu has a brighter set of its
// own (the kMenu... names and the few only it uses).

#include "platform/math/Color.h"

namespace tq::ui {

constexpr Color kText = Color(1.f, 1.f, 1.f, 1.f);

// Race screens and settings sheets.
constexpr Color kBlue = Color::Hex(0x2f7fe0);
constexpr Color kGreen = Color::Hex(0x2fb35a);
constexpr Color kOrange = Color::Hex(0xf09a1e);
constexpr Color kRed = Color::Hex(0xd9443a);
constexpr Color kGrey = Color::Hex(0x4a5063);
constexpr Color kGold = Color::Hex(0xffd23f);
constexpr Color kLightText = Color::Hex(0xc8d0e4);
constexpr Color kHeadText = Color::Hex(0xb8c0d8);
// The race's bars and strips, and the backing of its read-outs.
constexpr Color kBar = Color::Hex(0x14161f, 0.82f);
constexpr Color kBacking = Color::Hex(0x000000, 0.35f);
constexpr Color kPanel = Color::Hex(0x1d2130, 0.96f);
constexpr Color kShade = Color(0.f, 0.f, 0.f, 0.55f);
// The on-screen driving buttons: see-through, so the road shows.
constexpr Color kControl = Color(0.05f, 0.06f, 0.1f, 0.42f);
// A replay that cannot be watched.
constexpr Color kNoticeBack = Color::Hex(0x5a1d1d, 0.94f);
constexpr Color kSheet = Color::Hex(0x1d2130, 0.98f);
constexpr Color kSheetShade = Color(0.f, 0.f, 0.f, 0.6f);
constexpr Color kSheetEdge = Color::Hex(0x3a4160);
constexpr Color kCell = Color::Hex(0x343b55);

// Main menu.
constexpr Color kMenuShade = Color(0.02f, 0.03f, 0.07f, 0.72f);
constexpr Color kMenuPanel = Color(0.10f, 0.13f, 0.22f, 0.97f);
constexpr Color kMenuPanelEdge = Color(1.f, 0.76f, 0.18f, 1.f);
constexpr Color kSoftText = Color(0.80f, 0.85f, 0.95f, 1.f);
constexpr Color kMenuGold = Color(1.f, 0.80f, 0.20f, 1.f);
constexpr Color kMenuGreen = Color(0.20f, 0.72f, 0.32f, 1.f);
constexpr Color kMenuOrange = Color(0.96f, 0.50f, 0.12f, 1.f);
constexpr Color kPurple = Color(0.55f, 0.30f, 0.86f, 1.f);
constexpr Color kMenuBlue = Color(0.16f, 0.46f, 0.90f, 1.f);
constexpr Color kMenuGrey = Color(0.36f, 0.40f, 0.50f, 1.f);
constexpr Color kMenuRed = Color(0.86f, 0.22f, 0.22f, 1.f);
// The dark navy behind the menu's badges, plates and price tags.
constexpr Color MenuBadge(float alpha) { return Color(0.05f, 0.07f, 0.14f, alpha); }
// Track tiles: open and locked faces, the locked rim, the padlock.
constexpr Color kTileOpen = Color::Hex(0x2d8a5a);
constexpr Color kTileLocked = Color::Hex(0x596273);
constexpr Color kTileLockedRim = Color::Hex(0x363c48);
constexpr Color kPadlock = Color(0.15f, 0.15f, 0.18f, 1.f);

// Coins: the menu's rimmed coin and the race's flat one.
constexpr Color kCoinRim = Color(0.80f, 0.55f, 0.05f, 1.f);
constexpr Color kCoinMark = Color(0.55f, 0.35f, 0.02f, 1.f);
constexpr Color kRaceCoinMark = Color::Hex(0x9a6a00);

// The privacy policy's text.
constexpr Color kPolicyHeading = Color(1.f, 0.82f, 0.25f, 1.f);
constexpr Color kPolicyBody = Color(0.88f, 0.9f, 0.96f, 1.f);

// The loading overlay.
constexpr Color kLoadingBack = Color(0.06f, 0.06f, 0.08f, 1.f);

}  // namespace tq::ui
