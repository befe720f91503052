/*
 * Sets and measures text with Pango. configure applies the base font, the per-run fonts and
 * colours, the wrapping width, the line limit with ellipsis and the alignment to a PangoLayout.
 * measure builds that layout on one shared measuring context and caches the rounded-up logical
 * size under a key made from the text and the style fields that affect size. makeLayout builds the
 * same layout on a fresh context for drawing, with the same font options, so measured and drawn
 * text agree.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

#include <pango/pangocairo.h>

namespace ui {

void TextLayout::FontDescriptionDeleter::operator()(PangoFontDescription* d) const {
    pango_font_description_free(d);
}

void TextLayout::ObjectDeleter::operator()(void* o) const {
    g_object_unref(o);
}

namespace {

// When the cache holds this many entries it is emptied whole before the next insert, so it never
// grows past this count.
constexpr std::size_t maximumCacheEntries = 4096;

PangoWeight pangoWeight(FontWeight weight) {
    switch (weight) {
    case FontWeight::Regular:
        return PANGO_WEIGHT_NORMAL;
    case FontWeight::Medium:
        return PANGO_WEIGHT_MEDIUM;
    case FontWeight::Semibold:
        return PANGO_WEIGHT_SEMIBOLD;
    case FontWeight::Bold:
        return PANGO_WEIGHT_BOLD;
    }
    return PANGO_WEIGHT_NORMAL;
}

void applyFontOptions(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    // Unhinted metrics and unrounded glyph positions keep advances fractional and independent of
    // the device scale.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
}

PangoContext* measurementContext() {
    // Created on first use and kept for the life of the process.
    static PangoContext* context = [] {
        PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
        applyFontOptions(c);
        return c;
    }();
    return context;
}

guint16 channel(double v) {
    // Clamps to 0..1 and scales to Pango's 16-bit channels: 0.5 gives lround(32767.5) = 32768.
    return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0));
}

void configure(PangoLayout* layout, const AttributedString& text, const TextLayout::Style& style,
               const TraitCollection& traits) {
    auto description = TextLayout::fontDescription(style.font);
    pango_layout_set_font_description(layout, description.get());
    pango_layout_set_text(layout, text.string().c_str(), static_cast<int>(text.string().size()));

    PangoAttrList* list = pango_attr_list_new();
    // Byte offset of the current run in the UTF-8 string, because Pango attribute indices are byte
    // indices. The runs are taken to follow one another from the start of the string.
    std::size_t start = 0;
    for (const auto& run : text.runs()) {
        auto end = static_cast<guint>(start + run.text.size());
        if (run.attributes.font) {
            auto runFont = TextLayout::fontDescription(*run.attributes.font);
            PangoAttribute* a = pango_attr_font_desc_new(runFont.get());
            a->start_index = static_cast<guint>(start);
            a->end_index = end;
            pango_attr_list_insert(list, a);
        }
        if (run.attributes.foregroundColor) {
            // Colours resolve against traits here, so dynamic colours are fixed when the layout is
            // built.
            Color c = run.attributes.foregroundColor->resolvedColor(traits);
            PangoAttribute* a =
                pango_attr_foreground_new(channel(c.red()), channel(c.green()), channel(c.blue()));
            a->start_index = static_cast<guint>(start);
            a->end_index = end;
            pango_attr_list_insert(list, a);
            PangoAttribute* alpha = pango_attr_foreground_alpha_new(channel(c.alpha()));
            alpha->start_index = static_cast<guint>(start);
            alpha->end_index = end;
            pango_attr_list_insert(list, alpha);
        }
        start += run.text.size();
    }
    // The layout takes its own reference to the list, so releasing ours next leaves the attributes
    // in place.
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);

    if (std::isfinite(style.width)) {
        // Width is given in Pango units: 100.5 points gives 100.5 × 1024 = 102912, and a negative
        // width is clamped to 0. An infinite width sets -1, which means no wrapping.
        pango_layout_set_width(layout, static_cast<int>(std::max(0.0, style.width) * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    } else {
        pango_layout_set_width(layout, -1);
    }
    if (style.numberOfLines > 0) {
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        // A negative height limits each paragraph to that many lines; with ellipsizing on, the
        // last line shown ends in an ellipsis.
        pango_layout_set_height(layout, -style.numberOfLines);
    }
    switch (style.alignment) {
    case TextAlignment::Center:
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        break;
    case TextAlignment::Right:
        pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
        break;
    case TextAlignment::Justified:
        // Justified text with left alignment: full lines are stretched and the last line sits
        // flush left.
        pango_layout_set_justify(layout, TRUE);
        pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
        break;
    default:
        pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
        break;
    }
}

std::unordered_map<std::string, Size>& cache() {
    static std::unordered_map<std::string, Size> entries;
    return entries;
}

void appendFontKey(std::string& key, const Font& font) {
    char buffer[48];
    // Point size to three decimals, then the weight's enumerator value.
    std::snprintf(buffer, sizeof buffer, "%.3f/%d|", font.pointSize(), static_cast<int>(font.weight()));
    key += buffer;
}

std::string cacheKey(const AttributedString& text, const TextLayout::Style& style) {
    std::string key;
    key.reserve(text.string().size() + 48);
    appendFontKey(key, style.font);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d|%.3f|%d|", style.numberOfLines,
                  std::isfinite(style.width) ? style.width : -1.0, static_cast<int>(style.alignment));
    key += buffer;
    // Each run adds its font (or "-|" for the default), its byte length and its text. The length
    // keeps run boundaries apart, so "ab"+"c" and "a"+"bc" give different keys.
    for (const auto& run : text.runs()) {
        if (run.attributes.font)
            appendFontKey(key, *run.attributes.font);
        else
            key += "-|";
        key += std::to_string(run.text.size());
        key += ':';
        key += run.text;
    }
    return key;
}

} // namespace

TextLayout::FontDescriptionPtr TextLayout::fontDescription(const Font& font) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, fontFamily);
    pango_font_description_set_weight(d, pangoWeight(font.weight()));
    // Absolute size in Pango units, independent of the context's resolution: 17 points becomes 17
    // × 1024 = 17408.
    pango_font_description_set_absolute_size(d, font.pointSize() * PANGO_SCALE);
    return FontDescriptionPtr(d);
}

Size TextLayout::measure(std::string_view text, const Style& style) {
    // Goes through the attributed overload, so both overloads share one cache.
    return measure(AttributedString(std::string(text)), style);
}

Size TextLayout::measure(const AttributedString& text, const Style& style) {
    std::string key = cacheKey(text, style);
    auto& entries = cache();
    if (auto it = entries.find(key); it != entries.end())
        return it->second;

    LayoutPtr layout(pango_layout_new(measurementContext()));
    // Default traits: only the colours depend on them, and colours do not change the extents.
    configure(layout.get(), text, style, TraitCollection{});
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    // Converts Pango units to points, rounded up: a width of 10300 units is 10.06 points and
    // becomes 11.
    Size size{std::ceil(static_cast<double>(logical.width) / PANGO_SCALE),
              std::ceil(static_cast<double>(logical.height) / PANGO_SCALE)};
    // Empty text reports zero width but keeps the height Pango reports.
    if (text.empty())
        size.width = 0;
    if (entries.size() >= maximumCacheEntries)
        entries.clear();
    entries.emplace(std::move(key), size);
    return size;
}

TextLayout::LayoutPtr TextLayout::makeLayout(cairo_t* /*cr*/, const AttributedString& text,
                                             const Style& style, const TraitCollection& traits) {
    // A context in points, as for measuring, not one that follows cr's scale: Pango sizes an empty line
    // from the context's device units, so under a scaled cairo context blank lines came out a fraction
    // of a line high. Cairo still draws the glyphs at the device's resolution.
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    applyFontOptions(context);
    LayoutPtr layout(pango_layout_new(context));
    // pango_layout_new took its own reference, so the layout keeps the context alive from here on.
    g_object_unref(context);
    configure(layout.get(), text, style, traits);
    return layout;
}

void TextLayout::clearCache() {
    // Drops every cached measurement; later calls to measure lay the text out again.
    cache().clear();
}

std::size_t TextLayout::cacheSize() {
    return cache().size();
}

} // namespace ui

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps its configuration and caches for the life of the process (Pango never releases
// the default font map), which LeakSanitizer would report from every program that measures text.
extern "C" const char* __lsan_default_suppressions() {
    // Tells LeakSanitizer to ignore leaks whose stack passes through libfontconfig.
    return "leak:libfontconfig\n";
}
#endif
