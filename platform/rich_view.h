#pragma once
// The window's rich-text view: read-only, wrapping, and the sample list's view.
#include "listing/sample_view.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace glyphane::platform {

class RichView : public QTextEdit, public SampleView {
    Q_OBJECT
public:
    explicit RichView(QWidget* parent = nullptr);

    // Whole points, as the view's text attributes hold them: a pixel height is
    // taken at 96 dots per inch and rounded.
    static int pixelsToPoints(int pixels);

    void clear() override;
    std::string baseFaceName() const override;
    std::string insertionFaceName() const override;
    void setInsertionFaceName(const std::string& face) override;
    int insertionPointSize() const override;
    void setInsertionPointSize(int points) override;
    void appendLine(const std::string& text) override;
    std::vector<Line> lines() const override;

private:
    void finishBatch() const;

    std::string insertionFace_;
    int insertionPoints_ = 0;
    bool empty_ = true;
    // Appends go into one open edit block, closed when control returns to the
    // event loop, so the document is laid out once per run and not per line.
    mutable QTextCursor batch_;
    mutable bool batchOpen_ = false;
};

} // namespace glyphane::platform
