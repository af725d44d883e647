// The main window's glyph settings: the OpenType features every sample is
// drawn with, the mark at the name line of a font that lacks one that is on,
// and the filter to the fonts that have them all. With nothing set, the list
// and both outputs are as they always were.
#include "mainUnit.h"

#include "ui_mainUnit.h"

#include "forms/glyph_settings/glyph_settings.h"
#include "listing/entry_lines.h"

#include <QAction>

namespace view = glyphane::view;

void TmainFrm::connectGlyphCommands()
{
    ui->N4->setSeparator(true);
    ui->N4->setText(QString());
    connect(ui->GlyphSettingsMnu, &QAction::triggered, this, &TmainFrm::GlyphSettingsMnuClick);
    connect(ui->FeaturedOnlyMnu, &QAction::triggered, this, &TmainFrm::FeaturedOnlyMnuClick);
}

void TmainFrm::GlyphSettingsMnuClick()
{
    if (!glyphSettings_) {
        glyphSettings_ = new TGlyphSettings(this);
        connect(glyphSettings_, &TGlyphSettings::featuresChanged, this, &TmainFrm::glyphFeaturesChanged);
    }
    glyphSettings_->showBeside(*ui->MainEdit);
}

void TmainFrm::FeaturedOnlyMnuClick()
{
    if (!features_.empty())
        relist();
}

std::vector<view::FeatureTag> TmainFrm::featuresTurnedOn() const
{
    std::vector<view::FeatureTag> tags;
    for (const glyphane::TypedFeature& feature : features_)
        if (feature.value != 0)
            tags.push_back(view::featureTag(feature.tag));
    return tags;
}

// The samples are drawn anew at once; the marks and the filter follow, the
// entry at the top of the view staying there.
void TmainFrm::glyphFeaturesChanged()
{
    features_ = glyphSettings_->features();
    view::FontFeatures features;
    for (const glyphane::TypedFeature& feature : features_)
        features.set(view::featureTag(feature.tag), feature.value);
    ui->MainEdit->setSampleFeatures(std::move(features));
    if (!listShown_)
        return;
    if (ui->FeaturedOnlyMnu->isChecked()) {
        const std::size_t top = ui->MainEdit->firstVisibleLine();
        relist();
        ui->MainEdit->scrollToLine(top);
        return;
    }
    // The same entries: only their marks change.
    showFeatureMarks();
}

void TmainFrm::readDeclaredLayouts()
{
    std::vector<glyphane::platform::FontFile> files;
    files.reserve(fontFiles_.size());
    for (const auto& [name, file] : fontFiles_)
        files.push_back(file);
    declaredLayouts_.readAll(files);
}

// A font's features are read from its file's headers, once: the whole list is
// asked again at each feature turned on without opening a face.
glyphane::EntryFilter TmainFrm::withFeatureFilter(glyphane::EntryFilter filter)
{
    std::vector<view::FeatureTag> wanted = featuresTurnedOn();
    if (!ui->FeaturedOnlyMnu->isChecked() || wanted.empty())
        return filter;
    readDeclaredLayouts();
    return [this, filter = std::move(filter), wanted = std::move(wanted)](const std::string& name) {
        if (filter && !filter(name))
            return false;
        const auto file = fontFiles_.find(name);
        return file != fontFiles_.end() && declaredLayouts_.hasAll(file->second, wanted);
    };
}

void TmainFrm::featureMarksOfNewList()
{
    notesWithoutFeatures_.clear();
    if (!features_.empty())
        showFeatureMarks();
}

// After the missing-character marks of a new list, and again at each feature
// changed on the same list: each entry's note is the one those marks left,
// with what it lacks of the features that are on after it.
void TmainFrm::showFeatureMarks()
{
    if (notesWithoutFeatures_.size() != entries_.size()) {
        notesWithoutFeatures_.clear();
        for (const glyphane::ListEntry& entry : entries_)
            notesWithoutFeatures_.push_back(entry.note);
    }
    const std::vector<view::FeatureTag> wanted = featuresTurnedOn();
    if (!wanted.empty())
        readDeclaredLayouts();
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        glyphane::ListEntry& entry = entries_[k];
        const std::string& before = notesWithoutFeatures_[k];
        std::vector<std::string> lacking;
        if (const auto file = fontFiles_.find(entry.face); file != fontFiles_.end())
            for (const view::FeatureTag tag : declaredLayouts_.lacking(file->second, wanted))
                lacking.push_back(view::featureText(tag));
        const std::string mark = glyphane::lackingFeaturesMark(lacking);
        std::string note = mark.empty() ? before : before.empty() ? mark : before + " " + mark;
        if (note == entry.note)
            continue;
        entry.note = std::move(note);
        ui->MainEdit->setLineAnnotation(glyphane::nameLineOf(k), entry.note);
    }
}
