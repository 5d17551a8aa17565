/*
 * Keeps the send button's visibility; calls for other controls change nothing.
 */
#include "tools/headless_player_view.h"

void HeadlessPlayerView::set_visible(PlayerControl control, bool visible) {
    if (control == PlayerControl::BitBtn2) send_visible_ = visible;
}
