#pragma once

/// @file
/// The whole public interface of the Dravik 13 graphics library in one
/// include: `#include <dravik13/dravik13.h>`.
///
/// - apps::Launch starts a program on the virtual PC (platform::Machine) and
///   chooses its host: a window, or headless with a script.
/// - video::Library draws: surfaces, fills, sprites, the mouse pointer, text,
///   lines, pages; WaitRetrace, Ticks and KeyDown pace a game and read held
///   keys (scan codes in dravik13::keys).
/// - ems::Manager and gfx::Services: modes, text, loaders, the screen dump,
///   images in expanded and extended memory; each call that can end the
///   program has a Try… form answering a platform::Result.
/// - dravik13::LoadPicture keeps a picture in memory to draw later.
/// - ems::EmsBlock and video::XmsBlock free their memory themselves.

#include "apps/launcher.h"
#include "dravik13/version.h"
#include "ems/ems_block.h"
#include "ems/manager.h"
#include "gfx/services.h"
#include "images/picture.h"
#include "platform/keyboard_read.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "platform/result.h"
#include "video/far_block.h"
#include "video/keys.h"
#include "video/library.h"
#include "video/xms_block.h"
