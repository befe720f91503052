/* zk-text-app [--digits]: a one-field GTK 3 app for the on-screen keyboard's end-to-end test. It prints a
 * line on standard output when its field gets keyboard focus ("focus") and after every change of the
 * field's text ("text" and the text's code points in hex, so that the test compares them exactly). With
 * --digits the field asks for digits only (its input purpose); without, it asks for capitals at the start
 * of sentences (its input hints). */

#include <stdio.h>
#include <string.h>

#include <gtk/gtk.h>

static void print_text(GtkEditable* editable, gpointer data) {
    (void)data;
    const char* text = gtk_entry_get_text(GTK_ENTRY(editable));
    printf("text");
    for (const char* p = text; *p; p = g_utf8_next_char(p))
        printf(" %04X", (unsigned)g_utf8_get_char(p));
    printf("\n");
    fflush(stdout);
}

static gboolean print_focus(GtkWidget* widget, GdkEvent* event, gpointer data) {
    (void)widget;
    (void)event;
    (void)data;
    printf("focus\n");
    fflush(stdout);
    return FALSE;
}

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "zk-text-app");
    gtk_window_set_default_size(GTK_WINDOW(window), 390, 400);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_container_set_border_width(GTK_CONTAINER(box), 16);
    GtkWidget* label = gtk_label_new("Zerapi");
    GtkWidget* entry = gtk_entry_new();
    if (argc > 1 && strcmp(argv[1], "--digits") == 0)
        gtk_entry_set_input_purpose(GTK_ENTRY(entry), GTK_INPUT_PURPOSE_DIGITS);
    else
        gtk_entry_set_input_hints(GTK_ENTRY(entry), GTK_INPUT_HINT_UPPERCASE_SENTENCES);
    gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    g_signal_connect(entry, "changed", G_CALLBACK(print_text), NULL);
    g_signal_connect(entry, "focus-in-event", G_CALLBACK(print_focus), NULL);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_widget_show_all(window);
    gtk_widget_grab_focus(entry);
    gtk_main();
    return 0;
}
