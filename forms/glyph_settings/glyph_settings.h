#pragma once
// The glyph settings: a small window beside the list that turns OpenType
// features on for every sample at once, the common ones by name and any other
// by its tag. It only says what is set; the main window draws the list with it.
// Closing it keeps what is set; it starts with nothing set, as the program
// keeps no settings.
#include "listing/feature_tags.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;

class TGlyphSettings : public QDialog {
    Q_OBJECT
public:
    explicit TGlyphSettings(QWidget* owner);

    // The features set: the boxes ticked, in the order offered, then the tags
    // typed (a typed tag in place of the same tag's box).
    std::vector<glyphane::TypedFeature> features() const;

    // Shows it beside `list` (to its right where the screen has room, else over
    // the list's right edge) the first time, where it was after that.
    void showBeside(const QWidget& list);

Q_SIGNALS:
    // A box was ticked or cleared, or the typed tags changed what is set.
    void featuresChanged();

private:
    void typedChanged();

    std::vector<QCheckBox*> boxes_; // as offeredFeatures() gives them
    QLineEdit* typed_ = nullptr;
    QLabel* rejected_ = nullptr;
    std::vector<glyphane::TypedFeature> lastTyped_;
    bool placed_ = false;
};
