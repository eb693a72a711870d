// Every picture the game reads resolves in the generated worlds with the bit
// depth and frame count its reader expects. One row per picture; the
// subsystems that read more pictures add their rows.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <strings.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct PictureRow {
    const char* path;      // under the game folder, as the game names it with '\'
    int bits;              // bits per pixel in the file
    int frameWidth;        // frames side by side of this width; 0: one frame
    int frames;            // the least number of frames
    int width, height;     // 0: any
};

const PictureRow kPictures[] = {
    // The minimap: 24-bit, in the map's 2.6 : 1 proportion, fitting under
    // (36, 666) on a 768-high screen.
    {"gfx\\interface\\minimap.bmp", 24, 0, 1, 198, 76},
    // The terrain tile sheet: 8-bit, 32 x 32 tiles side by side, drawn
    // through the palette "tile.bmp".
    {"map\\tiles.bmp", 8, 32, 8, 0, 32},
    {"gfx\\palette\\tile.bmp", 8, 0, 1, 0, 0},
    // The window skins "win_" (16 px), "win8_" (8 px) and the tooltip skin, in
    // 8 bits: drawn through the palette "dialogue.act".
    {"gfx\\interface\\win_b.bmp", 8, 0, 1, 16, 16},
    {"gfx\\interface\\win_bl.bmp", 8, 0, 1, 16, 16},
    {"gfx\\interface\\win_br.bmp", 8, 0, 1, 16, 16},
    {"gfx\\interface\\win_c.bmp", 8, 0, 1, 16, 16},
    {"gfx\\interface\\win_cl.bmp", 8, 0, 1, 16, 16},
    {"gfx\\interface\\win_cr.bmp", 8, 0, 1, 16, 16},
    {"gfx\\interface\\win_t.bmp", 8, 0, 1, 16, 16},
    {"gfx\\interface\\win_tl.bmp", 8, 0, 1, 16, 16},
    {"gfx\\interface\\win_tr.bmp", 8, 0, 1, 16, 16},
    {"gfx\\interface\\win8_b.bmp", 8, 0, 1, 8, 8},
    {"gfx\\interface\\win8_bl.bmp", 8, 0, 1, 8, 8},
    {"gfx\\interface\\win8_br.bmp", 8, 0, 1, 8, 8},
    {"gfx\\interface\\win8_c.bmp", 8, 0, 1, 8, 8},
    {"gfx\\interface\\win8_cl.bmp", 8, 0, 1, 8, 8},
    {"gfx\\interface\\win8_cr.bmp", 8, 0, 1, 8, 8},
    {"gfx\\interface\\win8_t.bmp", 8, 0, 1, 8, 8},
    {"gfx\\interface\\win8_tl.bmp", 8, 0, 1, 8, 8},
    {"gfx\\interface\\win8_tr.bmp", 8, 0, 1, 8, 8},
    {"gfx\\interface\\tt11.bmp", 8, 0, 1, 8, 8},
    {"gfx\\interface\\tt12.bmp", 8, 0, 1, 8, 8},
    {"gfx\\interface\\tt13.bmp", 8, 0, 1, 8, 8},
    {"gfx\\interface\\tt21.bmp", 8, 0, 1, 8, 8},
    {"gfx\\interface\\tt22.bmp", 8, 0, 1, 8, 8},
    {"gfx\\interface\\tt23.bmp", 8, 0, 1, 8, 8},
    {"gfx\\interface\\tt31.bmp", 8, 0, 1, 8, 8},
    {"gfx\\interface\\tt32.bmp", 8, 0, 1, 8, 8},
    {"gfx\\interface\\tt33.bmp", 8, 0, 1, 8, 8},
    // The text button skins, 8-bit through "tb2.bmp": "tb" for fonts of 17
    // pixels and more is taller than "tbsmall".
    {"gfx\\palette\\tb2.bmp", 8, 0, 1, 0, 0},
    {"gfx\\interface\\tb_plain_c.bmp", 8, 0, 1, 8, 34},
    {"gfx\\interface\\tb_plain_l.bmp", 8, 0, 1, 6, 34},
    {"gfx\\interface\\tb_plain_r.bmp", 8, 0, 1, 6, 34},
    {"gfx\\interface\\tb_over_c.bmp", 8, 0, 1, 8, 34},
    {"gfx\\interface\\tb_over_l.bmp", 8, 0, 1, 6, 34},
    {"gfx\\interface\\tb_over_r.bmp", 8, 0, 1, 6, 34},
    {"gfx\\interface\\tb_down_c.bmp", 8, 0, 1, 8, 34},
    {"gfx\\interface\\tb_down_l.bmp", 8, 0, 1, 6, 34},
    {"gfx\\interface\\tb_down_r.bmp", 8, 0, 1, 6, 34},
    {"gfx\\interface\\tb_dis_c.bmp", 8, 0, 1, 8, 34},
    {"gfx\\interface\\tb_dis_l.bmp", 8, 0, 1, 6, 34},
    {"gfx\\interface\\tb_dis_r.bmp", 8, 0, 1, 6, 34},
    {"gfx\\interface\\tbsmall_plain_c.bmp", 8, 0, 1, 8, 20},
    {"gfx\\interface\\tbsmall_plain_l.bmp", 8, 0, 1, 6, 20},
    {"gfx\\interface\\tbsmall_plain_r.bmp", 8, 0, 1, 6, 20},
    {"gfx\\interface\\tbsmall_over_c.bmp", 8, 0, 1, 8, 20},
    {"gfx\\interface\\tbsmall_over_l.bmp", 8, 0, 1, 6, 20},
    {"gfx\\interface\\tbsmall_over_r.bmp", 8, 0, 1, 6, 20},
    {"gfx\\interface\\tbsmall_down_c.bmp", 8, 0, 1, 8, 20},
    {"gfx\\interface\\tbsmall_down_l.bmp", 8, 0, 1, 6, 20},
    {"gfx\\interface\\tbsmall_down_r.bmp", 8, 0, 1, 6, 20},
    {"gfx\\interface\\tbsmall_dis_c.bmp", 8, 0, 1, 8, 20},
    {"gfx\\interface\\tbsmall_dis_l.bmp", 8, 0, 1, 6, 20},
    {"gfx\\interface\\tbsmall_dis_r.bmp", 8, 0, 1, 6, 20},
    // The scroll bar's arrows and knobs: four frames each, shadowed and flat.
    {"gfx\\interface\\btn_pil_up.bmp", 24, 16, 4, 64, 16},
    {"gfx\\interface\\btn_pil_down.bmp", 24, 16, 4, 64, 16},
    {"gfx\\interface\\btn_slider.bmp", 24, 16, 4, 64, 24},
    {"gfx\\interface\\btn_pil_up_noshadow.bmp", 24, 16, 4, 64, 16},
    {"gfx\\interface\\btn_pil_down_noshadow.bmp", 24, 16, 4, 64, 16},
    {"gfx\\interface\\btn_slider_noshadow.bmp", 24, 16, 4, 64, 24},
    // The drop-down's buttons, the slider caps, the save dialog's button and
    // the settings' radio button.
    {"gfx\\interface\\btn_dropdown.bmp", 24, 18, 4, 72, 16},
    {"gfx\\interface\\btn_dropdown_dark.bmp", 24, 18, 4, 72, 16},
    {"gfx\\interface\\mincap.bmp", 24, 0, 1, 0, 0},
    {"gfx\\interface\\maxcap.bmp", 24, 0, 1, 0, 0},
    {"gfx\\interface\\btn_saveload.bmp", 24, 110, 4, 440, 36},
    {"gfx\\settings\\btn_radio.bmp", 24, 16, 4, 64, 16},
    // The production slider: arrows and knob of four frames and the bar. The
    // game spells the minus button both ways; one file serves both.
    {"gfx\\interface\\button area\\btn_minus_Small.bmp", 24, 14, 4, 56, 14},
    {"gfx\\interface\\button area\\btn_minus_small.bmp", 24, 14, 4, 56, 14},
    {"gfx\\interface\\button area\\btn_plus_small.bmp", 24, 14, 4, 56, 14},
    {"gfx\\interface\\button area\\btn_slider.bmp", 24, 10, 4, 40, 18},
    {"gfx\\interface\\sprite_slider.bmp", 24, 0, 1, 0, 0},
    // The game screen's tools: the options menu's background and buttons,
    // the volume sliders' arrows, the hint window's check box and the go-to
    // box's panel.
    {"gfx\\settings\\setupscreen_bg.bmp", 24, 0, 1, 360, 440},
    {"GFX\\interface\\frontend\\btn_frontend_big.bmp", 24, 220, 4, 880, 30},
    // The online lobby's background.
    {"GFX\\interface\\frontend\\bg_dizuzuzoviz.bmp", 24, 0, 1, 1024, 768},
    {"gfx\\interface\\button area\\btn_minus.bmp", 24, 18, 4, 72, 18},
    {"gfx\\interface\\button area\\btn_plus.bmp", 24, 18, 4, 72, 18},
    {"gfx\\interface\\btn_kryssruta_small.bmp", 24, 14, 4, 56, 14},
    {"gfx\\interface\\searchpanel.bmp", 24, 0, 1, 600, 64},
    // The ribbon under the shields of the overview.
    {"gfx\\map\\shields\\shield_flarp_mon.bmp", 24, 0, 1, 56, 20},
    // The game screen: the side frames of the 768-high layout (244 wide),
    // the top bar and its icons, the alert strip, the markers, the history
    // header, the unit-list sprites, the goods strips and the pictures of
    // the window base.
    {"gfx\\interface\\top.bmp", 24, 0, 1, 244, 40},
    {"gfx\\interface\\middle.bmp", 24, 0, 1, 244, 616},
    {"gfx\\interface\\bottom.bmp", 24, 0, 1, 244, 112},
    {"gfx\\interface\\topbar.bmp", 24, 0, 1, 780, 50},
    {"gfx\\interface\\dip.bmp", 24, 0, 1, 0, 0},
    {"gfx\\interface\\leadership_icon.bmp", 24, 0, 1, 0, 0},
    {"gfx\\interface\\manpower_icon.bmp", 24, 0, 1, 0, 0},
    {"gfx\\interface\\cash_icon.bmp", 24, 0, 1, 0, 0},
    {"gfx\\interface\\research_icon.bmp", 24, 0, 1, 0, 0},
    {"gfx\\interface\\prestige_icon.bmp", 24, 0, 1, 0, 0},
    {"gfx\\interface\\strip.bmp", 24, 36, 6, 216, 36},
    {"gfx\\interface\\select_new.bmp", 8, 40, 11, 440, 40},
    {"gfx\\palette\\select_new.bmp", 8, 0, 1, 16, 16},
    {"gfx\\interface\\select_counter.bmp", 8, 48, 14, 672, 48},
    {"gfx\\interface\\header.bmp", 24, 232, 4, 928, 18},
    {"gfx\\interface\\statusbarselect.bmp", 8, 16, 9, 144, 16},
    {"gfx\\interface\\moveorderanim.bmp", 24, 32, 21, 672, 32},
    {"gfx\\interface\\illegalmoveorder.bmp", 24, 32, 10, 320, 32},
    {"gfx\\interface\\loaded_inf.bmp", 24, 0, 1, 0, 0},
    {"gfx\\interface\\small_resources.bmp", 8, 16, 49, 784, 16},
    {"gfx\\interface\\big_resources.bmp", 8, 24, 49, 1176, 24},
    {"gfx\\interface\\eyr\\eyr_small_resources.bmp", 8, 14, 49, 686, 14},
    {"gfx\\palette\\small_resources_palette.bmp", 8, 0, 1, 16, 16},
    {"gfx\\interface\\eyr\\small_trains.bmp", 8, 14, 7, 98, 14},
    {"gfx\\interface\\eyr\\small_forts.bmp", 8, 14, 7, 98, 14},
    // The year-end book: background, arrows, table frame, graph axes, the
    // legend's check box and the budget graphs' palettes.
    {"gfx\\interface\\eyr\\eyr.bmp", 24, 0, 1, 1024, 768},
    {"gfx\\interface\\eyr\\eyr_btn_back.bmp", 24, 40, 4, 160, 28},
    {"gfx\\interface\\eyr\\eyr_btn_forward.bmp", 24, 40, 4, 160, 28},
    {"gfx\\interface\\eyr\\eyr_btn_check_false.bmp", 24, 14, 4, 56, 14},
    {"gfx\\interface\\eyr\\eyr_graph_vline.bmp", 24, 0, 1, 4, 440},
    {"gfx\\interface\\eyr\\eyr_graph_hline.bmp", 24, 0, 1, 880, 4},
    {"gfx\\interface\\eyr\\eyr_tablet_uleft.bmp", 24, 0, 1, 6, 6},
    {"gfx\\interface\\eyr\\eyr_tablet_ucent.bmp", 24, 0, 1, 6, 6},
    {"gfx\\interface\\eyr\\eyr_tablet_uright.bmp", 24, 0, 1, 6, 6},
    {"gfx\\interface\\eyr\\eyr_tablet_lleft.bmp", 24, 0, 1, 6, 6},
    {"gfx\\interface\\eyr\\eyr_tablet_lcenter.bmp", 24, 0, 1, 6, 6},
    {"gfx\\interface\\eyr\\eyr_tablet_lright.bmp", 24, 0, 1, 6, 6},
    {"gfx\\interface\\eyr\\eyr_tablet_mleft.bmp", 24, 0, 1, 6, 6},
    {"gfx\\interface\\eyr\\eyr_tablet_mright.bmp", 24, 0, 1, 6, 6},
    {"gfx\\interface\\eyr\\eyr_tablet_center.bmp", 24, 0, 1, 6, 6},
    {"gfx\\interface\\eyr\\eyr_tablet_linev.bmp", 24, 0, 1, 6, 4},
    {"gfx\\interface\\eyr\\eyr_tablet_lineh.bmp", 24, 0, 1, 4, 6},
    {"gfx\\palette\\income.bmp", 8, 0, 1, 16, 16},
    {"gfx\\palette\\expense.bmp", 8, 0, 1, 16, 16},
    {"gfx\\interface\\plus.bmp", 24, 0, 1, 0, 0},
    {"gfx\\interface\\cash.bmp", 24, 0, 1, 0, 0},
    {"gfx\\interface\\leadership.bmp", 24, 0, 1, 0, 0},
    {"gfx\\interface\\manpower.bmp", 24, 0, 1, 0, 0},
    {"gfx\\interface\\arrow.bmp", 24, 0, 1, 0, 0},
    {"gfx\\interface\\dot_red.bmp", 24, 0, 1, 4, 4},
    {"gfx\\interface\\forward.bmp", 24, 14, 4, 56, 14},
    {"gfx\\interface\\back.bmp", 24, 14, 4, 56, 14},
    {"gfx\\interface\\pops.bmp", 24, 0, 1, 200, 20},
    {"gfx\\interface\\pops_small.bmp", 24, 12, 10, 120, 12},
    {"gfx\\interface\\symbols.bmp", 24, 12, 7, 84, 12},
    {"gfx\\interface\\balk.bmp", 24, 0, 1, 0, 0},
    {"gfx\\interface\\color.bmp", 24, 0, 1, 16, 12},
    {"gfx\\interface\\direction_arrow.bmp", 24, 20, 30, 600, 20},
    {"gfx\\interface\\navy_army.bmp", 24, 16, 2, 32, 16},
    // The province, factory, colonisation and state windows.
    {"gfx\\interface\\topology.bmp", 24, 40, 8, 320, 40},
    {"gfx\\interface\\vegetation.bmp", 24, 40, 6, 240, 40},
    {"gfx\\interface\\liferating.bmp", 24, 60, 15, 900, 20},
    {"gfx\\interface\\harbour_size.bmp", 24, 30, 6, 180, 30},
    {"gfx\\interface\\fortifications.bmp", 24, 40, 7, 280, 40},
    {"gfx\\interface\\train.bmp", 24, 60, 7, 420, 24},
    {"gfx\\interface\\corruption_buildings.bmp", 24, 28, 9, 252, 28},
    {"gfx\\interface\\flagframe_mn.bmp", 24, 80, 2, 160, 100},
    {"gfx\\interface\\factory\\steel_factory.bmp", 24, 56, 4, 224, 44},
    {"gfx\\interface\\factory\\main_factory.bmp", 24, 56, 4, 224, 44},
    {"gfx\\interface\\mission_icon.bmp", 24, 0, 1, 40, 40},
    {"gfx\\interface\\fort_icon.bmp", 24, 0, 1, 40, 40},
    {"gfx\\interface\\coalingstation_icon.bmp", 24, 0, 1, 40, 40},
    {"gfx\\interface\\tradingpost_icon.bmp", 24, 0, 1, 40, 40},
    {"gfx\\interface\\hammer_small.bmp", 24, 0, 1, 18, 18},
    {"gfx\\interface\\btn_kryssruta_halfsize.bmp", 24, 24, 4, 96, 20},
    // The button bar's pictures (four frames; lighted ones one frame).
    {"gfx\\interface\\button area\\btn_zoomin.bmp", 24, 46, 4, 184, 24},
    {"gfx\\interface\\button area\\btn_mode_normal.bmp", 24, 24, 4, 96, 15},
    {"gfx\\interface\\button area\\btn_pause.bmp", 24, 30, 4, 120, 30},
    {"gfx\\interface\\button area\\empty.bmp", 24, 0, 1, 60, 24},
    {"gfx\\interface\\piw\\buildings\\build_army.bmp", 24, 0, 1, 40, 40},
    // The game messages: the log's toggle (four frames), the settings list's
    // background and mode icons, the event popup and the event pictures.
    {"GFX\\interface\\Message_Ena_Disa.bmp", 24, 16, 4, 64, 16},
    {"gfx\\settings\\bg_settings_listbox.bmp", 24, 0, 1, 0, 0},
    {"gfx\\settings\\msg_setting_log.bmp", 24, 0, 1, 0, 0},
    {"gfx\\settings\\msg_setting_box.bmp", 24, 0, 1, 0, 0},
    {"gfx\\settings\\msg_setting_pause.bmp", 24, 0, 1, 0, 0},
    {"gfx\\interface\\bgbox_event.bmp", 24, 0, 1, 360, 330},
    // The request popups: the strip icon, the band of the eleven request
    // families (8-bit, drawn as a frame strip) and its palette.
    {"gfx\\interface\\diplopup.bmp", 24, 0, 1, 0, 0},
    {"gfx\\interface\\dipstrip.bmp", 8, 22, 11, 242, 18},
    {"gfx\\palette\\dipstrip_palette.bmp", 8, 0, 1, 0, 0},
    {"gfx\\interface\\scroll_open.bmp", 24, 0, 1, 360, 330},
    {"gfx\\interface\\box_pagenumber.bmp", 24, 0, 1, 0, 0},
    {"gfx\\interface\\btn_eventpage_right.bmp", 24, 24, 4, 96, 24},
    {"gfx\\interface\\btn_eventpage_left.bmp", 24, 24, 4, 96, 24},
    {"gfx\\interface\\btn_scroll.bmp", 24, 28, 4, 112, 60},
    {"gfx\\interface\\events\\default.bmp", 8, 0, 1, 200, 96},
    {"gfx\\interface\\events\\battle.bmp", 8, 0, 1, 200, 96},
    {"gfx\\palette\\events_picture_palette.bmp", 8, 0, 1, 16, 16},
    // The movement arrows' direction markers: 8 frames of 16, north first.
    {"gfx\\map\\T-MAP_ARROWS.bmp", 8, 16, 8, 128, 16},
    // Unit figures: 8-bit strips of 32-pixel frames (stand 4, walk 8, fire
    // 6) drawn through "unit sprites.bmp"; the generic set and a country's.
    {"gfx\\map\\units\\bmp\\army_stand_n.bmp", 8, 32, 4, 128, 32},
    {"gfx\\map\\units\\bmp\\army_walk_ne.bmp", 8, 32, 8, 256, 32},
    {"gfx\\map\\units\\bmp\\army_walk_ne_eng.bmp", 8, 32, 8, 256, 32},
    {"gfx\\map\\units\\bmp\\clipper_transport_fire_sw.bmp", 8, 32, 6, 192, 32},
    {"gfx\\map\\units\\bmp\\submarine_stand_w.bmp", 8, 32, 4, 128, 32},
    {"gfx\\palette\\unit sprites.bmp", 8, 0, 1, 16, 16},
    // Shields: four frames for every tag, the rebels and spares too.
    {"gfx\\map\\shields\\ENG.bmp", 24, 48, 4, 192, 56},
    {"gfx\\map\\shields\\REB.bmp", 24, 48, 4, 192, 56},
    {"gfx\\map\\shields\\MIN.bmp", 24, 48, 4, 192, 56},
    // Unit counters: the army and fleet images, the simple counter's strip
    // (one frame per unit type), its direction arrows and stack sizes, the
    // flags units fly (25 waving frames) and the retreat flag's palette.
    {"gfx\\army.bmp", 24, 0, 1, 16, 16},
    {"gfx\\navy.bmp", 24, 0, 1, 16, 16},
    {"gfx\\map\\counter_strip.bmp", 8, 20, 25, 500, 14},
    {"gfx\\map\\direction_counter.bmp", 8, 12, 8, 96, 12},
    {"gfx\\map\\counter_size.bmp", 8, 12, 3, 36, 6},
    {"gfx\\map\\flags\\flag_retreat.bmp", 24, 12, 25, 300, 10},
    {"gfx\\map\\flags\\ENG.bmp", 24, 12, 25, 300, 10},
    {"gfx\\map\\flags\\REB.bmp", 24, 12, 25, 300, 10},
    {"gfx\\palette\\flag_palette.bmp", 8, 0, 1, 16, 16},
    {"gfx\\palette\\counter.bmp", 8, 0, 1, 16, 16},
    // The province icons of the map, 8-bit strips with index 0 transparent
    // and 1 the shadow: the harbour by base level and ships, forts by level,
    // corruption by kind, the siege and project animations, the railroad
    // strip, the capitals (one 40-pixel frame per map icon number), the
    // colonial claims, the marked-province circle, the canal overlays drawn
    // through "tile.bmp", and the figure of a construction site.
    {"gfx\\map\\harbour.bmp", 8, 24, 4, 96, 24},
    {"gfx\\palette\\harbour_palette.bmp", 8, 0, 1, 0, 0},
    {"gfx\\interface\\mapforts.bmp", 8, 16, 7, 112, 16},
    {"gfx\\palette\\mapforts_palette.bmp", 8, 0, 1, 0, 0},
    {"gfx\\interface\\map_corruption.bmp", 8, 16, 9, 144, 16},
    {"gfx\\palette\\map_corruption_palette.bmp", 8, 0, 1, 0, 0},
    {"gfx\\interface\\under_siege.bmp", 8, 24, 31, 744, 24},
    {"gfx\\palette\\under_siege_palette.bmp", 8, 0, 1, 0, 0},
    {"gfx\\interface\\build.bmp", 8, 16, 20, 320, 16},
    {"gfx\\palette\\build_palette.bmp", 8, 0, 1, 0, 0},
    {"gfx\\interface\\rail_strip.bmp", 8, 16, 7, 112, 16},
    {"gfx\\palette\\rail_strip_palette.bmp", 8, 0, 1, 0, 0},
    {"gfx\\interface\\cities.bmp", 8, 40, 298, 0, 24},
    {"gfx\\palette\\cities_palette.bmp", 8, 0, 1, 0, 0},
    {"gfx\\interface\\mission_map.bmp", 8, 0, 1, 16, 16},
    {"gfx\\interface\\fort_map.bmp", 8, 0, 1, 16, 16},
    {"gfx\\interface\\coalingstation_map.bmp", 8, 0, 1, 16, 16},
    {"gfx\\interface\\tradingpost_map.bmp", 8, 0, 1, 16, 16},
    {"gfx\\palette\\colonisation_palette.bmp", 8, 0, 1, 0, 0},
    {"gfx\\interface\\map_circle.bmp", 8, 0, 1, 24, 24},
    {"gfx\\palette\\map_circle_palette.bmp", 8, 0, 1, 0, 0},
    {"gfx\\interface\\small_infastructure.bmp", 8, 0, 1, 12, 12},
    {"gfx\\map\\overlay_suez.bmp", 8, 0, 1, 48, 16},
    {"gfx\\map\\overlay_panama.bmp", 8, 0, 1, 16, 48},
    {"gfx\\map\\units\\bmp\\works_stand.bmp", 8, 32, 4, 128, 32},
    {"gfx\\palette\\works palette.bmp", 8, 0, 1, 0, 0},
};

