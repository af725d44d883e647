#pragma once
// A column of samples, each under a label: the sheet's ladder of sizes (one
// face at each size) and its faces (each face at one size). Each sample is laid
// out and painted by the list's own layout and renderer, in its face's file
// alone; the labels are in the interface font, in the secondary colour. The
// column is as tall as its lines at its width, for a scroll area to hold.
#include "platform/font_file.h"
#include "view/fonts/font_features.h"
#include "view/layout/line_layout.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace glyphane::view {

class FontFiles;
class LineRenderer;

struct SampleRow {
    QString label;          // "12 pt", "Bold"
    platform::FontFile file;
    double points = 12;
};

class SampleColumn : public QWidget {
    Q_OBJECT
public:
    // Draws with `fonts`, which outlives the column.
    SampleColumn(FontFiles& fonts, QWidget* parent = nullptr);
    ~SampleColumn() override;

    void setInterfaceFamily(const QString& family);
    void setSample(const std::string& sample);
    void setRows(std::vector<SampleRow> rows);
    // The OpenType features every sample is shaped with; none, the fonts' defaults.
    void setFeatures(const FontFeatures& features);
    const FontFeatures& features() const { return features_; }
    const std::vector<SampleRow>& rows() const { return rows_; }

    // The sample's layout in row `i` at the column's width; null for no row.
    const LineLayout* sampleLayout(std::size_t i);
    // Where row `i`'s sample is drawn, in the column's coordinates.
    QRect sampleRect(std::size_t i);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The pixels of a size in points on this screen, as the list takes them.
    double pixelsFor(double points) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Laid {
        std::unique_ptr<LineLayout> layout;
        int labelTop = 0;
        int sampleTop = 0;
    };
    void layOut(int width) const;
    QFont labelFont() const;
    int textWidth(int width) const;

    FontFiles& fonts_;
    std::unique_ptr<LineRenderer> renderer_;
    QString interfaceFamily_;
    std::string sample_;
    std::vector<SampleRow> rows_;
    FontFeatures features_;
    // Laid out for one width; a new width, sample or row set lays out again.
    mutable std::vector<Laid> laid_;
    mutable int laidWidth_ = -1;
    mutable int laidHeight_ = 0;
    static constexpr int Inset = 12;
    static constexpr int Gap = 10;
};

} // namespace glyphane::view
