/*
 * Stores layout presets as one JSON array and treats the preset id as the key. Saving and deleting
 * by id load the full list, change it in memory and write it all back, so a preset that fails to
 * parse stops them before the write.
 */
#include "tavlo/window_layout_store.h"

#include <algorithm>

namespace tavlo {

QList<WindowLayoutPreset> JSONWindowLayoutStore::list() const {
    const auto array = m_file.read();
    // No array from the file means no presets yet, not an error.
    return array ? json::readArray<WindowLayoutPreset>(*array, {}) : QList<WindowLayoutPreset>{};
}

std::optional<WindowLayoutPreset> JSONWindowLayoutStore::load(const QUuid &id) const {
    for (const auto &preset : list()) {
        if (preset.id == id) {
            return preset;
        }
    }
    return std::nullopt;
}

void JSONWindowLayoutStore::save(const WindowLayoutPreset &preset) {
    QList<WindowLayoutPreset> presets = list();
    const auto it = std::find_if(presets.begin(), presets.end(),
                                 [&preset](const WindowLayoutPreset &stored) { return stored.id == preset.id; });
    // A known id is replaced in place and keeps its position in the list, while a new one goes to
    // the end.
    if (it != presets.end()) {
        *it = preset;
    } else {
        presets.append(preset);
    }
    write(presets);
}

void JSONWindowLayoutStore::deleteById(const QUuid &id) {
    QList<WindowLayoutPreset> presets = list();
    presets.removeIf([&id](const WindowLayoutPreset &preset) { return preset.id == id; });
    // Written back even when no preset had the id, so deleting an unknown id leaves the same
    // presets.
    write(presets);
}

void JSONWindowLayoutStore::deleteAll() {
    write({});
}

void JSONWindowLayoutStore::write(const QList<WindowLayoutPreset> &presets) const {
    m_file.write(json::array(presets, [](const WindowLayoutPreset &preset) { return preset.toJson(); }));
}

} // namespace tavlo
