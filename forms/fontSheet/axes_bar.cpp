/*
 * Turns a variable font's axes into sliders and a list of named instances, and settles which face
 * they stand for. A moved slider updates one coordinate, then the whole set is compared with the
 * own face and the instances; a picked instance works the other way and moves the sliders. Both
 * paths end in choose, which signals only when the face really changes. Each path blocks the
 * signals of the control it sets, so the two never call each other. The static functions convert
 * between slider positions and design values.
 */
#include "axes_bar.h"

#include "platform/text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

using glyphane::platform::FontAxis;
using glyphane::platform::FontFile;
using glyphane::platform::toQString;
using glyphane::platform::toStdString;

namespace {

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// Two sets of coordinates are one when FreeType takes them alike (16.16 fixed
// point), so that a slider standing on an instance's value finds the instance.
bool sameCoordinates(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](double x, double y) {
               return std::lround(x * 65536.0) == std::lround(y * 65536.0);
           });
}

} // namespace

int AxesBar::stepsOf(const FontAxis& axis)
{
    const double range = axis.maximum - axis.minimum;
    // Written as a negation so that a NaN range also gives 0 steps, which leaves the slider
    // disabled.
    if (!(range > 0) || !std::isfinite(range))
        return 0;
    constexpr int MostSteps = 10000;
    // An axis from 300 to 700 gets 400 steps of one unit, one from 0 to 1 gets 100 steps of 0.01,
    // and a range of 50000 is held to 10000 steps of 5 units.
    return range >= 100 ? static_cast<int>(std::min<double>(std::lround(range), MostSteps)) : 100;
}

double AxesBar::valueAt(const FontAxis& axis, int position)
{
    const int steps = stepsOf(axis);
    if (steps == 0)
        return axis.standard;
    // The last step returns the maximum itself, free of rounding in the division below.
    if (position >= steps)
        return axis.maximum;
    return axis.minimum + (axis.maximum - axis.minimum) * std::max(0, position) / steps;
}

int AxesBar::positionOf(const FontAxis& axis, double value)
{
    const int steps = stepsOf(axis);
    if (steps == 0 || !std::isfinite(value))
        return 0;
    // For an axis from 300 to 700, the value 400 is a share of 0.25, so position 100 of 400.
    // Values outside the range are clamped to an end.
    const double share = (value - axis.minimum) / (axis.maximum - axis.minimum);
    return static_cast<int>(std::clamp<double>(std::lround(share * steps), 0, steps));
}

AxesBar::AxesBar(FontFile own, glyphane::platform::FontVariations variations, const std::vector<QString>& names,
                 QWidget* parent)
    : QWidget(parent), own_(std::move(own)), variations_(std::move(variations)), drawn_(own_)
{
    setObjectName("AxesBar");
    const auto& axes = variations_.axes;
    for (const FontAxis& axis : axes)
        ownCoordinates_.push_back(axis.standard);
    // A family drawn in one of its named instances starts there.
    const auto instance = static_cast<std::size_t>(static_cast<unsigned>(own_.faceIndex) >> 16);
    // The high 16 bits of the face index count instances from 1, so 0x20000 means instances[1]. An
    // instance with a different number of coordinates is passed over, which keeps one coordinate
    // per axis.
    if (instance > 0 && instance <= variations_.instances.size()
        && variations_.instances[instance - 1].coordinates.size() == axes.size())
        ownCoordinates_ = variations_.instances[instance - 1].coordinates;
    coordinates_ = ownCoordinates_;

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    const std::size_t shown = std::min(axes.size(), MostAxesShown);
    for (std::size_t a = 0; a < shown; ++a) {
        const FontAxis& axis = axes[a];
        const int row = static_cast<int>(a);
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(toQString("AxisSld_" + axis.tag));
        const int steps = stepsOf(axis);
        slider->setRange(0, steps);
        slider->setPageStep(std::max(1, steps / 10));
        // Set before the signal is connected, so building the bar does not count as a move.
        slider->setValue(positionOf(axis, coordinates_[a]));
        slider->setEnabled(steps > 0);
        slider->setMinimumWidth(160);
        auto* value = new QLabel;
        value->setObjectName(toQString("AxisValueLbl_" + axis.tag));
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("00000.00")));
        auto* minimum = new QLabel(number(axis.minimum));
        minimum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // "Weight (wght) 400   300 ---o--- 700": the value beside the name,
        // the range at the slider's ends.
        grid->addWidget(new QLabel(QStringLiteral("%1 (%2)").arg(toQString(axis.name), toQString(axis.tag))), row, 0);
        grid->addWidget(value, row, 1);
        grid->addWidget(minimum, row, 2);
        grid->addWidget(slider, row, 3);
        grid->addWidget(new QLabel(number(axis.maximum)), row, 4);
        connect(slider, &QSlider::valueChanged, this, [this, a](int position) { AxisSldChange(a, position); });
        sliders_.push_back(slider);
        values_.push_back(value);
    }
    grid->setColumnStretch(3, 1);

    auto* instanceLabel = new QLabel(QStringLiteral("名前付きインスタンス(&I):"));
    InstanceCbx = new QComboBox;
    InstanceCbx->setObjectName("InstanceCbx");
    instanceLabel->setBuddy(InstanceCbx);
    InstanceCbx->addItem(QStringLiteral("既定"));
    for (std::size_t n = 0; n < variations_.instances.size(); ++n)
        InstanceCbx->addItem(n < names.size() ? names[n] : QStringLiteral("インスタンス %1").arg(n + 1));
    // Connected after the items are added, since the first item added becomes current and would
    // signal a choice.
    connect(InstanceCbx, &QComboBox::currentIndexChanged, this, &AxesBar::InstanceCbxChange);
    grid->setColumnMinimumWidth(5, 12);
    grid->addWidget(instanceLabel, 0, 6);
    grid->addWidget(InstanceCbx, 0, 7);
    showCoordinates();
}