// The file a game path names, each component matched without regard to
// letter case as the game's resolver does (an exact match first).
std::filesystem::path Resolve(const std::filesystem::path& root, const std::string& gamePath) {
    std::filesystem::path at = root;
    size_t start = 0;
    while (start <= gamePath.size()) {
        const size_t end = std::min(gamePath.find('\\', start), gamePath.size());
        const std::string part = gamePath.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        std::filesystem::path next = at / part;
        if (!std::filesystem::exists(next) && std::filesystem::is_directory(at)) {
            std::vector<std::string> names;
            for (const auto& e : std::filesystem::directory_iterator(at)) names.push_back(e.path().filename());
            std::sort(names.begin(), names.end());
            for (const std::string& n : names)
                if (strcasecmp(n.c_str(), part.c_str()) == 0) {
                    next = at / n;
                    break;
                }
        }
        at = next;
    }
    return at;
}

uint32_t Le(const std::string& s, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
    return v;
}

class Pictures : public ::testing::TestWithParam<int> {};

TEST_P(Pictures, ResolveWithTheirDepthAndFrames) {
    const auto world = GetParam() == 0 ? halbrent::test::sampleWorld() : halbrent::test::sampleWorldSmall();
    for (const PictureRow& row : kPictures) {
        SCOPED_TRACE(row.path);
        std::ifstream in(Resolve(world, row.path), std::ios::binary);
        ASSERT_TRUE(in.good());
        const std::string bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(bmp.size(), 54u);
        ASSERT_EQ(bmp.substr(0, 2), "BM");
        const int width = static_cast<int>(Le(bmp, 18, 4));
        const int height = static_cast<int>(static_cast<int32_t>(Le(bmp, 22, 4)));
        const int bits = static_cast<int>(Le(bmp, 28, 2));
        EXPECT_EQ(bits, row.bits);
        EXPECT_EQ(Le(bmp, 30, 4), 0u) << "not compressed";
        const size_t rowBytes = (static_cast<size_t>(width) * bits / 8 + 3) & ~size_t{3};
        EXPECT_GE(bmp.size(), Le(bmp, 10, 4) + rowBytes * static_cast<size_t>(height < 0 ? -height : height));
        if (row.width) {
            EXPECT_EQ(width, row.width);
        }
        if (row.height) {
            EXPECT_EQ(height, row.height);
        }
        if (row.frameWidth) {
            EXPECT_EQ(width % row.frameWidth, 0);
            EXPECT_GE(width / row.frameWidth, row.frames);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, Pictures, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Full" : "Small"; });

} // namespace
