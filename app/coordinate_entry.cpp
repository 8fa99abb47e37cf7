#include "app/coordinate_entry.h"

#include <cstdio>
#include <cstring>

#include "app/input.h"
#include "app/messages.h"
#include "app/net_document.h"
#include "app/shell.h"
#include "scene/model.h"
#include "scene/net_line_reader.h"
#include "scene/net_line_writer.h"
#include "scene/point_selection.h"
#include "scene/undo_history.h"

namespace {

constexpr int32_t kMaxTyped = 120;

struct CoordinateEntry {
    bool open;       // the line entry is taking characters
    bool asked;      // a dialog was asked, or the line entry opened: an answer places
    bool offset;     // the numbers are an offset for several chosen points
    int32_t point;   // the point placed when not an offset
    int32_t length;
    char typed[kMaxTyped + 1];
    char shown[kMaxTyped + 32];
};

CoordinateEntry entry;
CoordinateQuestion question;
UndoChange changes[kMaxModelPoints];

void notify(const char* text) {
    const Shell* shell = activeShell();
    if (shell && shell->reportNotice) shell->reportNotice(text);
}

const char* prompt() { return entry.offset ? "+dx dy dz" : "x y z"; }

void shortest(float value, char* text, size_t capacity) {
    char line[64];
    NetTextWriter out{line, sizeof line, 0};
    appendNetPoint(&out, ControlPoint{value, 0.0f, 0.0f}, " ");
    const char* end = std::strchr(line, ' ');
    std::snprintf(text, capacity, "%.*s", static_cast<int>(end ? end - line : 0), line);
}

// The values of a typed line, split at spaces, tabs and commas: false unless exactly three.
bool splitValues(const char* line, char values[3][kMaxTyped + 1]) {
    int32_t count = 0;
    const char* c = line;
    for (;;) {
        while (*c == ' ' || *c == '\t' || *c == ',') ++c;
        if (*c == '\0') break;
        const char* start = c;
        while (*c != '\0' && *c != ' ' && *c != '\t' && *c != ',') ++c;
        if (count == 3) return false;
        std::snprintf(values[count], kMaxTyped + 1, "%.*s", static_cast<int>(c - start), start);
        ++count;
    }
    return count == 3;
}

// Reads three values, or says why not.
bool readThree(const char* const texts[3], float numbers[3]) {
    static const char* const kAxes[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        const FloatRead outcome = readFloatValue(texts[i], &numbers[i]);
        if (outcome == FloatRead::kRead) continue;
        char text[sizeof(CoordinateEntry::typed) + 160];
        std::snprintf(text, sizeof text, "nothing placed: %s%s = \"%s\" %s", entry.offset ? "d" : "", kAxes[i], texts[i],
                      floatReadProblem(outcome));
        notify(text);
        return false;
    }
    return true;
}

bool place(const float numbers[3]) {
    const int32_t* points = &entry.point;
    int32_t count = 1;
    if (entry.offset) {
        points = pointSelection.points;
        count = pointSelection.count;
    }
    for (int32_t i = 0; i < count; ++i) {
        const ControlPoint before = model.points[points[i]];
        ControlPoint after{numbers[0], numbers[1], numbers[2]};
        if (entry.offset) {
            after = ControlPoint{static_cast<float>(static_cast<double>(before.x) + numbers[0]),
                                 static_cast<float>(static_cast<double>(before.y) + numbers[1]),
                                 static_cast<float>(static_cast<double>(before.z) + numbers[2])};
        }
        if (!isFinitePoint(after)) {
            notify("nothing placed: a point would leave the range of numbers a net file holds");
            return false;
        }
        changes[i] = UndoChange{points[i], before, after};
    }
    int32_t moved = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (std::memcmp(&changes[i].before, &changes[i].after, sizeof(ControlPoint)) == 0) continue;
        model.points[changes[i].point] = changes[i].after;
        changes[moved++] = changes[i];
    }
    if (!entry.offset) notePlaced(entry.point);
    if (moved == 0) return true;
    recordStep(changes, moved);
    noteModelChanged();
    noteNetChanged();
    return true;
}

bool answer(const char* const texts[3]) {
    if (!entry.asked) return false;
    entry.asked = false;
    entry.open = false;
    // The points asked for may be gone with the model they belonged to.
    if (!entry.offset && entry.point >= model.pointCount) return false;
    float numbers[3];
    return readThree(texts, numbers) && place(numbers);
}

}  // namespace

void openCoordinateEntry() {
    if (interaction.selected != kNoSelection || entry.open) return;
    entry = CoordinateEntry{};
    entry.offset = pointSelection.count >= 2;
    entry.point = pointSelection.count == 1 ? pointSelection.points[0] : lastPlaced();
    if (!entry.offset && entry.point == kNoSelection) {
        notify("no point to place: choose one (Shift + click) or drop one first");
        return;
    }
    entry.asked = true;
    const Shell* shell = activeShell();
    if (shell && shell->askCoordinates) {
        question = CoordinateQuestion{prompt(), {}, entry.offset};
        const ControlPoint p = entry.offset ? ControlPoint{0.0f, 0.0f, 0.0f} : model.points[entry.point];
        shortest(p.x, question.values[0], sizeof question.values[0]);
        shortest(p.y, question.values[1], sizeof question.values[1]);
        shortest(p.z, question.values[2], sizeof question.values[2]);
        shell->askCoordinates(question);
        return;
    }
    entry.open = true;
}

bool coordinateEntryOpen() { return entry.open; }

void coordinateEntryKey(uint32_t key) {
    if (key == kVkEscape) {
        entry = CoordinateEntry{};
    } else if (key == kVkBack) {
        if (entry.length > 0) entry.typed[--entry.length] = '\0';
    } else if (key == kVkReturn) {
        static char values[3][kMaxTyped + 1];
        if (!splitValues(entry.typed, values)) {
            entry = CoordinateEntry{};
            notify("nothing placed: type three numbers, x y z (an offset dx dy dz for several points)");
            return;
        }
        const char* const texts[3] = {values[0], values[1], values[2]};
        answer(texts);
        entry = CoordinateEntry{};
    }
}

void coordinateEntryCharacter(uint32_t character) {
    if (!entry.open || character < 0x20 || character > 0x7E || entry.length == kMaxTyped) return;
    entry.typed[entry.length++] = static_cast<char>(character);
    entry.typed[entry.length] = '\0';
}

const char* coordinateEntryText() {
    if (!entry.open) return "";
    std::snprintf(entry.shown, sizeof entry.shown, "%s: %s_", prompt(), entry.typed);
    return entry.shown;
}

bool takeTypedCoordinates(const char* x, const char* y, const char* z) {
    const char* const texts[3] = {x, y, z};
    return answer(texts);
}

void resetCoordinateEntry() { entry = CoordinateEntry{}; }
