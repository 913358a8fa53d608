#pragma once

#include <QColor>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace platform {

// A named list of named colours, read from a GIMP palette file (.gpl).
class ColorList {
public:
    using Entry = std::pair<QString, QColor>;

    ColorList(QString name, std::vector<Entry> colors)
        : name_(std::move(name)), colors_(std::move(colors)) {}

    // The colours of a GIMP palette file; nothing when the file cannot be read or is not a GIMP
    // palette ("GIMP Palette" on the first line, then colour lines of three values from 0 to 255
    // and an optional name; "Name:", "Columns:" and "#" comment lines are skipped).
    static std::optional<std::vector<Entry>> readGimpPalette(const QString& path);

    const QString& name() const { return name_; }
    const std::vector<Entry>& colors() const { return colors_; }

private:
    QString name_;
    std::vector<Entry> colors_;
};

// The colour panel the application's colour dialogs share. Its attached lists are offered in
// every colour dialog: their colours fill the dialog's custom colours, in order, as far as there
// is room.
class ColorPanel {
public:
    static ColorPanel& shared();
    void attachColorList(const ColorList& list);
    const std::vector<ColorList>& colorLists() const { return lists_; }

private:
    ColorPanel() = default;
    std::vector<ColorList> lists_;
};

} // namespace platform