void AxesBar::showCoordinates()
{
    for (std::size_t a = 0; a < values_.size(); ++a)
        values_[a]->setText(number(coordinates_[a]));
}

void AxesBar::choose(FontFile file)
{
    if (file.path == drawn_.path && file.faceIndex == drawn_.faceIndex && file.coordinates == drawn_.coordinates)
        return;
    drawn_ = std::move(file);
    Q_EMIT drawnChanged();
}

// Where the sliders stand on the family's own face or a named instance, that
// face is drawn and the choice shows it; elsewhere no instance is chosen.
void AxesBar::AxisSldChange(std::size_t axis, int position)
{
    coordinates_[axis] = valueAt(variations_.axes[axis], position);
    showCoordinates();
    int chosen = -1;
    // The low 16 bits keep the face within its file and drop the instance number, because the
    // coordinates now say where the face stands.
    FontFile file{own_.path, own_.faceIndex & 0xFFFF, coordinates_};
    // The own face is tried first, so it wins over an instance at the same coordinates.
    if (sameCoordinates(coordinates_, ownCoordinates_)) {
        chosen = 0;
        file = own_;
    } else {
        for (std::size_t n = 0; n < variations_.instances.size(); ++n)
            if (sameCoordinates(coordinates_, variations_.instances[n].coordinates)) {
                chosen = static_cast<int>(n + 1);
                file = {own_.path, variations_.instances[n].faceIndex};
                break;
            }
    }
    {
        // Without the blocker, the new index would run InstanceCbxChange and move the sliders
        // under the user's hand.
        const QSignalBlocker quiet(InstanceCbx);
        InstanceCbx->setCurrentIndex(chosen);
    }
    choose(std::move(file));
}

// A named instance picked: the sliders go to its coordinates.
void AxesBar::InstanceCbxChange(int index)
{
    // An index of -1 means that no instance is chosen, so the coordinates stay as they are.
    if (index < 0)
        return;
    const auto n = static_cast<std::size_t>(index);
    const bool instance = n > 0 && n <= variations_.instances.size();
    const std::vector<double>& coordinates = instance ? variations_.instances[n - 1].coordinates : ownCoordinates_;
    if (coordinates.size() == coordinates_.size())
        coordinates_ = coordinates;
    for (std::size_t a = 0; a < sliders_.size(); ++a) {
        const QSignalBlocker quiet(sliders_[a]);
        // The slider takes the nearest step while coordinates_ keeps the exact value, so the label
        // can show a value between two steps.
        sliders_[a]->setValue(positionOf(variations_.axes[a], coordinates_[a]));
    }
    showCoordinates();
    choose(instance ? FontFile{own_.path, variations_.instances[n - 1].faceIndex} : own_);
}

std::string AxesBar::headerText() const
{
    // Faces that stand for an instance carry no coordinates, so only a free slider position gives
    // text, such as "軸 wght=450 wdth=90".
    if (drawn_.coordinates.empty())
        return {};
    std::string text = "軸";
    for (std::size_t a = 0; a < drawn_.coordinates.size() && a < MostAxesShown; ++a)
        text += " " + variations_.axes[a].tag + "=" + toStdString(number(drawn_.coordinates[a]));
    return text;
}
