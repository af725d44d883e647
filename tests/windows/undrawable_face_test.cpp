// A face Windows lists but names no file for cannot be drawn at all: its entry
// says so once, where a face with a file says how many characters it lacks.
// The face here is a raster font outside the fonts folder, added for this
// process alone before the window reads the fonts.
#include "../gui/window_fixture.h"

#include "listing/sample_list.h"
#include "platform/wide_text_win.h"

#include <QInputMethodEvent>

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

class UndrawableFace : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_GT(AddFontResourceExW(outside_.c_str(), FR_PRIVATE, nullptr), 0);
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        window.reset();
        RemoveFontResourceExW(outside_.c_str(), FR_PRIVATE, nullptr);
    }

    std::size_t entryIndex(const std::string& name) const
    {
        const auto& listed = window->listedEntries();
        return static_cast<std::size_t>(std::find(listed.begin(), listed.end(), name) - listed.begin());
    }

private:
    std::wstring outside_ = glyphane::platform::toWide(GLYPHANE_OUTSIDE_RASTER_FONT);
};

TEST_F(UndrawableFace, IsMarkedOnceAsOneThatCannotBeDrawn)
{
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("Glyphane 123 abc"));
    QTest::keyClick(box, Qt::Key_Return);
    const std::size_t outside = entryIndex("Outside Raster");
    const std::size_t latin = entryIndex("Fixture Sans");
    ASSERT_LT(outside, window->listedEntries().size());
    ASSERT_LT(latin, window->listedEntries().size());
    EXPECT_EQ(view->lineAnnotation(outside * glyphane::LinesPerEntry), "このフォントは表示できません");
    EXPECT_EQ(view->lineAnnotation(latin * glyphane::LinesPerEntry), "");

    QInputMethodEvent commit; // as the input method commits a kana
    commit.setCommitString(QStringLiteral("あ"));
    QApplication::sendEvent(box, &commit);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(view->lineAnnotation(latin * glyphane::LinesPerEntry), "（1文字なし）");
}

} // namespace
