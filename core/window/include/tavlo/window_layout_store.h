#pragma once

#include "tavlo/json_array_file.h"
#include "tavlo/window_layout.h"

namespace tavlo {

// Storage of layout presets. Every operation may throw (file and JSON errors, passed on unchanged).
class WindowLayoutStore {
public:
    virtual ~WindowLayoutStore() = default;
    // In file order; presets sharing an id all stay.
    virtual QList<WindowLayoutPreset> list() const = 0;
    // The first preset with the id.
    virtual std::optional<WindowLayoutPreset> load(const QUuid &id) const = 0;
    // Replaces the first preset with the same id in place, or appends.
    virtual void save(const WindowLayoutPreset &preset) = 0;
    // Removes every preset with the id; writes even when nothing was removed.
    virtual void deleteById(const QUuid &id) = 0;
    // Writes an empty list without reading.
    virtual void deleteAll() = 0;
};

// Presets in one JSON file that the owner names. A file that no longer decodes makes every operation but
// deleteAll() fail, before anything is written.
class JSONWindowLayoutStore final : public WindowLayoutStore {
public:
    explicit JSONWindowLayoutStore(QString path) : m_file(std::move(path)) {}

    const QString &path() const { return m_file.path(); }

    QList<WindowLayoutPreset> list() const override;
    std::optional<WindowLayoutPreset> load(const QUuid &id) const override;
    void save(const WindowLayoutPreset &preset) override;
    void deleteById(const QUuid &id) override;
    void deleteAll() override;

private:
    void write(const QList<WindowLayoutPreset> &presets) const;

    JsonArrayFile m_file;
};

} // namespace tavlo
