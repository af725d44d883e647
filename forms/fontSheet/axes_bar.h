#pragma once
// A variable font's design space on the font sheet: a slider for each axis,
// between its minimum and maximum, with the value it stands at, and the font's
// named instances to jump to. It says which face the sheet's ladder is drawn
// in: the family's own face or a named instance while the sliders stand where
// one of them is, else the face at the sliders' coordinates.
#include "platform/family_faces.h"
#include "platform/font_file.h"

#include <QWidget>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QSlider;

class AxesBar : public QWidget {
    Q_OBJECT
public:
    // `own` is the family's face (its index may name an instance); `names`
    // holds a name for each of the variations' instances.
    AxesBar(glyphane::platform::FontFile own, glyphane::platform::FontVariations variations,
            const std::vector<QString>& names, QWidget* parent = nullptr);

    // The face the sliders and the instance choice stand for.
    const glyphane::platform::FontFile& drawn() const { return drawn_; }
    // The design coordinate of each axis, where the sliders stand.
    const std::vector<double>& coordinates() const { return coordinates_; }
    // What the printed sheet's header says of them: none at the family's own
    // face or an instance.
    std::string headerText() const;

    // A slider's steps: whole design units for an axis a hundred or more
    // units long, else a hundredth of its range.
    static int stepsOf(const glyphane::platform::FontAxis& axis);
    static double valueAt(const glyphane::platform::FontAxis& axis, int position);
    static int positionOf(const glyphane::platform::FontAxis& axis, double value);

    // Axes past this many keep their defaults: a hostile font may have thousands.
    static constexpr std::size_t MostAxesShown = 32;

Q_SIGNALS:
    void drawnChanged();

private:
    void AxisSldChange(std::size_t axis, int position);
    void InstanceCbxChange(int index);
    void showCoordinates();
    void choose(glyphane::platform::FontFile file);

    glyphane::platform::FontFile own_;
    glyphane::platform::FontVariations variations_;
    std::vector<double> ownCoordinates_;
    std::vector<double> coordinates_;
    glyphane::platform::FontFile drawn_;
    std::vector<QSlider*> sliders_;
    std::vector<QLabel*> values_;
    QComboBox* InstanceCbx = nullptr;
};
