#pragma once
// What a shell may use of the core, in one header: a shell's source includes this and its
// platform's own headers, nothing else of the core.
//
// - the Shell contract it fills, and the window messages it speaks (app/shell.h);
// - the frame loop it runs: runViewer, or startViewer, runFramePass and finishViewer
//   (app/frame_loop.h);
// - the dispatcher its messages go to, and a press's footprint in a frame shown smaller
//   than its pixels (app/input.h);
// - whether the next frame may differ from the one on screen, for a shell that waits
//   while nothing changes (app/frame_pipeline.h);
// - the title a window program shows, with its reports of written files and refusals
//   and the words of those reports (app/title_report.h, app/report_text.h);
// - the command table: the controls as the help shows them (app/commands.h);
// - where the files go, and the names of the files the keys write (app/output_place.h,
//   app/net_document.h, app/key_outputs.h, export/mesh_export.h);
// - keeping unsaved work at the quit (app/recovery_file.h);
// - the display mode, for a shell that shows it (scene/control_net.h).

#include "app/command_line.h"
#include "app/commands.h"
#include "app/frame_loop.h"
#include "app/frame_pipeline.h"
#include "app/input.h"
#include "app/key_outputs.h"
#include "app/net_document.h"
#include "app/output_place.h"
#include "app/recovery_file.h"
#include "app/report_text.h"
#include "app/shell.h"
#include "app/title_report.h"
#include "export/mesh_export.h"
#include "scene/control_net.h"
