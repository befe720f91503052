/* zk-pointer-tap WIDTH HEIGHT: a virtual pointer (wlr-virtual-pointer) on a WIDTH x HEIGHT output layout
 * for the on-screen keyboard's end-to-end test. The new pointer gives the seat a pointer, which clients
 * bind only when they hear of it: so the tool prints "ready" once the pointer exists, then reads commands
 * from standard input, printing "done" after each once the compositor has it all:
 *   click X Y                   press and release the left button at (X, Y)
 *   hold X Y MILLISECONDS DX DY press at (X, Y), keep it down that long, slide by (DX, DY), release */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

struct globals {
    struct wl_seat* seat;
    struct zwlr_virtual_pointer_manager_v1* manager;
};

static void handle_global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                          uint32_t version) {
    (void)version;
    struct globals* g = data;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !g->seat)
        g->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g->manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
}

static void handle_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static void pause_for(long milliseconds) {
    struct timespec t = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0) {
    }
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: zk-pointer-tap WIDTH HEIGHT\n");
        return 2;
    }
    uint32_t width = (uint32_t)strtoul(argv[1], NULL, 10), height = (uint32_t)strtoul(argv[2], NULL, 10);
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "zk-pointer-tap: no Wayland compositor\n");
        return 1;
    }
    struct globals g = {0};
    static const struct wl_registry_listener listener = {handle_global, handle_global_remove};
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &g);
    wl_display_roundtrip(display);
    if (!g.seat || !g.manager) {
        fprintf(stderr, "zk-pointer-tap: the compositor has no virtual pointers\n");
        return 1;
    }
    struct zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.manager, g.seat);
    wl_display_roundtrip(display);
    printf("ready\n");
    fflush(stdout);
    char line[128];
    uint32_t time = 0;
    while (fgets(line, sizeof line, stdin)) {
        unsigned x = 0, y = 0;
        long hold = 0;
        int dx = 0, dy = 0;
        if (sscanf(line, "click %u %u", &x, &y) == 2) {
            hold = 0;
        } else if (sscanf(line, "hold %u %u %ld %d %d", &x, &y, &hold, &dx, &dy) != 5) {
            fprintf(stderr, "zk-pointer-tap: unknown command %s", line);
            return 2;
        }
        zwlr_virtual_pointer_v1_motion_absolute(pointer, time++, x, y, width, height);
        zwlr_virtual_pointer_v1_frame(pointer);
        zwlr_virtual_pointer_v1_button(pointer, time++, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        zwlr_virtual_pointer_v1_frame(pointer);
        if (hold > 0) {
            wl_display_roundtrip(display);
            pause_for(hold);
            zwlr_virtual_pointer_v1_motion_absolute(pointer, time++, (uint32_t)((int)x + dx),
                                                    (uint32_t)((int)y + dy), width, height);
            zwlr_virtual_pointer_v1_frame(pointer);
        }
        zwlr_virtual_pointer_v1_button(pointer, time++, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
        wl_display_roundtrip(display);
        printf("done\n");
        fflush(stdout);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
