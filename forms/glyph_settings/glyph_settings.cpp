/*
 * Builds a modeless tool window of feature check boxes and a line for typed tags, and turns their
 * state into one list of features. A toggled box emits featuresChanged directly, while typed text
 * is parsed first and emits only when the parsed result differs from the last one. The signal
 * carries no data: features() works out the current list on each call from the boxes and
 * lastTyped_.
 */
#include "glyph_settings.h"

#include "platform/text.h"
#include "view/render/secondary_text.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

using glyphane::platform::toQString;
using glyphane::platform::toStdString;

namespace {
// The stylistic sets are shown by tag alone, five to a row; the others with what they do.
constexpr int SetsPerRow = 5;
constexpr int NamedPerRow = 3;
} // namespace

TGlyphSettings::TGlyphSettings(QWidget* owner) : QDialog(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("GlyphSettings"));
    setWindowTitle(QStringLiteral("字形の設定"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* named = new QGridLayout;
    auto* sets = new QGridLayout;
    int namedCount = 0, setCount = 0;
    for (const glyphane::OfferedFeature& feature : glyphane::offeredFeatures()) {
        const bool stylisticSet = feature.tag.starts_with("ss");
        auto* box = new QCheckBox(
            stylisticSet ? toQString(feature.tag) : toQString(feature.tag + " " + feature.label), this);
        box->setObjectName(toQString("feature_" + feature.tag));
        box->setToolTip(toQString(feature.label));
        if (stylisticSet) {
            // Division gives the row and remainder the column: the sixth set has setCount 5, so it
            // lands in row 1, column 0.
            sets->addWidget(box, setCount / SetsPerRow, setCount % SetsPerRow);
            ++setCount;
        } else {
            named->addWidget(box, namedCount / NamedPerRow, namedCount % NamedPerRow);
            ++namedCount;
        }
        connect(box, &QCheckBox::toggled, this, &TGlyphSettings::featuresChanged);
        // Box k must stay the box of offeredFeatures()[k], since features() pairs the two by index
        // alone.
        boxes_.push_back(box);
    }
    layout->addLayout(named);
    layout->addLayout(sets);

    auto* typedRow = new QHBoxLayout;
    typed_ = new QLineEdit(this);
    typed_->setObjectName(QStringLiteral("TypedFeaturesEbx"));
    typed_->setPlaceholderText(QStringLiteral("salt aalt=2 -liga"));
    auto* typedLabel = new QLabel(QStringLiteral("その他のタグ(&O):"), this);
    typedLabel->setBuddy(typed_);
    typedRow->addWidget(typedLabel);
    typedRow->addWidget(typed_, 1);
    layout->addLayout(typedRow);
    rejected_ = new QLabel(this);
    rejected_->setObjectName(QStringLiteral("RejectedTagsLbl"));
    QPalette palette = rejected_->palette();
    palette.setColor(QPalette::WindowText,
                     glyphane::view::legibleSecondary(palette.color(QPalette::PlaceholderText),
                                                      palette.color(QPalette::WindowText),
                                                      palette.color(QPalette::Window)));
    rejected_->setPalette(palette);
    // A hidden label takes no room in the layout; typedChanged shows it while some word is
    // rejected.
    rejected_->hide();
    layout->addWidget(rejected_);
    connect(typed_, &QLineEdit::textChanged, this, &TGlyphSettings::typedChanged);
}

void TGlyphSettings::typedChanged()
{
    std::vector<std::string> rejected;
    std::vector<glyphane::TypedFeature> typed = glyphane::typedFeatures(toStdString(typed_->text()), &rejected);
    QString said;
    for (const std::string& word : rejected)
        said += (said.isEmpty() ? QString() : QStringLiteral(" ")) + toQString(word);
    rejected_->setText(said.isEmpty() ? QString() : QStringLiteral("タグではありません: ") + said);
    rejected_->setVisible(!said.isEmpty());
    // A tag being typed is no feature until it has its four letters: the list
    // is drawn again only when what is set has changed.
    if (typed == lastTyped_)
        return;
    // Stored before the signal goes out, because features() reads lastTyped_ and a slot called
    // directly would otherwise get the old tags.
    lastTyped_ = std::move(typed);
    Q_EMIT featuresChanged();
}

std::vector<glyphane::TypedFeature> TGlyphSettings::features() const
{
    std::vector<glyphane::TypedFeature> features;
    const auto& offered = glyphane::offeredFeatures();
    // A typed tag silences its box whatever value was typed: with the aalt box ticked and aalt=2
    // typed, only the typed entry is returned.
    const auto typedTag = [this](const std::string& tag) {
        return std::any_of(lastTyped_.begin(), lastTyped_.end(), [&](const auto& t) { return t.tag == tag; });
    };
    for (std::size_t k = 0; k < offered.size(); ++k)
        if (boxes_[k]->isChecked() && !typedTag(offered[k].tag))
            features.push_back({offered[k].tag, 1});
    // Typed twice, the last one holds.
    for (auto it = lastTyped_.begin(); it != lastTyped_.end(); ++it)
        if (std::none_of(it + 1, lastTyped_.end(), [&](const auto& t) { return t.tag == it->tag; }))
            features.push_back(*it);
    return features;
}

void TGlyphSettings::showBeside(const QWidget& list)
{
    // Placed only once, so a window the user has moved comes back where it was left.
    if (!placed_) {
        // Sizes the window to its contents before its width is used in the test for room.
        adjustSize();
        const QRect area = list.screen() ? list.screen()->availableGeometry() : QRect();
        const QRect listRect(list.mapToGlobal(QPoint(0, 0)), list.size());
        const QRect window = list.window()->frameGeometry();
        // QRect::right() is the last column inside the rectangle, so one more starts just past the
        // frame. With that edge at 1700, a width of 300 and a screen ending at 1919, 1701 + 300 is
        // too far; a list ending at 1690 then puts the window at 1390.
        QPoint at(window.right() + 1, listRect.top());
        if (!area.isNull() && at.x() + frameGeometry().width() > area.right())
            at.setX(listRect.right() - frameGeometry().width());
        move(at);
        placed_ = true;
    }
    show();
    // Needed when the window is already open, as show() alone does not bring a visible window to
    // the front.
    raise();
    activateWindow();
}
